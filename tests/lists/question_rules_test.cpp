#include "lists/question_rules.h"

#include <gtest/gtest.h>

namespace {

using lists::RuleBroken;

lists::QuestionEntry entry(std::string correct, std::string level, std::string answer1 = "a",
                           std::string answer3 = "c") {
    return {"domanda", {answer1, "b", answer3, "d"}, std::move(correct), std::move(level)};
}

TEST(QuestionRules, TheFirstBrokenRuleIsReported) {
    struct Case {
        lists::QuestionEntry entry;
        std::optional<RuleBroken> broken;
    };
    const std::string long29(29, 'x');
    const std::string accented28 = "àèéìòù" + std::string(22, 'x');
    const Case cases[] = {
        {entry("1", "1"), std::nullopt},
        {entry("4", "15"), std::nullopt},
        {entry("0", "1"), RuleBroken::CorrectAnswerOutOfRange},
        {entry("", "1"), RuleBroken::CorrectAnswerOutOfRange},
        {entry("5", "16"), RuleBroken::CorrectAnswerOutOfRange},
        {entry("2x", "1"), RuleBroken::CorrectAnswerOutOfRange},
        {entry("004", "007"), std::nullopt},
        {entry("1", "0"), RuleBroken::LevelOutOfRange},
        {entry("1", "16"), RuleBroken::LevelOutOfRange},
        {entry("1", "99999999999999999999"), RuleBroken::LevelOutOfRange},
        {entry("1", "1", std::string(28, 'x')), std::nullopt},
        {entry("1", "1", accented28), std::nullopt},
        {entry("1", "1", long29), RuleBroken::Answer1TooLong},
        {entry("1", "1", "a", long29), RuleBroken::Answer3TooLong},
        {entry("1", "1", long29, long29), RuleBroken::Answer1TooLong},
        {entry("1", "1", ""), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lists::firstRuleBroken(c.entry), c.broken)
            << c.entry.correctAnswer << " " << c.entry.level << " " << c.entry.answers[0];
    }
}

TEST(QuestionRules, DoubleQuotesBecomeTwoApostrophes) {
    EXPECT_EQ(lists::replaceDoubleQuotes("il \"pianeta rosso\""), "il ''pianeta rosso''");
}

} // namespace
