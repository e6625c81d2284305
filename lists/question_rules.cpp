/*
 * Checks a question as entered and turns it into the record line a list stores. recordLine() first
 * asks firstRuleBroken() about the numbers and answer lengths, then passes each text through
 * replaceDoubleQuotes() and listText(), which converts it to Windows-1252 or says why it cannot.
 * The first problem met ends the work with an error naming its field, so no partial line comes
 * back.
 */
#include "question_rules.h"

#include "windows1252.h"

#include <cstdio>

namespace lists {

// Leading zeros are dropped, so "007" gives 7. Empty text gives 0, which the ranges here refuse
// because they start at 1; a sign or a space gives no value.
std::optional<long long> digitsValue(const std::string& digits) {
    long long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // A value below the bound grows to less than ten times it, so long long cannot overflow.
        // Past it the value stands still, but the loop goes on to refuse a later non-digit.
        if (value < 1'000'000'000'000) { // anything this large is out of every range
            value = value * 10 + (c - '0');
        }
    }
    return value;
}

std::optional<RuleBroken> firstRuleBroken(const QuestionEntry& entry) {
    const auto inRange = [](const std::string& digits, long long high) {
        const auto value = digitsValue(digits);
        return value && *value >= 1 && *value <= high;
    };
    if (!inRange(entry.correctAnswer, 4)) {
        return RuleBroken::CorrectAnswerOutOfRange;
    }
    if (!inRange(entry.level, kLevelCount)) {
        return RuleBroken::LevelOutOfRange;
    }
    constexpr RuleBroken tooLong[4] = {RuleBroken::Answer1TooLong, RuleBroken::Answer2TooLong,
                                       RuleBroken::Answer3TooLong, RuleBroken::Answer4TooLong};
    for (std::size_t k = 0; k < 4; ++k) {
        // Measured before recordLine() replaces quotes, so a double quote counts as one character
        // here.
        if (utf8Length(entry.answers[k]) > kMaxAnswerLength) {
            return tooLong[k];
        }
    }
    return std::nullopt;
}

namespace {

Error ruleError(RuleBroken rule) {
    switch (rule) {
    case RuleBroken::CorrectAnswerOutOfRange:
        return Error("the correct answer must be a number from 1 to 4",
                     ErrorKind::CorrectAnswerOutOfRange)
            .withField(CorrectAnswer);
    case RuleBroken::LevelOutOfRange:
        return Error("the level must be a number from 1 to 15", ErrorKind::LevelOutOfRange)
            .withField(Level);
    case RuleBroken::Answer1TooLong:
    case RuleBroken::Answer2TooLong:
    case RuleBroken::Answer3TooLong:
    case RuleBroken::Answer4TooLong:
        break;
    }
    // Needs the four answers to be consecutive and in the same order in both RuleBroken and Field:
    // Answer3TooLong gives k = 2, and so the field Answer1 + 2.
    const auto k =
        static_cast<std::size_t>(rule) - static_cast<std::size_t>(RuleBroken::Answer1TooLong);
    const auto field = static_cast<Field>(Answer1 + k);
    return Error(std::string(fieldName(field)) + " is longer than " +
                     std::to_string(kMaxAnswerLength) + " characters",
                 ErrorKind::AnswerTooLong)
        .withField(field);
}

std::string codeOf(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

// The first control character of UTF-8 text (C0, DEL, C1) and its place in characters.
struct Control {
    char32_t character = 0;
    std::size_t position = 0; // 0: none
};
// Continuation bytes are skipped, so the position counts characters from 1: the bytes 61 C3 A9 09
// are two letters and a tab, found at position 3. A C1 character is C2 followed by 80 to 9F, and
// that second byte equals its code.
Control firstControl(std::string_view utf8) {
    std::size_t position = 0;
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const auto b = static_cast<unsigned char>(utf8[k]);
        if ((b & 0xC0) == 0x80) {
            continue; // inside a character
        }
        ++position;
        if (b < 0x20 || b == 0x7F) {
            return {b, position};
        }
        if (b == 0xC2 && k + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[k + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                return {next, position};
            }
        }
    }
    return {};
}

// The text's Windows-1252 bytes, or why a list cannot hold it: whichever comes first of a
// control character and a character outside Windows-1252.
Result<std::string> listText(const std::string& utf8, Field field) {
    const std::string name(fieldName(field));
    auto bytes = utf8ToWindows1252(utf8);
    const Control control = firstControl(utf8);
    // The control character is reported if the conversion succeeded or did not fail before it.
    // With a control character at 3 and an unconvertible one at 5 the first is named; with the
    // places swapped, the conversion's own error is returned below.
    if (control.position != 0 && (bytes || control.position <= bytes.error().position)) {
        if (control.character == '\r' || control.character == '\n') {
            return Error(name + ": a list cannot hold a line break in a text",
                         ErrorKind::QuoteOrLineBreak)
                .withField(field)
                .withCharacter(control.character, control.position);
        }
        return Error(name + ": the control character " + codeOf(control.character) +
                         " at character " + std::to_string(control.position) +
                         " cannot be shown by the game",
                     ErrorKind::ControlCharacter)
            .withField(field)
            .withCharacter(control.character, control.position);
    }
    if (!bytes) {
        Error error = std::move(bytes.error());
        error.message = name + ": " + error.message;
        error.field = field;
        return error;
    }
    return bytes;
}

} // namespace

// A double quote marks the ends of a text in the record line, so one inside would close it early:
// say "ok" becomes say ''ok''.
std::string replaceDoubleQuotes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '"') {
            out += "''";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string restoreDoubleQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Pairs are taken from the left and both apostrophes are used up, so three in a row give a
        // double quote and one apostrophe.
        if (text[k] == '\'' && k + 1 < text.size() && text[k + 1] == '\'') {
            out.push_back('"');
            ++k;
        } else {
            out.push_back(text[k]);
        }
    }
    return out;
}

QuestionEntry asTyped(QuestionEntry stored) {
    for (std::string& answer : stored.answers) {
        answer = restoreDoubleQuotes(answer);
    }
    return stored;
}

} // namespace lists

namespace lists {

Result<std::string> recordLine(const QuestionEntry& entry) {
    if (const auto rule = firstRuleBroken(entry)) {
        return ruleError(*rule);
    }
    std::string line;
    for (std::size_t k = 0; k < 5; ++k) {
        // k = 0 is the question and 1 to 4 are the answers, which relies on Field listing them in
        // that order.
        const auto field = static_cast<Field>(QuestionText + k);
        auto text = listText(
            replaceDoubleQuotes(k == 0 ? entry.questionText : entry.answers[k - 1]), field);
        if (!text) {
            return text.error();
        }
        line += '"';
        line += *text;
        line += "\",";
    }
    // digitsValue() has a value here because firstRuleBroken() refused anything else. Writing the
    // number back drops leading zeros, so a level typed as "07" is stored as 7.
    line += std::to_string(*digitsValue(entry.correctAnswer));
    line += ',';
    line += std::to_string(*digitsValue(entry.level));
    line += "\r\n";
    return line;
}

} // namespace lists
