#include "lists/record.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using lists::ItemKind;
using lists::RawRecord;
using lists::RecordReader;

struct ReadAll {
    std::vector<RawRecord> records;
    std::string error;
};

ReadAll readAll(std::string_view plain) {
    ReadAll result;
    RecordReader reader(plain);
    RawRecord record;
    for (;;) {
        auto more = reader.next(record);
        if (!more) {
            result.error = more.error().message;
            return result;
        }
        if (!*more) {
            return result;
        }
        result.records.push_back(record);
    }
}

std::string rewrite(std::string_view plain) {
    std::string out;
    for (const auto& record : readAll(plain).records) {
        lists::appendRawRecord(out, record);
    }
    return out;
}

TEST(RecordReader, ReadsTheWorkedExample) {
    const std::string line =
        "\"Quale pianeta \xE8 detto ''pianeta rosso''?\",\"Venere\",\"Marte\",\"Giove\","
        "\"Saturno\",2,3\r\n";
    const auto all = readAll(line);
    ASSERT_EQ(all.records.size(), 1u) << all.error;
    const auto record = lists::decodeRecord(all.records[0]);
    EXPECT_EQ(record.questionText(), "Quale pianeta è detto ''pianeta rosso''?");
    EXPECT_EQ(record.answer(1), "Marte");
    EXPECT_EQ(record.number(lists::CorrectAnswer), 2);
    EXPECT_EQ(record.number(lists::Level), 3);
    EXPECT_EQ(rewrite(line), line);
}

struct ItemCase {
    const char* name;
    const char* plain;
    std::size_t field;
    ItemKind kind;
    const char* text;
};

