#include "lists/question_list.h"

#include "lists/list_lock.h"
#include "lists/working_copy.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using lists::QuestionList;
using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

constexpr std::string_view kKey = "QuizGateKey93MRT8bn";

// Dereferences the result unchecked, so the question and level given here must pass the rules of
// recordLine.
std::string line(const std::string& question, int level) {
    return *lists::recordLine({question, {"a", "b", "c", "d"}, "1", std::to_string(level)});
}

// Each test gets its own folder with a list of five records: "domanda 0" to "domanda 4", at levels
// 1 to 5.
class QuestionListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int k = 0; k < 5; ++k) {
            plain += line("domanda " + std::to_string(k), k + 1);
        }
        ASSERT_TRUE(lists::storePlainBytesAsList(plain, path, kKey).ok());
    }
    QuestionList loaded() {
        auto list = QuestionList::load(path, kKey);
        EXPECT_TRUE(list.ok()) << list.error().message;
        return std::move(list).value();
    }
    // The file holds exactly what the list holds in memory, and reads as it.
    void expectOnDisk(const QuestionList& list) {
        EXPECT_EQ(*lists::readListPlain(path, kKey), list.plain());
        auto again = QuestionList::load(path, kKey);
        ASSERT_TRUE(again.ok());
        ASSERT_EQ(again->count(), list.count());
        for (std::size_t k = 0; k < list.count(); ++k) {
            EXPECT_EQ(again->recordBytes(k), list.recordBytes(k));
        }
        EXPECT_EQ(again->levelCounts().perLevel, list.levelCounts().perLevel);
        // An edit must also renew the remembered stamp; otherwise the list would take its own
        // write for a stranger's and refuse the next edit.
        EXPECT_FALSE(list.changedOnDisk());
        EXPECT_EQ(folder.names(), std::set<std::string>{"lista.dom"});
    }

    // Declared before path, which is built from it: members are initialised in the order of their
    // declaration.
    TempFolder folder;
    std::filesystem::path path = folder / "lista.dom";
    std::string plain;
};

TEST_F(QuestionListTest, GivesEachRecordAndItsQuestionAtOnce) {
    const QuestionList list = loaded();
    ASSERT_EQ(list.count(), 5u);
    EXPECT_EQ(list.questionText(4), "domanda 4");
    EXPECT_EQ(list.record(2).number(lists::Level), 3);
    EXPECT_EQ(list.recordBytes(1), line("domanda 1", 2));
    EXPECT_EQ(list.levelCounts()[3], 1u);
    EXPECT_EQ(list.plain(), plain);
    EXPECT_EQ(list.stamp(), *lists::stampOf(path));
}

TEST_F(QuestionListTest, EditsWriteTheFileAndTheMemoryAlike) {
    QuestionList list = loaded();
    ASSERT_TRUE(list.append(line("nuova è", 15)).ok());
    EXPECT_EQ(list.count(), 6u);
    EXPECT_EQ(list.questionText(5), "nuova è");
    expectOnDisk(list);

    // A replaced record does not keep its index. The old one leaves place 2, "domanda 3" moves up
    // into it, and the new one goes last, at 5.
    ASSERT_TRUE(list.replace(2, line("domanda 2, corretta", 9)).ok());
    EXPECT_EQ(list.count(), 6u);
    EXPECT_EQ(list.questionText(2), "domanda 3");
    EXPECT_EQ(list.questionText(5), "domanda 2, corretta");
    // The counts follow the edit without a reload: record 2 had level 3, the only one there, and
    // its successor has level 9.
    EXPECT_EQ(list.levelCounts()[3], 0u);
    EXPECT_EQ(list.levelCounts()[9], 1u);
    expectOnDisk(list);

    // The last record goes first, so its index is still valid. Removing 0 then moves the others
    // down by one, which brings "domanda 1" to the front.
    ASSERT_TRUE(list.remove(5).ok());
    ASSERT_TRUE(list.remove(0).ok());
    EXPECT_EQ(list.count(), 4u);
    EXPECT_EQ(list.questionText(0), "domanda 1");
    expectOnDisk(list);

    // With four records left, 4 is one past the end. Both refusals must leave file and memory in
    // step.
    EXPECT_EQ(list.remove(4).error().kind, lists::ErrorKind::NoSuchRecord);
    EXPECT_EQ(list.append("not a line").error().kind, lists::ErrorKind::NotAsWritten);
    expectOnDisk(list);
}

