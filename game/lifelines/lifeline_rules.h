#pragma once

#include <QString>

#include <array>
#include <utility>

class RandomSource;

// The rules of the three lifelines, free of widgets: which options 50:50 removes, what the
// friend on the phone says, how the studio audience votes, and the sounds that go with them.
namespace lifelines {

// A line break in the texts the lifelines show. They appear in Qt labels and message boxes,
// where a line feed alone breaks the line and a carriage return would show as a stray glyph.
inline constexpr char16_t kLineBreak = u'\n';

// The Yes/No question every lifeline asks before it goes ahead.
QString lifelineConfirmation();
QString lifelineConfirmationTitle();

// The two wrong options (1..4) that 50:50 removes when `correct` is right: drawn as two fresh
// options at a time until they differ from each other and from `correct`, so each of the three
// wrong pairs is equally likely. {0, 0} (nothing to remove) when `correct` is not 1..4, as for
// a question slot with no question in it.
std::pair<int, int> fiftyFiftyPair(int correct, RandomSource& random);

// The name prompt of the phone call.
QString callPrompt();
QString callPromptTitle();

struct PhoneCall {
    QString text;  // the whole dialogue, shown a character at a time
    int suggested; // the option the friend names, 1..4; 0 when the friend names none
};

// The call to `friendName` about the question at `levelIndex` (0..14) whose right option is
// `correct`. Draws the opening line (1..7; for 3 or 4 also the friend asked, 1..6), then, from
// level 5 on, whether the friend is right (1..5 up to level 10, 1..2 from 11). The friend is
// always right up to level 4, four times in five up to 10 and one time in two from 11; a wrong
// friend names the option before the right one, or option 2 when the right one is the first.
// A level outside 0..14 counts as the nearest level. When `correct` is not 1..4 there is no
// question to ask about: the friend admits not knowing and names no option (no third draw).
PhoneCall composeCall(int levelIndex, int correct, const QString& friendName, RandomSource& random);

// The studio audience's votes, in points, for options A..D; they total 100, none negative.
struct Poll {
    std::array<int, 4> shares{};
};

// The audience's vote on the question at level `d` (0..14, clamped) whose right option is `g`.
// The right option gets 100 - 7d; the rest goes at random to the three others; when the last
// one would get nothing the right option gives it 3 points. At level 14 the right option has
// only 2 of those 3; the third comes from the largest wrong share, so no share goes negative.
// With `g` not 1..4 there is no question to vote on: an even 25 each, and nothing is drawn.
Poll audiencePoll(int d, int g, RandomSource& random);

// The names of the sounds (without folder and extension) for the question at `levelIndex`;
// a level outside 0..14 counts as the nearest level.
QString fiftyFiftySound(int levelIndex);  // pafa, pame, padu
QString callClosingSound(int levelIndex); // finfa, finme, findu
QString pollSound(int levelIndex);        // pubfa, pubme

} // namespace lifelines
