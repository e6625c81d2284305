#pragma once

#include "lists/record_stream.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class RandomSource;

// Draws the fifteen questions of a game from a list, one per level, in one pass: for each
// level the record kept is replaced by the n-th record of that level with chance 1/n
// (reservoir sampling), so every record of a level is equally likely to be its question
// whatever the list's size or order, and a level is reported missing exactly when the list has
// no record of it. Only the kept records are decoded; nothing else is copied.
struct DrawnQuestion {
    QString questionText;
    std::array<QString, 4> optionTexts;
    int correctOption = 0; // the record's number 1..4; 0 when it is not a number
};

struct QuestionDraw {
    enum class Outcome { Drawn, MissingLevel, Unreadable };
    Outcome outcome = Outcome::Drawn;
    // Drawn: all fifteen. MissingLevel: the levels before the missing one.
    std::array<std::optional<DrawnQuestion>, 15> levels;
    int missingLevel = 0;  // 1..15
    std::string error;     // what made the list unreadable
    bool notAList = false; // Unreadable: noise, most likely a list made with another key
};

// Draws from the list file at `listPath`, deciphered and read a piece at a time in memory: the
// plain text never reaches the disk, and memory stays flat however large the list. A missing
// or empty list is Unreadable, and so is one whose record no editor writes (notAList). `progress`
// is called between pieces with the share of the list
// read so far, 0..1, so that a window can move its progress bar and let its events run.
QuestionDraw drawQuestionsFromList(const std::string& listPath, std::string_view keyBytes,
                                   RandomSource& random,
                                   const std::function<void(double)>& progress = {},
                                   std::size_t pieceSize = lists::RecordStream::kPieceSize);

// The same from plain text in memory.
QuestionDraw drawQuestions(std::string_view plain, RandomSource& random);

// Earlier versions deciphered the list into a plain working copy, "78978.tmp", in the game's
// working folder while they drew, and one killed meanwhile left the whole list readable there.
// Start-up deletes such a copy in each of `folders`.
void removeLeftoverWorkingCopies(const QStringList& folders);