// Undo and redo put records back where they were: records move both ways within the text,
// between line ends of every kind, and the memory must still match the file.
TEST_F(QuestionListTest, AnEditThatPutsRecordsBackKeepsTheFileAndTheMemoryAlike) {
    const auto bare = [](int k) {
        std::string text = line("domanda " + std::to_string(k), k + 1);
        return text.substr(0, text.size() - 2);
    };
    const std::string odd = bare(0) + "\r" + bare(1) + "\n" + bare(2) + "\r\n" + bare(3);
    ASSERT_TRUE(lists::storePlainBytesAsList(odd, path, kKey).ok());
    QuestionList list = loaded();
    ASSERT_EQ(list.count(), 4u);
    ASSERT_TRUE(
        list.edit({1}, {{0, line("prima", 7)}, {2, line("terza", 8)}, {9, line("ultima", 9)}})
            .ok());
    const std::vector<std::string> expected = {"prima",     "domanda 0", "terza",
                                               "domanda 2", "domanda 3", "ultima"};
    ASSERT_EQ(list.count(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(list.questionText(k), expected[k]);
    }
    expectOnDisk(list);
    ASSERT_TRUE(list.edit({0, 2, 5}, {{1, line("domanda 1", 2)}}).ok()); // and back
    EXPECT_EQ(list.count(), 4u);
    EXPECT_EQ(list.questionText(1), "domanda 1");
    expectOnDisk(list);

    // Records that only leave: the rest is copied in blocks, and reads the same.
    ASSERT_TRUE(lists::storePlainBytesAsList(odd + "\r\n" + bare(4) + "\r", path, kKey).ok());
    QuestionList again = loaded();
    ASSERT_TRUE(again.remove(1).ok());
    ASSERT_TRUE(again.append(line("nuova", 3)).ok());
    EXPECT_EQ(again.questionText(3), "domanda 4");
    expectOnDisk(again);
    ASSERT_TRUE(again.edit({}, {{2, line("in mezzo", 4)}}).ok()); // an undone delete
    EXPECT_EQ(again.questionText(2), "in mezzo");
    EXPECT_EQ(again.questionText(3), "domanda 3");
    expectOnDisk(again);
}

// "Elimina doppioni" writes while the review is on screen: until the commit the list and its
// file stay as they were, and no other writer gets in between.
TEST_F(QuestionListTest, APreparedDuplicateRemovalHoldsTheLockAndGoesIfNotCommitted) {
    QuestionList list = loaded();
    ASSERT_TRUE(list.append(line("domanda 1", 12)).ok());
    const std::string before = readFile(path);
    {
        auto removal = list.prepareDuplicateRemoval();
        ASSERT_TRUE(removal.ok()) << removal.error().message;
        EXPECT_EQ(removal->removed(), std::vector<std::uint32_t>{5});
        lists::LockOptions brief;
        brief.wait = 0ms;
        EXPECT_FALSE(lists::ListLock::acquire(path, brief).ok());
        EXPECT_EQ(readFile(path), before);
        EXPECT_EQ(list.count(), 6u);
    }
    EXPECT_EQ(readFile(path), before);
    expectOnDisk(list); // and no temporary left beside it
    auto removal = list.prepareDuplicateRemoval();
    ASSERT_TRUE(removal.ok());
    ASSERT_TRUE(list.commit(std::move(removal).value()).ok());
    EXPECT_EQ(list.plain(), plain);
    expectOnDisk(list);
}

// The removal finds a question that starts its record with a quote without reading the record
// again: it must take the same text as the reader does in every spelling of a record.
TEST(QuestionListRemoval, FindsTheQuestionAsTheReaderTakesItHoweverTheRecordIsSpelt) {
    const std::vector<std::pair<std::string, bool>> records = {
        {"\"abc\",a,b,c,d,1,1\r\n", true},
        {" \"abc\",a,b,c,d,1,2\r\n", false},       // blanks before the quote
        {"abc,a,b,c,d,1,3\r\n", false},            // unquoted
        {"\"abc\"dropped,a,b,c,d,1,4\r\n", false}, // after the closing quote, dropped
        {"\"a,b\",a,b,c,d,1,5\r\n", true},         // a comma inside the quotes
        {"\"a\"b\",a,b,c,d,1,6\r\n", true},        // the quote ends at the next quote
        {"\"a\",a,b,c,d,1,7\r\n", false},
        {"\"\",a,b,c,d,1,8\r\n", true},
        {",a,b,c,d,1,9\r\n", false}, // empty, as the quoted empty text
        {"\"abc \",a,b,c,d,1,10\r\n", true},
    };
    std::string plain;
    std::string kept;
    for (const auto& [record, stays] : records) {
        plain += record;
        if (stays) {
            kept += record;
        }
    }
    auto list = QuestionList::fromPlain(plain);
    ASSERT_TRUE(list.ok()) << list.error().message;
    const auto removed = list->removeDuplicates();
    ASSERT_TRUE(removed.ok()) << removed.error().message;
    EXPECT_EQ(*removed, 5u);
    EXPECT_EQ(list->plain(), kept);
}

// A list of megabytes whose second half repeats its first: what goes and what stays.
struct Repeated {
    std::string plain, kept, gone;
};
Repeated repeatedList() {
    Repeated list;
    for (int k = 0; k < 80000; ++k) {
        const std::string record = line("domanda " + std::to_string(k % 20000), k % 15 + 1);
        list.plain += record;
        (k < 20000 ? list.kept : list.gone) += record;
    }
    return list;
}

// Megabytes of copies: the memory they took goes back to the system during the rewrite, and
// what is handed on and what stays are still exactly the records as they were.
TEST_F(QuestionListTest, ACommittedRemovalHandsOnEachRecordThatGoesWhole) {
    const Repeated big = repeatedList();
    ASSERT_TRUE(lists::storePlainBytesAsList(big.plain, path, kKey).ok());
    QuestionList list = loaded();
    auto removal = list.prepareDuplicateRemoval();
    ASSERT_TRUE(removal.ok());
    std::string handed;
    std::size_t expected = 20000;
    ASSERT_TRUE(list.commit(std::move(removal).value(),
                            [&](std::size_t n, std::string_view bytes) {
                                EXPECT_EQ(n, expected++);
                                handed += std::string(bytes) + "\r\n";
                            })
                    .ok());
    EXPECT_EQ(handed, big.gone);
    EXPECT_EQ(list.plain(), big.kept);
    expectOnDisk(list);
}

// The list that stays is written on another thread while the scan goes on: a write that fails
// there fails the removal, which leaves the list, its file and its lock as they were.
TEST_F(QuestionListTest, AWriteThatFailsWhileTheScanGoesOnFailsTheRemoval) {
    const Repeated big = repeatedList();
    ASSERT_TRUE(lists::storePlainBytesAsList(big.plain, path, kKey).ok());
    QuestionList list = loaded();
    const std::string before = readFile(path);
    std::atomic<int> writes{0};
    lists::ListWriteOptions options;
    options.atomic.failAt = [&](lists::AtomicStep step) {
        return step == lists::AtomicStep::Write && ++writes == 3;
    };
    const auto removal = list.prepareDuplicateRemoval({}, options);
    ASSERT_FALSE(removal.ok());
    EXPECT_EQ(list.plain(), big.plain);
    EXPECT_EQ(readFile(path), before);
    expectOnDisk(list); // no temporary left, and the lock is free again
    auto again = list.prepareDuplicateRemoval();
    ASSERT_TRUE(again.ok());
    ASSERT_TRUE(list.commit(std::move(again).value()).ok());
    EXPECT_EQ(list.plain(), big.kept);
}

// A list read into the room of a larger one must still stop at the size it had when opened:
// bytes another program appends meanwhile are refused as a change, never taken as the list
// under the stamp of the shorter file.
TEST_F(QuestionListTest, AListThatGrowsWhileReadIntoALargerRoomIsRefusedAsChanged) {
    const Repeated big = repeatedList();
    // The grown file, enciphered whole, gives the bytes an appending program would write.
    const std::filesystem::path grown = folder / "grown.dom";
    ASSERT_TRUE(lists::storePlainBytesAsList(big.kept + big.gone, grown, kKey).ok());
    const std::string grownBytes = readFile(grown);
    const std::string shortPlain = big.kept;
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::string room;
        room.reserve(2 * grownBytes.size()); // as a larger list held before leaves it
        ASSERT_TRUE(lists::storePlainBytesAsList(shortPlain, path, kKey).ok());
        std::atomic<bool> go{false};
        std::thread appender([&] {
            std::ofstream out(path, std::ios::binary | std::ios::app);
            go.wait(false);
            for (std::size_t at = shortPlain.size(); at < grownBytes.size(); at += 4096) {
                out.write(grownBytes.data() + at,
                          static_cast<std::streamsize>(
                              std::min<std::size_t>(4096, grownBytes.size() - at)));
                out.flush();
            }
        });
        go = true;
        go.notify_one();
        auto list = QuestionList::load(path, kKey, std::move(room));
        appender.join();
        if (!list.ok()) {
            EXPECT_EQ(list.error().kind, lists::ErrorKind::ChangedOnDisk) << list.error().message;
            continue;
        }
        EXPECT_EQ(list->plain().size(), list->stamp().size);
    }
}

