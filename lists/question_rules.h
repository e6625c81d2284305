#pragma once

#include "result.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lists {

// The rules a question must pass before it is written to a list, shared by the editor and the
// list tool. The game shows an option of more than 26 characters in smaller type and cannot
// show one of more than 28.
inline constexpr std::size_t kMaxAnswerLength = 28;
inline constexpr int kLevelCount = 15;

// A question as an author types it: texts in UTF-8, numbers as the digits typed.
struct QuestionEntry {
    std::string questionText;
    std::array<std::string, 4> answers;
    std::string correctAnswer;
    std::string level;
};

enum class RuleBroken {
    CorrectAnswerOutOfRange, // not a number from 1 to 4
    LevelOutOfRange,         // not a number from 1 to 15
    Answer1TooLong,
    Answer2TooLong,
    Answer3TooLong,
    Answer4TooLong,
};

// The value of a digits-only field: the number its digits spell, 0 when empty, nothing when it
// holds anything but digits.
std::optional<long long> digitsValue(const std::string& digits);

// The first rule the entry breaks, in the order the author is told of them.
std::optional<RuleBroken> firstRuleBroken(const QuestionEntry& entry);

// A list has no escape for a double quote: every one typed becomes two apostrophes.
std::string replaceDoubleQuotes(const std::string& text);

// A text as it could have been typed: every two apostrophes of a list's text (or of a CSV
// export of one) as the double quote typed for them. The rules measure what was typed, so an
// answer of 28 characters with a double quote is stored longer and still passes them.
std::string restoreDoubleQuotes(std::string_view text);
// An entry whose texts come from a list, or from a CSV export of one, as it was typed: each
// answer with restoreDoubleQuotes. recordLine writes the same bytes for both.
QuestionEntry asTyped(QuestionEntry stored);

// The line the editor writes for `entry`, CR LF included, in Windows-1252: the rules first, in
// the order the author is told of them (CorrectAnswerOutOfRange, LevelOutOfRange,
// AnswerTooLong with its field); then the texts, with every double quote turned into two
// apostrophes, must hold only characters a list can hold and the game can show. A character
// outside Windows-1252 (Unencodable), a line break (QuoteOrLineBreak) or another control
// character (ControlCharacter: U+0000-U+001F, U+007F, U+0080-U+009F) is refused with its field,
// the character and its place. Numbers are written as plain decimal digits.
Result<std::string> recordLine(const QuestionEntry& entry);

} // namespace lists