class ItemRules : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemRules, ReadsTheItemAsWritten) {
    const ItemCase& c = GetParam();
    const auto all = readAll(c.plain);
    ASSERT_EQ(all.records.size(), 1u) << all.error;
    const auto& item = all.records[0].items[c.field];
    EXPECT_EQ(item.kind, c.kind);
    EXPECT_EQ(item.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemRules,
    ::testing::Values(
        ItemCase{"CommaAndApostropheInText", "\"Roma, l'eterna\",a,b,c,d,1,1\r\n", 0,
                 ItemKind::Text, "Roma, l'eterna"},
        ItemCase{"EmptyQuotedOption", "\"q\",\"\",b,c,d,1,1\r\n", 1, ItemKind::Text, ""},
        ItemCase{"NothingBetweenCommas", "\"q\",,b,c,d,1,1\r\n", 1, ItemKind::Empty, ""},
        ItemCase{"OuterSpacesOfQuotedTextKept", "\"q\",\" a \",b,c,d,1,1\r\n", 1, ItemKind::Text,
                 " a "},
        ItemCase{"BlanksBeforeAndAfterUnquoted", "\"q\",  a b  ,b,c,d,1,1\r\n", 1, ItemKind::Text,
                 "a b"},
        ItemCase{"JunkAfterClosingQuoteDropped", "\"q\",\"a\"xyz,b,c,d,1,1\r\n", 1, ItemKind::Text,
                 "a"},
        ItemCase{"NumberKeepsItsDigits", "\"q\",a,b,c,d,007,1\r\n", 5, ItemKind::Number, "007"},
        ItemCase{"UnquotedWordIsText", "\"q\",a,b,c,d,uno,1\r\n", 5, ItemKind::Text, "uno"},
        ItemCase{"LastItemEmptyAtEnd", "\"q\",a,b,c,d,1,", 6, ItemKind::Empty, ""},
        ItemCase{"LineEndsSeparateLikeCommas", "\"q\"\r\na\nb\rc,d,1,2", 6, ItemKind::Number, "2"},
        ItemCase{"NoFinalLineEnd", "\"q\",a,b,c,d,1,15", 6, ItemKind::Number, "15"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(RecordReader, StopsExactlyAtTheEnd) {
    EXPECT_EQ(readAll("").records.size(), 0u);
    EXPECT_EQ(readAll("\"a\",b,c,d,e,1,1\r\n\"f\",g,h,i,j,2,2\r\n").records.size(), 2u);
    // Blank lines after the last record are not a record cut short.
    const auto trailing = readAll("\"a\",b,c,d,e,1,1\r\n\r\n  \r\n");
    EXPECT_EQ(trailing.records.size(), 1u);
    EXPECT_TRUE(trailing.error.empty());
}

TEST(RecordReader, ReportsMalformedInputWithTheRecordNumber) {
    struct Case {
        const char* plain;
        const char* error;
    };
    for (const Case& c : {
             Case{"\"a\",b,c,d,e,1,1\r\n\"unterminated,b,c", "record 2: the text of the question"},
             Case{"\"a\",b,c,d,e,1,1\r\n\"a\",b,c,d,e,1,1\r\n\"a\",b,c\r\n",
                  "record 3: the list ends before answer 3"},
             Case{"\"a\",b,c,d,e,\"1", "record 1: the text of the correct answer has no closing"},
             // A comma at the very end gives one empty item, not the rest of the record.
             Case{"\"cut\",a,b,", "record 1: the list ends before answer 4"},
         }) {
        const auto all = readAll(c.plain);
        EXPECT_NE(all.error.find(c.error), std::string::npos) << all.error;
    }
}

TEST(RecordReader, ALongRunOfLineEndsIsReadInLinearTime) {
    // Each line end is an empty item; 2,000,000 of them would take minutes if every record
    // rescanned the run. Nothing times this: the test would just stall.
    std::string plain = "\"q\",a,b,c,d,1,1\r\n" + std::string(2'000'000, '\n') + "x\r\n";
    const auto all = readAll(plain);
    EXPECT_FALSE(all.error.empty());
    EXPECT_GT(all.records.size(), 280'000u);
}

TEST(RecordReader, NoiseNeverCrashesOrReadsPastTheEnd) {
    std::mt19937 random(42);
    for (int round = 0; round < 300; ++round) {
        std::string noise(random() % 400, '\0');
        for (char& c : noise) {
            c = static_cast<char>(random());
        }
        const auto all = readAll(noise); // the sanitizers and the fuzzer watch the bounds
        EXPECT_LE(all.records.size(), noise.size());
    }
}

TEST(RecordWriter, WritesTextsQuotedAndNumbersBare) {
    lists::QuestionRecord record;
    record.items[lists::QuestionText] =
        lists::Item::ofText("Quale pianeta è detto ''pianeta rosso''?");
    record.items[lists::Answer1] = lists::Item::ofText("Venere");
    record.items[lists::Answer2] = lists::Item::ofText("");
    record.items[lists::Answer3] = lists::Item::ofText("Giove, il gigante");
    record.items[lists::Answer4] = lists::Item::ofText("€ 5");
    record.items[lists::CorrectAnswer] = lists::Item::ofNumber(2);
    record.items[lists::Level] = lists::Item::ofNumber(3);
    std::string plain;
    ASSERT_TRUE(lists::appendRecord(plain, record).ok());
    EXPECT_EQ(plain, "\"Quale pianeta \xE8 detto ''pianeta rosso''?\",\"Venere\",\"\","
                     "\"Giove, il gigante\",\"\x80 5\",2,3\r\n");
    // And the reader gives the same record back.
    const auto all = readAll(plain);
    ASSERT_EQ(all.records.size(), 1u);
    const auto back = lists::decodeRecord(all.records[0]);
    for (std::size_t k = 0; k < lists::kFieldCount; ++k) {
        EXPECT_EQ(back.items[k].text, record.items[k].text);
        EXPECT_EQ(back.items[k].kind, record.items[k].kind);
    }
}

TEST(RecordWriter, RefusesTextAListCannotHold) {
    for (const char* text : {"a \"quoted\" word", "two\r\nlines", "Łódź"}) {
        lists::QuestionRecord record;
        record.items[lists::QuestionText] = lists::Item::ofText(text);
        std::string plain = "kept";
        EXPECT_FALSE(lists::appendRecord(plain, record).ok()) << text;
        EXPECT_EQ(plain, "kept");
    }
}

TEST(RecordWriter, ReadAndWrittenBackKeepsEveryItem) {
    // Empty items stay empty, numbers keep their digits; an unquoted text is quoted, except
    // one holding a double quote, which quoting would cut.
    EXPECT_EQ(rewrite("\"q\",,\"\",a,b\"c,007,1\r\n"), "\"q\",,\"\",\"a\",b\"c,007,1\r\n");
    const std::string once = rewrite("\"q\",,\"\",a,b\"c,007,1\r\n");
    EXPECT_EQ(rewrite(once), once);
}

} // namespace