// Cut short at a record's end while read, a list reads as a list: it must be refused as
// changed, not taken as the whole list under the stamp of the longer file.
TEST_F(QuestionListTest, AListCutShortWhileReadIsRefusedAsChanged) {
    const Repeated big = repeatedList();
    for (int attempt = 0; attempt < 20; ++attempt) {
        ASSERT_TRUE(lists::storePlainBytesAsList(big.plain, path, kKey).ok());
        std::atomic<bool> go{false};
        std::thread cutter([&] {
            go.wait(false);
            std::filesystem::resize_file(path, big.kept.size());
        });
        go = true;
        go.notify_one();
        auto list = QuestionList::load(path, kKey);
        cutter.join();
        if (!list.ok()) {
            EXPECT_EQ(list.error().kind, lists::ErrorKind::ChangedOnDisk) << list.error().message;
            continue;
        }
        EXPECT_EQ(list->plain().size(), list->stamp().size);
    }
}

// A list of the largest size that reads can still be made shorter, and grows no further.
TEST(QuestionListAtItsLargest, TakesQuestionsOutAndRefusesAnyMore) {
    constexpr std::size_t kQuestion = 60000;
    const std::string record = line(std::string(kQuestion, 'q'), 1);
    std::string plain;
    plain.reserve(lists::kMaxFileSize);
    while (plain.size() + 2 * record.size() <= lists::kMaxFileSize) {
        plain += record;
    }
    plain +=
        line(std::string(kQuestion + (lists::kMaxFileSize - plain.size() - record.size()), 'z'), 2);
    ASSERT_EQ(plain.size(), lists::kMaxFileSize);
    auto list = QuestionList::fromPlain(std::move(plain));
    ASSERT_TRUE(list.ok()) << list.error().message;
    const std::size_t records = list->count();
    const auto grown = list->append(line("una in più", 3));
    ASSERT_FALSE(grown.ok());
    EXPECT_EQ(grown.error().kind, lists::ErrorKind::TooLarge);
    ASSERT_TRUE(list->remove(0).ok());
    ASSERT_TRUE(list->edit({0}, {}).ok());
    ASSERT_EQ(list->count(), records - 2);
    EXPECT_EQ(list->plain().size(), lists::kMaxFileSize - 2 * record.size());
    EXPECT_EQ(list->recordBytes(records - 3).substr(0, 2), "\"z");
}

