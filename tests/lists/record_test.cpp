#include "lists/record.h"

#include "lists/list_operations.h"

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

// The records of `plain` written out again by the list operations.
std::string rewrite(std::string_view plain) {
    auto out = lists::mergeLists(plain, "");
    return out ? *out : "<" + out.error().message + ">";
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

TEST(RecordReader, ARunOfLineEndsIsReadInLinearTime) {
    // Each line end is an empty item; 60,000 of them would take minutes if every record
    // rescanned the run. Nothing times this: the test would just stall.
    std::string plain = "\"q\",a,b,c,d,1,1\r\n" + std::string(60'000, '\n') + "x\r\n";
    const auto all = readAll(plain);
    EXPECT_NE(all.error.find("the list ends before"), std::string::npos) << all.error;
    EXPECT_EQ(all.records.size(), 1u + 60'000u / 7);
}

TEST(RecordReader, KeepsItsLimitsSoThatAReaderOfPiecesNeedsLittleMemory) {
    const std::string fits(lists::kMaxFieldLength, 'x');
    const std::string over(lists::kMaxFieldLength + 1, 'x');
    struct Case {
        std::string plain;
        const char* error; // empty: reads
    };
    const Case cases[] = {
        {"\"" + fits + "\",a,b,c,d,1,1\r\n", ""},
        {"\"" + over + "\",a,b,c,d,1,1\r\n", "record 1: the question is longer than 65536"},
        // No closing quote within the limit, though the rest is laid out as the editor writes.
        {"\"" + over + "x,\"a\",\"b\",\"c\",\"d\",1,1\r\n",
         "record 1: the question is longer than 65536"},
        {"\"q\"," + fits + ",b,c,d,1,1\r\n", ""},
        {"\"q\"," + over + ",b,c,d,1,1\r\n", "record 1: answer 1 is longer than 65536"},
        // Blanks before an item and junk after its closing quote count.
        {"\"q\",a," + std::string(40'000, ' ') + "\"" + std::string(30'000, 'x') + "\",c,d,1,1",
         "record 1: answer 2 is longer"},
        {"\"q\",a,b,\"c\"" + over + ",d,1,1", "record 1: answer 3 is longer"},
        {"\"q\",a,b,c,\"" + over, "record 1: answer 4 is longer"},
        // Blank lines after the last record are the end of the list, however many; before a
        // record, more than the limit are refused.
        {"\"q\",a,b,c,d,1,1\r\n" + std::string(200'000, '\n'), ""},
        {"\"q\",a,b,c,d,1,1\r\n" + std::string(lists::kMaxFieldLength + 1, '\n') + "\"r\"",
         "record 2: more than 65536 blanks and line ends come before it"},
    };
    for (const Case& c : cases) {
        const auto all = readAll(c.plain);
        if (*c.error == '\0') {
            EXPECT_EQ(all.error, "") << c.plain.substr(0, 40);
        } else {
            EXPECT_NE(all.error.find(c.error), std::string::npos) << all.error;
        }
    }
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

TEST(RecordReader, ReadAndWrittenBackKeepsEveryByteOfEveryRecord) {
    EXPECT_EQ(rewrite("\"q\",,\"\",a,b\"c,007,1\r\n"), "\"q\",,\"\",a,b\"c,007,1\r\n");
    // Records on one line stay so; only the last one's end becomes a line end.
    EXPECT_EQ(rewrite("\"q\",a,b,c,d,1,1,\"r\",a,b,c,d,2,2"),
              "\"q\",a,b,c,d,1,1,\"r\",a,b,c,d,2,2\r\n");
}

TEST(RecordRules, APlayableRecordHasALevelAndARightAnswerInRange) {
    struct Case {
        const char* plain;
        const char* error; // empty: playable
    };
    for (const Case& c : {
             Case{"\"q\",a,b,c,d,1,1\r\n", ""},
             Case{"\"q\",a,b,c,d,4,15\r\n", ""},
             Case{"\"q\",a,b,c,d,03,3.0\r\n", ""},
             Case{"\"q\",a,b,c,d,1,\r\n", "record 1: no level"},
             Case{"\"q\",a,b,c,d,1,16\r\n", "record 1: the level is not a number from 1 to 15"},
             Case{"\"q\",a,b,c,d,1,x\r\n", "record 1: the level is not a number from 1 to 15"},
             Case{"\"q\",a,b,c,d,0,1\r\n",
                  "record 1: the correct answer is not a number from 1 to 4"},
             Case{"\"q\",a,b,c,d,,1\r\n",
                  "record 1: the correct answer is not a number from 1 to 4"},
         }) {
        RawRecord record;
        RecordReader reader(c.plain);
        ASSERT_TRUE(*reader.next(record)) << c.plain;
        const auto playable = lists::checkPlayable(record, 1);
        EXPECT_EQ(playable ? std::string() : playable.error().message, c.error);
    }
}

TEST(RecordRules, OnlyTheEditorsOwnLayoutIsAsWritten) {
    struct Case {
        std::string plain;
        bool asWritten;
    };
    const Case cases[] = {
        {"\"Quale pianeta \xE8 detto?\",\"Venere\",\"\",\"Giove, il gigante\",\"\x80 5\",2,15\r\n",
         true},
        {"\"q\",\"" + std::string(28, 'x') + "\",\"b\",\"c\",\"d\",4,1\r\n", true},
        {"\"q\",\"" + std::string(29, 'x') + "\",\"b\",\"c\",\"d\",4,1\r\n", false},
        // 28 characters as typed, the double quotes stored as two apostrophes each.
        {"\"q\",\"Il ''rosso'' pianeta marziano!\",\"b\",\"c\",\"d\",4,1\r\n", true},
        {"\"q\",\"Il ''rosso'' pianeta marziano!!\",\"b\",\"c\",\"d\",4,1\r\n", false},
        {"\"q\",a,\"b\",\"c\",\"d\",1,1\r\n", false},      // an unquoted text
        {"\"q\",\"a\",\"b\",\"c\",\"d\",1,1\n", false},    // a lone line feed
        {"\"q\",\"a\",\"b\",\"c\",\"d\",1,1", false},      // no line end
        {"\"q\", \"a\",\"b\",\"c\",\"d\",1,1\r\n", false}, // a blank before an item
        {"\"q\",\"a\"x,\"b\",\"c\",\"d\",1,1\r\n", false}, // junk after a quote
        {"\"q\",\"a\",\"b\",\"c\",\"d\",01,1\r\n", false}, // a leading zero
        {"\"q\",\"a\",\"b\",\"c\",\"d\",1,+1\r\n", false}, // a sign
        {"\"q\",\"a\",\"b\",\"c\",\"d\",5,1\r\n", false},
        {"\"q\",\"a\",\"b\",\"c\",\"d\",1,16\r\n", false},
        {"\"q\tq\",\"a\",\"b\",\"c\",\"d\",1,1\r\n", false},  // a control character
        {"\"q\",\"a\",\"b\x81\",\"c\",\"d\",1,1\r\n", false}, // one that reads as U+0081
    };
    for (const Case& c : cases) {
        RawRecord record;
        RecordReader reader(c.plain);
        auto read = reader.next(record);
        ASSERT_TRUE(read.ok() && *read) << c.plain;
        const std::string_view bytes = std::string_view(c.plain).substr(0, reader.position());
        EXPECT_EQ(lists::isAsWritten(record, bytes), c.asWritten) << c.plain;
    }
    // The bytes must be the record's own, no more.
    const std::string two = "\"q\",\"a\",\"b\",\"c\",\"d\",1,1\r\n\"r\"";
    RawRecord record;
    RecordReader reader(two);
    ASSERT_TRUE(*reader.next(record));
    EXPECT_FALSE(lists::isAsWritten(record, two));
}

} // namespace
