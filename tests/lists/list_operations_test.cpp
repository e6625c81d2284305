/*
 * Checks the edits that work on a list's deciphered text: append, delete, replace, merge, removal
 * of duplicates and the count by level. Most tests build a list as a string, run one operation and
 * compare the bytes, or read the result back through RecordStream to see that the fields stayed in
 * their places. Records are numbered from 0 when passed in, while a damage error counts them from
 * 1.
 */
#include "lists/list_operations.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using lists::RawRecord;

// In the full written form: question and answers quoted, numbers bare, CR LF at the end. Appending
// demands this form, though the reader also takes looser lines.
constexpr std::string_view kLine = "\"nuova\",\"a\",\"b\",\"c\",\"d\",2,7\r\n";

// The question texts and levels of every record, to see that no field moved.
std::vector<std::string> readBack(std::string_view plain) {
    std::vector<std::string> out;
    lists::RecordStream stream(plain);
    RawRecord record;
    for (;;) {
        auto more = stream.next(record);
        if (!more) {
            // A read error becomes an entry of its own, so a damaged result shows up as a mismatch
            // in the comparison instead of passing as a shorter list.
            out.push_back("error: " + more.error().message);
            return out;
        }
        if (!*more) {
            return out;
        }
        out.push_back(std::string(record.items[lists::QuestionText].text) + "/" +
                      std::string(record.items[lists::Level].text));
    }
}

struct Tail {
    const char* name;
    std::string plain;
};

// Lists whose end the reader passes over, or reads as the last record's own.
const Tail kTails[] = {
    {"LineEnd", "\"q\",a,b,c,d,1,15\r\n"},
    {"NoLineEnd", "\"q\",a,b,c,d,1,15"},
    {"BlankLines", "\"q\",a,b,c,d,1,15\r\n\r\n\r\n"},
    {"SpacesAndBlankLines", "\"q\",a,b,c,d,1,15\r\n  \r\n\t"},
    {"CommaAfterTheLevel", "\"q\",a,b,c,d,1,15,\r\n"},
    {"CommaAtTheEnd", "\"q\",a,b,c,d,1,15,"},
    {"LevelCutAfterItsComma", "\"q\",a,b,c,d,1,"},
    {"LoneLineFeeds", "\"q\",a,b,c,d,1,15\n\n"},
    {"QuotedLevelAndJunk", "\"q\",a,b,c,d,1,\"15\" junk\r\n"},
};

class Tails : public ::testing::TestWithParam<Tail> {};

TEST_P(Tails, AnAppendedRecordReadsAsOneMoreWithEveryFieldInPlace) {
    const std::string& plain = GetParam().plain;
    const auto before = readBack(plain);
    // Each tail must read as exactly one record; otherwise before[0] would not stand for the whole
    // list in the comparisons below.
    ASSERT_EQ(before.size(), 1u) << before.front();
    const auto appended = lists::appendRecord(plain, kLine);
    ASSERT_TRUE(appended.ok()) << appended.error().message;
    // Joining the bytes blindly would not do: after a list with no line end, the new question
    // would run into the old record's level.
    EXPECT_EQ(readBack(*appended), (std::vector<std::string>{before[0], "nuova/7"}));
    EXPECT_TRUE(appended->ends_with(kLine));
    // The same rule holds whichever list comes after the tail.
    const auto merged = lists::mergeLists(plain, kLine);
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(*merged, *appended);
    // Here the second list has the odd tail too, so the join must hold when neither side is in the
    // written form.
    const auto twice = lists::mergeLists(plain, plain);
    ASSERT_TRUE(twice.ok());
    EXPECT_EQ(readBack(*twice), (std::vector<std::string>{before[0], before[0]}));
}