TEST_F(QuestionListTest, TakesEveryLineTheRulesPassThoughTypedQuotesMakeAnAnswerLonger) {
    // 28 characters as typed: the rules pass it, and the list holds 30.
    const auto typed =
        lists::recordLine({"q", {"Il \"rosso\" pianeta marziano!", "b", "c", "d"}, "1", "1"});
    ASSERT_TRUE(typed.ok()) << typed.error().message;
    QuestionList list = loaded();
    ASSERT_TRUE(list.append(*typed).ok());
    ASSERT_TRUE(list.replace(0, *typed).ok());
    EXPECT_EQ(list.count(), 6u);
    // Each typed double quote is held as two apostrophes, so the two quotes add two characters: 28
    // + 2 = 30. A length check on the stored form must not reject what was accepted as typed.
    EXPECT_EQ(list.record(5).answer(0), "Il ''rosso'' pianeta marziano!");
    expectOnDisk(list);
}

TEST_F(QuestionListTest, EditsAfterATailTheReaderSkipsKeepEveryField) {
    ASSERT_TRUE(lists::storePlainBytesAsList(plain + "\r\n\r\n", path, kKey).ok());
    QuestionList list = loaded();
    ASSERT_TRUE(list.append(line("dopo", 7)).ok());
    // The blank lines at the end are dropped before the new record is added, so they do not end up
    // between two records.
    EXPECT_EQ(list.plain(), plain + line("dopo", 7));
    expectOnDisk(list);
}

