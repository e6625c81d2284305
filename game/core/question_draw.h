#pragma once

#include "lists/record_stream.h"

#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class RandomSource;

// Draws the fifteen questions of a game from a list, one per level, in one pass: for each
// level the record kept is replaced by the n-th record of that level with chance 1/n
// (reservoir sampling), so every record of a level is equally likely to be its question
// whatever the list's size or order, and a level is reported missing exactly when the list has
// no record of it. Only the kept records are decoded; nothing else is copied.
//
// A record that could never be asked is not of its level: one whose level is not 1..15, and
// one whose right answer is not 1..4 (every answer would be wrong, and no lifeline could help).
struct DrawnQuestion {
    QString questionText;
    std::array<QString, 4> optionTexts;
    int correctOption = 0; // the record's number 1..4
    std::string key;       // the question's text as the list holds it, which names it in a run
};

// The questions of the last few games of a run. A draw avoids them wherever a level has others,
// and draws uniformly among those others; a level that holds nothing else draws among them.
class RecentQuestions {
public:
    static constexpr std::size_t kGames = 3;

    void remember(const std::array<std::optional<DrawnQuestion>, 15>& game);
    bool contains(std::string_view key) const;
    bool empty() const { return m_games.empty(); }

private:
    // The draw asks about every record of the list: a bit for each key, placed by its length and
    // its first and last eight bytes, says at once of nearly every other text that it is none
    // of them.
    static std::size_t sieveSlot(std::string_view key);
    std::bitset<std::size_t{1} << 16> m_sieve;
    std::deque<std::set<std::string, std::less<>>> m_games;
};

using DrawProgress = std::function<bool(double)>;

struct QuestionDraw {
    enum class Outcome { Drawn, MissingLevel, Unreadable, Cancelled };
    Outcome outcome = Outcome::Drawn;
    // Drawn: all fifteen. MissingLevel: the levels before the missing one.
    std::array<std::optional<DrawnQuestion>, 15> levels;
    int missingLevel = 0;                              // 1..15
    std::string error;                                 // what made the list unreadable
    lists::ErrorKind errorKind = lists::ErrorKind::Io; // its kind
    bool empty = false;                                // the list holds nothing at all
    bool notAList = false; // Unreadable: noise, most likely a list made with another key
};

// Draws from the list file at `listPath`, deciphered and read a piece at a time in memory: the
// plain text never reaches the disk, and memory stays flat however large the list. A missing
// or empty list is Unreadable, and so is one whose record no editor writes (notAList).
// `progress` is called between pieces with the share of the list read so far, 0..1, so that a
// window can move its progress bar; it returns false to stop the draw, which is then Cancelled.
// It runs on the thread that draws.
QuestionDraw drawQuestionsFromList(const std::string& listPath, std::string_view keyBytes,
                                   RandomSource& random, const DrawProgress& progress = {},
                                   std::size_t pieceSize = lists::RecordStream::kPieceSize,
                                   const RecentQuestions& recent = {});

// The same from plain text in memory.
QuestionDraw drawQuestions(std::string_view plain, RandomSource& random,
                           const RecentQuestions& recent = {});