INSTANTIATE_TEST_SUITE_P(EachTail, Tails, ::testing::ValuesIn(kTails),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

std::string listOf(int n) {
    std::string plain;
    for (int k = 0; k < n; ++k) {
        // Levels run from 1 to 15 and start again: k = 14 gives 15, k = 15 gives 1.
        plain += "\"q" + std::to_string(k) + "\",\"a\",\"b\",\"c\",\"d\",1," +
                 std::to_string(k % 15 + 1) + "\r\n";
    }
    return plain;
}

TEST(ListOperations, DeleteAndReplaceKeepTheOtherRecordsByteForByte) {
    const std::string five = listOf(5);
    // Holds because the five records are equally long: question numbers and levels all have one
    // digit here. Record 2 is therefore the bytes from 2 * line up to 3 * line.
    const std::size_t line = five.size() / 5;
    const auto deleted = lists::deleteRecord(five, 2);
    ASSERT_TRUE(deleted.ok());
    EXPECT_EQ(*deleted, five.substr(0, 2 * line) + five.substr(3 * line));
    EXPECT_EQ(readBack(*deleted), (std::vector<std::string>{"q0/1", "q1/2", "q3/4", "q4/5"}));

    // The edit of record 2: gone from its place, the edited copy last.
    const auto replaced = lists::replaceRecord(five, 2, kLine);
    ASSERT_TRUE(replaced.ok());
    EXPECT_EQ(readBack(*replaced),
              (std::vector<std::string>{"q0/1", "q1/2", "q3/4", "q4/5", "nuova/7"}));

    const auto last = lists::deleteRecord(five, 4);
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(*last, listOf(4));
    EXPECT_EQ(*lists::deleteRecord(listOf(1), 0), "");
    EXPECT_EQ(*lists::replaceRecord(listOf(1), 0, kLine), kLine);

    // Deleting the record before a tail still leaves a list that takes an append.
    const auto cut = lists::deleteRecord("\"a\",b,c,d,e,1,1\r\n\"z\",b,c,d,e,1,2,\r\n", 1);
    ASSERT_TRUE(cut.ok());
    // The odd ending with its extra comma belongs to the deleted record and goes with it; the
    // record before keeps its own line end.
    EXPECT_EQ(*cut, "\"a\",b,c,d,e,1,1\r\n");
}

TEST(ListOperations, RefuseARecordThatIsNotThereOrALineThatIsNotOne) {
    // Three records have the indices 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(lists::deleteRecord(listOf(3), 3).error().kind, lists::ErrorKind::NoSuchRecord);
    EXPECT_EQ(lists::replaceRecord("", 0, kLine).error().kind, lists::ErrorKind::NoSuchRecord);
    // In turn: answers without quotes, too few fields, no line end, and two records where one is
    // expected.
    for (const std::string_view bad :
         {std::string_view("\"q\",a,b,c,d,1,1\r\n"), std::string_view("\"q\",\"a\",\"b\"\r\n"),
          std::string_view("\"q\",\"a\",\"b\",\"c\",\"d\",1,1"),
          std::string_view(
              "\"q\",\"a\",\"b\",\"c\",\"d\",1,1\r\n\"r\",\"a\",\"b\",\"c\",\"d\",1,1\r\n")}) {
        EXPECT_EQ(lists::appendRecord(listOf(2), bad).error().kind, lists::ErrorKind::NotAsWritten)
            << bad;
    }
    // A damaged list is refused, not repaired.
    EXPECT_EQ(lists::appendRecord("\"cut", kLine).error().kind, lists::ErrorKind::Damaged);
}

TEST(ListOperations, MergeAppendsTheSecondListInOrder) {
    const auto merged = lists::mergeLists(listOf(5), listOf(3));
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(*merged, listOf(5) + listOf(3));
    EXPECT_EQ(*lists::mergeLists("", listOf(2)), listOf(2));
    // A second list of blank lines holds no record, so nothing is added, not even its line ends.
    EXPECT_EQ(*lists::mergeLists(listOf(2), "\r\n\r\n"), listOf(2));
    // The damage is reported as record 1 although two good records come before it in the merge:
    // the number counts within the second list.
    EXPECT_EQ(lists::mergeLists(listOf(2), "\"cut").error().record, 1u);
}

TEST(ListOperations, RemoveDuplicatesKeepsTheFirstOfEachTextInOrder) {
    const std::string plain = "\"Tre\",a,b,c,d,1,1\r\n"
                              "\"Altro\",a,b,c,d,1,2\r\n"
                              "\"Tre\",x,y,z,w,2,5\r\n"
                              "\"tre\",a,b,c,d,1,1\r\n"
                              "\"Tre \",a,b,c,d,1,1\r\n"
                              "\"Tre\",p,q,r,s,3,9\r\n";
    const auto result = lists::removeDuplicates(plain);
    ASSERT_TRUE(result.ok());
    // Only the question text decides, compared exactly. The third and sixth records go although
    // their answers and levels differ; "tre" and "Tre " stay because case and the trailing space
    // count.
    EXPECT_EQ(result->removed, 2u);
    EXPECT_EQ(result->plain, "\"Tre\",a,b,c,d,1,1\r\n"
                             "\"Altro\",a,b,c,d,1,2\r\n"
                             "\"tre\",a,b,c,d,1,1\r\n"
                             "\"Tre \",a,b,c,d,1,1\r\n");
    const auto none = lists::removeDuplicates(listOf(40));
    EXPECT_EQ(none->removed, 0u);
    EXPECT_EQ(none->plain, listOf(40));
}

TEST(ListOperations, RemovingDuplicatesTellsItsProgressAndStopsWhenAsked) {
    std::string plain;
    for (int k = 0; k < 3000; ++k) {
        // The texts repeat after 1000 records, so of 3000 the first 1000 stay and 2000 are
        // removed.
        plain += "\"q" + std::to_string(k % 1000) + "\",\"a\",\"b\",\"c\",\"d\",1,1\r\n";
    }
    std::vector<std::pair<std::size_t, std::size_t>> told;
    const auto all = lists::removeDuplicates(plain, [&](std::size_t done, std::size_t total) {
        told.emplace_back(done, total);
        return true;
    });
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->removed, 2000u);
    // Progress is told before the first record and then after every 1024. The next call would come
    // at 3072, past the end, so there is no closing call with done equal to total.
    EXPECT_EQ(told, (std::vector<std::pair<std::size_t, std::size_t>>{
                        {0, 3000}, {1024, 3000}, {2048, 3000}}));
    // The callback lets the work start at 0 and refuses at 1024, so this stops partway through and
    // not at the outset.
    const auto stopped =
        lists::removeDuplicates(plain, [](std::size_t done, std::size_t) { return done < 1024; });
    EXPECT_EQ(stopped.error().kind, lists::ErrorKind::Cancelled);
}

TEST(ListOperations, CountsQuestionsByLevel) {
    const auto counts =
        lists::countByLevel(listOf(31) + "\"x\",a,b,c,d,1,99\r\n\"y\",a,b,c,d,1,\r\n");
    ASSERT_TRUE(counts.ok());
    // The 31 records fill levels 1 to 15 twice, and the last one, k = 30, falls on level 1 again.
    EXPECT_EQ((*counts)[1], 3u);
    EXPECT_EQ((*counts)[15], 2u);
    // Slot 0 gathers the levels out of range, here 99 and the empty one, so the total still covers
    // 31 + 2 = 33 records.
    EXPECT_EQ((*counts)[0], 2u);
    EXPECT_EQ(counts->total(), 33u);
}

} // namespace