TEST_F(QuestionListTest, RemovesDuplicatesInMemoryAndOnDisk) {
    QuestionList list = loaded();
    // The copies have other levels but the same question text, and they come later, so removing
    // them gives back the original five records.
    ASSERT_TRUE(list.append(line("domanda 1", 12)).ok());
    ASSERT_TRUE(list.append(line("domanda 3", 13)).ok());
    const auto removed = list.removeDuplicates();
    ASSERT_TRUE(removed.ok());
    EXPECT_EQ(*removed, 2u);
    EXPECT_EQ(list.plain(), plain);
    expectOnDisk(list);
    const auto stamp = list.stamp();
    EXPECT_EQ(*list.removeDuplicates(), 0u);
    EXPECT_EQ(*lists::stampOf(path), stamp); // nothing written
}

TEST_F(QuestionListTest, AStoppedDuplicateRemovalLeavesTheListByteForByte) {
    QuestionList list = loaded();
    ASSERT_TRUE(list.append(line("domanda 1", 12)).ok());
    const std::string before = readFile(path);
    // Refuses at the first call, so the removal stops before it has anything to write.
    const auto stopped = list.removeDuplicates([](std::size_t, std::size_t) { return false; });
    EXPECT_EQ(stopped.error().kind, lists::ErrorKind::Cancelled);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(list.count(), 6u);
    expectOnDisk(list);
}

TEST_F(QuestionListTest, AListChangedBehindItsBackIsNotOverwritten) {
    QuestionList list = loaded();
    EXPECT_FALSE(list.changedOnDisk());
    // Written past the loaded list, whose stamp is now out of date.
    ASSERT_TRUE(lists::storePlainBytesAsList(plain + line("altrove", 2), path, kKey).ok());
    EXPECT_TRUE(list.changedOnDisk());
    const std::string theirs = readFile(path);
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and the braced list could not be looped over.
    for (auto edit : {+[](QuestionList& l) { return l.append(line("mia", 1)); },
                      +[](QuestionList& l) { return l.remove(0); },
                      +[](QuestionList& l) { return l.replace(0, line("mia", 1)); }}) {
        const auto refused = edit(list);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, lists::ErrorKind::ChangedOnDisk);
        EXPECT_EQ(readFile(path), theirs);
        // The refused edit must not show in memory either, or the list would differ from both
        // versions of the file.
        EXPECT_EQ(list.count(), 5u);
    }
    EXPECT_EQ(list.removeDuplicates().error().kind, lists::ErrorKind::ChangedOnDisk);
    // A file that has disappeared counts as changed too.
    std::filesystem::remove(path);
    EXPECT_TRUE(list.changedOnDisk());
}

TEST_F(QuestionListTest, WaitsForAnotherWriterThenGivesUp) {
    QuestionList list = loaded();
    // Held in a variable until the test ends, so the append below meets a lock that is not
    // released. With a wait of 0 it gives up at once.
    auto other = lists::ListLock::acquire(path);
    ASSERT_TRUE(other.ok());
    lists::ListWriteOptions options;
    options.lock.wait = 0ms;
    const auto refused = list.append(line("mia", 1), options);
    EXPECT_EQ(refused.error().kind, lists::ErrorKind::Locked);
    EXPECT_EQ(list.count(), 5u);
    EXPECT_EQ(*lists::readListPlain(path, kKey), plain);
}

