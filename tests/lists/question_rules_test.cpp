/*
 * Checks the rules a typed question must pass and the exact bytes of the line it becomes. The rule
 * check is first run alone, on entries that break no rule, one or several. Then recordLine is run
 * on whole entries: it applies the same rules, and after them refuses characters that a list
 * cannot hold. Its errors carry a kind, a field, a character and a position, so the tests compare
 * those as well as the message.
 */
#include "lists/question_rules.h"

#include <gtest/gtest.h>

namespace {

using lists::RuleBroken;

// The question and answers 2 and 4 are fixed and valid, so a broken rule can come only from the
// arguments. The correct answer and the level are strings because the rules judge them as typed,
// including text that is not a number.
lists::QuestionEntry entry(std::string correct, std::string level, std::string answer1 = "a",
                           std::string answer3 = "c") {
    return {"domanda", {answer1, "b", answer3, "d"}, std::move(correct), std::move(level)};
}

// The order of the rules is part of what is tested: correct answer, level, answer 1, answer 3. The
// entry with "5" and "16" breaks the first two and must report the correct answer; the one with
// two long answers must report answer 1.
TEST(QuestionRules, TheFirstBrokenRuleIsReported) {
    struct Case {
        lists::QuestionEntry entry;
        std::optional<RuleBroken> broken;
    };
    // One more than the longest answer allowed, which is 28.
    const std::string long29(29, 'x');
    // Six accented letters of two bytes each and 22 plain ones make 34 bytes but 28 characters. It
    // must pass, so the limit counts characters and not bytes.
    const std::string accented28 = "àèéìòù" + std::string(22, 'x');
    // Leading zeros do not matter: "004" counts as 4 and "007" as 7. "2x" is refused although it
    // starts with a valid digit, and the level of twenty nines, too big for 64 bits, must be out
    // of range and not wrap round to some small number.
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

// Each quote becomes two characters, so the text grows: these 18 characters become 20.
TEST(QuestionRules, DoubleQuotesBecomeTwoApostrophes) {
    EXPECT_EQ(lists::replaceDoubleQuotes("il \"pianeta rosso\""), "il ''pianeta rosso''");
}

// Texts are written in double quotes, the two numbers without, and CR LF ends the line. A double
// quote inside a text would end it early, which is why it is stored as two apostrophes.
TEST(RecordLine, WritesTheWorkedExample) {
    // The level typed as "03" is written as 3: numbers are written by value, without their leading
    // zeros.
    const lists::QuestionEntry typed{"Quale pianeta è detto \"pianeta rosso\"?",
                                     {"Venere", "Marte", "Giove", "Saturno"},
                                     "2",
                                     "03"};
    const auto line = lists::recordLine(typed);
    ASSERT_TRUE(line.ok()) << line.error().message;
    EXPECT_EQ(*line, "\"Quale pianeta \xE8 detto ''pianeta rosso''?\",\"Venere\",\"Marte\","
                     "\"Giove\",\"Saturno\",2,3\r\n");
    // An empty answer is allowed and still gets its pair of quotes, outer spaces are kept, and the
    // comma in the question does not split it because it stands between quotes. The euro sign
    // becomes the single byte 0x80.
    const lists::QuestionEntry empty{"€ 5, o no?", {"", " a ", "b", "c"}, "4", "15"};
    EXPECT_EQ(*lists::recordLine(empty), "\"\x80 5, o no?\",\"\",\" a \",\"b\",\"c\",4,15\r\n");
}

TEST(RecordLine, NamesTheFieldAndTheCharacterAListCannotHold) {
    struct Case {
        std::size_t field; // 0 the question, 1..4 the answers
        std::string text;
        lists::ErrorKind kind;
        char32_t character;
        // Counted from 1 and in characters: the emoji after "ok " is at 4.
        std::size_t position;
        // Only a part of the message, looked for with find, so a case can leave out the rest.
        const char* message;
    };
    // A line break has a kind of its own, apart from the other control characters. The text with
    // U+0000 is built with its length, since a plain literal would be cut at the zero and the case
    // would test just "a".
    const Case cases[] = {
        {0, "Łódź", lists::ErrorKind::Unencodable, U'Ł', 1,
         "the question: the character 'Ł' (U+0141) at character 1 cannot be stored"},
        {2, "ok 😀", lists::ErrorKind::Unencodable, U'😀', 4, "answer 2: the character '😀'"},
        {3, "due\nrighe", lists::ErrorKind::QuoteOrLineBreak, U'\n', 4,
         "answer 3: a list cannot hold a line break"},
        {1, std::string("a\0b", 3), lists::ErrorKind::ControlCharacter, 0, 2,
         "answer 1: the control character U+0000 at character 2 cannot be shown by the game"},
        {4, "\x1B[1m", lists::ErrorKind::ControlCharacter, 0x1B, 1,
         "answer 4: the control character U+001B"},
        {0, "tab\there", lists::ErrorKind::ControlCharacter, 0x09, 4,
         "the control character U+0009"},
        {0, "next\u0085line", lists::ErrorKind::ControlCharacter, 0x85, 5,
         "the control character U+0085"},
        {0, "del\x7F", lists::ErrorKind::ControlCharacter, 0x7F, 4, "U+007F"},
    };
    for (const Case& c : cases) {
        // Everything else is valid, so the error must come from the one field replaced below.
        lists::QuestionEntry typed{"q", {"a", "b", "c", "d"}, "1", "1"};
        (c.field == 0 ? typed.questionText : typed.answers[c.field - 1]) = c.text;
        const auto line = lists::recordLine(typed);
        ASSERT_FALSE(line.ok()) << c.text;
        const auto& error = line.error();
        EXPECT_EQ(error.kind, c.kind) << error.message;
        // The cast relies on the Field values running from the question at 0 to answer 4 at 4.
        EXPECT_EQ(error.field, static_cast<lists::Field>(c.field)) << error.message;
        EXPECT_EQ(error.character, c.character) << error.message;
        EXPECT_EQ(error.position, c.position) << error.message;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

// The entry starts with four faults, and each is put right in turn to uncover the next. The
// question holds a character that cannot be stored, yet it is reported last: the rules are checked
// before any text is encoded.
TEST(RecordLine, TheRulesComeFirstInTheAuthorsOrder) {
    lists::QuestionEntry typed{"Łódź", {std::string(29, 'x'), "b", "c", "d"}, "5", "16"};
    EXPECT_EQ(lists::recordLine(typed).error().kind, lists::ErrorKind::CorrectAnswerOutOfRange);
    typed.correctAnswer = "4";
    EXPECT_EQ(lists::recordLine(typed).error().kind, lists::ErrorKind::LevelOutOfRange);
    typed.level = "15";
    const auto tooLong = lists::recordLine(typed);
    EXPECT_EQ(tooLong.error().kind, lists::ErrorKind::AnswerTooLong);
    EXPECT_EQ(tooLong.error().field, lists::Answer1);
    typed.answers[0] = "a";
    EXPECT_EQ(lists::recordLine(typed).error().kind, lists::ErrorKind::Unencodable);
}

} // namespace
