#pragma once

#include <QString>

// The prize ladder's messages and the sounds of each band of the game. Steps 5 and 10 are
// guaranteed: a wrong answer later still wins the highest one passed.
namespace prizes {

// The question sting for the question of `levelIndex` 0..14.
QString questionSound(int levelIndex);
// The right-answer sting for step `step` 1..14 just won (the fifteenth has its own moment).
QString rightAnswerSound(int step);
// The sting of a withdrawn or wrong answer, or a walk-away, at `levelIndex` 0..15.
QString wrongAnswerSound(int levelIndex);
// What a player who failed question `question` 1..15 takes home.
QString wrongAnswerMessage(int question, bool euro);

// The prize of step `step` 1..15 in the currency given, as "500 Euro" or "1.000.000 Lire";
// empty for any other step.
QString stepPrize(int step, bool euro);
// Whether a wrong answer after step `step` still pays it.
inline bool isGuaranteed(int step) {
    return step == 5 || step == 10;
}

} // namespace prizes