TEST_F(QuestionListTest, AWriteThatLandsJustAfterOursIsNotTakenForOurs) {
    // A program that takes no lock (a sync tool) may replace the list between our rename and
    // the release of our lock: the list must not take that file for its own.
    QuestionList list = loaded();
    lists::ListWriteOptions options;
    bool theirsWritten = false;
    options.atomic.failAt = [&](lists::AtomicStep step) {
        if (step == lists::AtomicStep::FlushFolder && !theirsWritten) {
            theirsWritten = true;
            const auto copy = folder / "copia.dom";
            std::filesystem::copy_file(path, copy);
            auto theirs = QuestionList::load(copy, kKey);
            EXPECT_TRUE(theirs.ok() && theirs->append(line("loro", 7)).ok());
            std::filesystem::rename(copy, path);
        }
        return false;
    };
    ASSERT_TRUE(list.append(line("mia", 1), options).ok());
    ASSERT_TRUE(theirsWritten);
    EXPECT_TRUE(list.changedOnDisk());
    EXPECT_EQ(list.append(line("ancora mia", 2)).error().kind, lists::ErrorKind::ChangedOnDisk);
    const auto onDisk = QuestionList::load(path, kKey);
    ASSERT_TRUE(onDisk.ok());
    ASSERT_EQ(onDisk->count(), 7u);
    EXPECT_EQ(onDisk->questionText(6), "loro");
}

TEST_F(QuestionListTest, AFailedWriteChangesNeitherTheFileNorTheMemory) {
    QuestionList list = loaded();
    const std::string before = readFile(path);
    lists::ListWriteOptions options;
    // Fails at the last moment before the new file would take the list's place, when its content
    // has already been written to the temporary.
    options.atomic.failAt = [](lists::AtomicStep step) {
        return step == lists::AtomicStep::Rename;
    };
    EXPECT_FALSE(list.replace(1, line("mia", 1), options).ok());
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(list.plain(), plain);
    // Record 1 has level 2. The count must not have been moved to the new record's level ahead of
    // the failed write.
    EXPECT_EQ(list.levelCounts()[2], 1u);
    expectOnDisk(list);
}

TEST(QuestionListFiles, CreatesEmptiesAndTreatsAOneByteFileAsEmpty) {
    TempFolder folder;
    const auto path = folder / "nuova.dom";
    writeFile(path, "an old list");
    auto made = QuestionList::create(path, kKey);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made->count(), 0u);
    // Creating over an existing file empties it; the old content is not read as a list.
    EXPECT_EQ(readFile(path), "");
    ASSERT_TRUE(made->append(line("prima", 1)).ok());
    EXPECT_EQ(*lists::readListPlain(path, kKey), line("prima", 1));

    // A single byte loads as a list of no records and is not reported as damage.
    writeFile(path, "x");
    auto one = QuestionList::load(path, kKey);
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one->count(), 0u);
}

TEST(QuestionListFiles, ADamagedOrMissingListIsRefusedWithWhatAndWhere) {
    TempFolder folder;
    const auto path = folder / "rotta.dom";
    ASSERT_TRUE(lists::storePlainBytesAsList(line("a", 1) + "\"cut", path, kKey).ok());
    const auto damaged = QuestionList::load(path, kKey);
    ASSERT_FALSE(damaged.ok());
    EXPECT_EQ(damaged.error().kind, lists::ErrorKind::Damaged);
    // The first record is whole and the second has an open quote, so the number counts from 1 and
    // points at the broken one.
    EXPECT_EQ(damaged.error().record, 2u);
    EXPECT_EQ(damaged.error().path, path);
    const auto missing = QuestionList::load(folder / "assente.dom", kKey);
    // Loading does not create a list: a missing file is an Io error, kept apart from Damaged.
    EXPECT_EQ(missing.error().kind, lists::ErrorKind::Io);
}

