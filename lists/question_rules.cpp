#include "question_rules.h"

#include "windows1252.h"

namespace lists {

std::optional<long long> digitsValue(const std::string& digits) {
    long long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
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
        if (utf8Length(entry.answers[k]) > kMaxAnswerLength) {
            return tooLong[k];
        }
    }
    return std::nullopt;
}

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

} // namespace lists