// A list under another key, and a file that is no list at all, both decipher to noise: each is
// refused at the record that no editor writes, naming it, and nothing is ever appended to it.
TEST(QuestionListFiles, NoiseIsRefusedAtItsFirstRecordAndNeverWrittenInto) {
    TempFolder folder;
    std::string many;
    for (int k = 0; k < 10'000; ++k) {
        many += line("domanda " + std::to_string(k), k % 15 + 1);
    }
    const auto otherKey = folder / "altra.dom";
    ASSERT_TRUE(lists::storePlainBytesAsList(many, otherKey, "un'altra chiave").ok());
    const auto readme = folder / "x.dom";
    writeFile(readme, "# Tessaro\n\nA quiz game. Build it with ./test.sh, then run it.\n");
    // What an author may type by hand is not noise: unusual layout, an odd right answer.
    const std::string byHand =
        "  \"q\" , \"a\",\"b\",\"c\",\"d\",9,15\n\"r\",\"\",\"\",\"\",\"due\r\nrighe\",1,1";
    const struct {
        std::string plain;
        const char* what;
    } noise[] = {
        {line("a", 1) + "\"b\",c,\"d\",\"e\",\"f\",1,1\r\n",
         "answer 1 is not a text in double quotes"},
        {line("a", 1) + "\"b\tc\",\"d\",\"e\",\"f\",\"g\",1,1\r\n", "holds a control character"},
        {line("a", 1) + "\"b\",\"c\",\"d\",\"e\",\"f\",1,16\r\n",
         "the level is not a number from 1 to 15"},
        {line("a", 1) + "\"b\",\"c\",\"d\",\"e\",\"f\",x,1\r\n",
         "the correct answer is not a number"},
    };
    for (const auto& c : noise) {
        const auto path = folder / "rumore.dom";
        ASSERT_TRUE(lists::storePlainBytesAsList(c.plain, path, kKey).ok());
        const auto refused = QuestionList::load(path, kKey);
        ASSERT_FALSE(refused.ok()) << c.what;
        EXPECT_EQ(refused.error().kind, lists::ErrorKind::NotAList);
        EXPECT_EQ(refused.error().record, 2u);
        EXPECT_NE(refused.error().message.find(c.what), std::string::npos)
            << refused.error().message;
    }
    for (const auto& path : {otherKey, readme}) {
        const std::string before = readFile(path);
        const auto refused = QuestionList::load(path, kKey);
        ASSERT_FALSE(refused.ok()) << path;
        EXPECT_EQ(refused.error().record, 1u) << refused.error().message;
        EXPECT_NE(refused.error().message.find("another key"), std::string::npos)
            << refused.error().message;
        const auto good = folder / "buona.dom";
        ASSERT_TRUE(lists::storePlainBytesAsList(line("buona", 1), good, kKey).ok());
        EXPECT_FALSE(lists::mergeListFiles(good, path, kKey).ok());
        EXPECT_EQ(*lists::readListPlain(good, kKey), line("buona", 1));
        EXPECT_FALSE(lists::mergeListFiles(path, good, kKey).ok());
        EXPECT_FALSE(lists::removeDuplicatesInFile(path, kKey).ok());
        EXPECT_EQ(readFile(path), before);
    }
    const auto typed = folder / "amano.dom";
    ASSERT_TRUE(lists::storePlainBytesAsList(byHand, typed, kKey).ok());
    const auto kept = QuestionList::load(typed, kKey);
    ASSERT_TRUE(kept.ok()) << kept.error().message;
    EXPECT_EQ(kept->count(), 2u);
}

// A file of zeros the largest size a list may have deciphers to noise from its first byte: it
// is refused there, not read to its end.
TEST(QuestionListFiles, AHugeFileOfZerosIsRefusedAtOnce) {
    TempFolder folder;
    const auto path = folder / "zeri.dom";
    { std::ofstream(path, std::ios::binary).put('\0'); }
    std::filesystem::resize_file(path, lists::kMaxFileSize); // sparse: no disk is used
    const auto started = std::chrono::steady_clock::now();
    const auto refused = QuestionList::load(path, kKey);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, lists::ErrorKind::NotAList);
    // Reading 2 GiB takes seconds; a refusal at the first piece takes nothing like it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

// The rename landed but the folder's flush failed: the list is written, so memory and stamp
// follow it, and the next edit is not taken for another program's.
TEST_F(QuestionListTest, AWriteThatLandedButMayNotBeOnDiskIsToldAsWritten) {
    QuestionList list = loaded();
    lists::ListWriteOptions options;
    options.atomic.failAt = [](lists::AtomicStep step) {
        return step == lists::AtomicStep::FlushFolder;
    };
    const auto landed = list.append(line("mia", 1), options);
    ASSERT_FALSE(landed.ok());
    EXPECT_EQ(landed.error().kind, lists::ErrorKind::NotDurable);
    EXPECT_EQ(list.count(), 6u);
    EXPECT_FALSE(list.changedOnDisk());
    ASSERT_TRUE(list.append(line("ancora", 2)).ok());
    expectOnDisk(list);
    EXPECT_EQ(list.count(), 7u);
}

} // namespace
