#include "lists/list_writer.h"

#include "lists/list_lock.h"
#include "lists/list_operations.h"
#include "lists/working_copy.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;
using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

constexpr std::string_view kKey = "QuizGateKey93MRT8bn";

lists::ListWriteOptions noWait() {
    lists::ListWriteOptions options;
    options.lock.wait = 0ms;
    return options;
}

TEST(ListWriter, EnciphersInPiecesAndReplacesTheListOnlyOnCommit) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "old");
    std::string plain;
    for (int k = 0; k < 20'000; ++k) {
        plain += "\"domanda " + std::to_string(k) + "\",\"a\",\"b\",\"c\",\"d\",1,1\r\n";
    }
    {
        auto writer = lists::ListWriter::create(list, kKey);
        ASSERT_TRUE(writer.ok()) << writer.error().message;
        for (std::size_t at = 0; at < plain.size(); at += 777) {
            ASSERT_TRUE(writer->write(std::string_view(plain).substr(at, 777)).ok());
        }
        EXPECT_EQ(readFile(list), "old");
        ASSERT_TRUE(writer->commit().ok());
    }
    EXPECT_EQ(*lists::readListPlain(list, kKey), plain);
    EXPECT_EQ(readFile(list).size(), plain.size());
    {
        auto abandoned = lists::ListWriter::create(list, kKey);
        ASSERT_TRUE(abandoned->write("\"q\",\"a\",\"b\",\"c\",\"d\",1,1\r\n").ok());
    }
    EXPECT_EQ(*lists::readListPlain(list, kKey), plain);
    EXPECT_EQ(folder.names(), std::set<std::string>{"lista.dom"});
}

TEST(ListLock, ASecondWriterIsRefusedWhileTheFirstHoldsTheList) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    ASSERT_TRUE(lists::storePlainBytesAsList("", list, kKey).ok());
    const std::string before = readFile(list);
    {
        auto first = lists::ListWriter::create(list, kKey, noWait());
        ASSERT_TRUE(first.ok());
        int waits = 0;
        lists::ListWriteOptions options;
        options.lock.wait = 0ms;
        options.lock.whileWaiting = [&] { ++waits; };
        auto second = lists::ListWriter::create(list, kKey, options);
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.error().kind, lists::ErrorKind::Locked);
        EXPECT_EQ(second.error().path, list);
        EXPECT_NE(second.error().message.find("another program is writing it"), std::string::npos)
            << second.error().message;
        EXPECT_EQ(waits, 0);
        EXPECT_FALSE(lists::storePlainBytesAsList("x", list, kKey, options).ok());
    }
    EXPECT_EQ(readFile(list), before);
    EXPECT_TRUE(lists::ListWriter::create(list, kKey, noWait()).ok());
}

TEST(ListLock, HoldsWhateverReplacesTheListAndAListThatDoesNotExistYet) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "one");
    auto lock = lists::ListLock::acquire(list);
    ASSERT_TRUE(lock.ok());
    // A rename that did not take the lock puts a new file in place; the lock file beside the
    // list is not replaced, so the lock still holds the list.
    writeFile(folder / "new", "two");
    std::filesystem::rename(folder / "new", list);
    auto again = lists::ListLock::acquire(list, {0ms, {}});
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().kind, lists::ErrorKind::Locked);
    // The one who waits is told who holds it.
    EXPECT_NE(again.error().owner.find("process " + std::to_string(::getpid())), std::string::npos)
        << again.error().owner;
    EXPECT_NE(again.error().message.find(again.error().owner), std::string::npos);
    // A list that does not exist yet is locked just the same.
    auto none = lists::ListLock::acquire(folder / "nuova.dom");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(lists::ListLock::acquire(folder / "nuova.dom", {0ms, {}}).ok());
    EXPECT_FALSE(std::filesystem::exists(folder / "nuova.dom"));
}

// Whoever may write a list may lock it: in a class's shared folder the lock file has the list's
// group and rights. Two links to one list share its lock.
TEST(ListLock, TheLockFileHasTheListsRightsAndLinksShareIt) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "one");
    ::chmod(list.c_str(), 0660);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(list.c_str(), 65534, 65534), 0);
    }
    struct stat listStat {};
    ::stat(list.c_str(), &listStat);
    auto lock = lists::ListLock::acquire(list);
    ASSERT_TRUE(lock.ok());
    struct stat lockStat {};
    ASSERT_EQ(::stat(lists::ListLock::lockFileOf(list).c_str(), &lockStat), 0);
    EXPECT_EQ(lockStat.st_gid, listStat.st_gid);
    EXPECT_EQ(lockStat.st_mode & 0777, 0660u);
    std::filesystem::create_symlink("lista.dom", folder / "link.dom");
    auto throughLink = lists::ListLock::acquire(folder / "link.dom", {0ms, {}});
    ASSERT_FALSE(throughLink.ok());
    EXPECT_EQ(throughLink.error().kind, lists::ErrorKind::Locked);
}

// A list made with the usual rights and shared with its group afterwards (chmod g+w): its lock
// file, made with the first rights, takes the new ones at the next write of its owner.
TEST(ListLock, TheLockFileFollowsTheListsRightsWhenTheyChange) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "one");
    ::chmod(list.c_str(), 0644);
    const auto lockFile = lists::ListLock::lockFileOf(list);
    const auto rightsOf = [](const std::filesystem::path& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    };
    ASSERT_TRUE(lists::ListLock::acquire(list).ok());
    EXPECT_EQ(rightsOf(lockFile), 0644u);
    ::chmod(list.c_str(), 0664);
    ASSERT_TRUE(lists::ListLock::acquire(list).ok());
    EXPECT_EQ(rightsOf(lockFile), 0664u);
}

// A list chosen in a save dialog or named to domande may be a pipe or a folder: opening a pipe
// to lock it would wait for a writer for ever, and renaming over either is no list.
TEST(ListLock, OnlyARegularFileIsLockedAndReplaced) {
    TempFolder folder;
    const auto pipe = folder / "pipe.dom";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "cartella.dom");
    for (const auto& target : {pipe, folder / "cartella.dom"}) {
        auto lock = lists::ListLock::acquire(target, {0ms, {}});
        ASSERT_FALSE(lock.ok()) << target;
        EXPECT_EQ(lock.error().path, target);
        EXPECT_FALSE(lists::ListWriter::create(target, kKey, noWait()).ok()) << target;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "cartella.dom"));
    EXPECT_EQ(folder.names(), (std::set<std::string>{"pipe.dom", "cartella.dom"}));
}

// A lock file planted by someone else (a link to a file of the author's, a pipe, a second name
// of another file) is not opened through, waited on or written: the writer refuses, naming it.
TEST(ListLock, ALockFilePlantedAsALinkPipeOrHardLinkIsRefusedByName) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "one");
    const auto lockFile = lists::ListLock::lockFileOf(list);
    writeFile(folder / "appunti.txt", "notes");
    const std::vector<std::function<void()>> plants = {
        [&] { std::filesystem::create_symlink("appunti.txt", lockFile); },
        [&] { ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0); },
        [&] { std::filesystem::create_hard_link(folder / "appunti.txt", lockFile); },
    };
    for (const auto& plant : plants) {
        std::filesystem::remove(lockFile);
        plant();
        auto lock = lists::ListLock::acquire(list, {0ms, {}});
        ASSERT_FALSE(lock.ok());
        EXPECT_NE(lock.error().message.find(lockFile.string() + " is not a lock file of ours"),
                  std::string::npos)
            << lock.error().message;
    }
    EXPECT_EQ(readFile(folder / "appunti.txt"), "notes");
    EXPECT_EQ(readFile(list), "one");
}

// What a writer's cleaning removes: a killed writer's temporary of this list, and nothing that
// could be anyone else's.
TEST(ListWriter, RemovesOnlyTheTemporariesKilledWritersLeft) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    ASSERT_TRUE(lists::storePlainBytesAsList("", list, kKey).ok());
    const auto at = [&](const char* name) { return folder / name; };
    // A dead writer's leftovers: no one holds them.
    for (const char* name : {".lista.dom.brivo-tmp.a1B2c3", ".lista.dom.brivo-tmp.ZZZZZZ"}) {
        writeFile(at(name), std::string(1000, 'x'));
    }
    // An author's files, of any name near the pattern; another list's temporary; a folder.
    std::set<std::string> kept = {".lista.dom.backup",          ".lista.dom.v2copy",
                                  ".lista.dom.a1B2c3",          ".altra.dom.brivo-tmp.a1B2c3",
                                  ".lista.dom.brivo-tmp.a1B2c", ".lista.dom.brivo-tmp.a1B2c3d",
                                  ".lista.dom.brivo-tmp.a-B2c3"};
    for (const auto& name : kept) {
        writeFile(folder / name, "keep");
    }
    std::filesystem::create_directory(at(".lista.dom.brivo-tmp.DIR123"));
    // A hard link of the pattern to an author's file, and a symbolic link to one.
    writeFile(at("appunti.txt"), "notes");
    std::filesystem::create_hard_link(at("appunti.txt"), at(".lista.dom.brivo-tmp.hard11"));
    std::filesystem::create_symlink("appunti.txt", at(".lista.dom.brivo-tmp.soft11"));
    // A file of another user.
    writeFile(at(".lista.dom.brivo-tmp.other1"), "theirs");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(at(".lista.dom.brivo-tmp.other1").c_str(), 65534, 65534), 0);
    }
    // A live writer's temporary: it holds its lock on it while it writes.
    lists::AtomicWriteOptions live;
    auto writing = lists::AtomicFile::create(list, live);
    ASSERT_TRUE(writing.ok());
    ASSERT_TRUE(writing->write("live").ok());
    const auto liveNames = folder.names();

    lists::removeLeftoverTemporaries(list);

    kept.insert({"lista.dom", ".lista.dom.brivo-tmp.DIR123", "appunti.txt",
                 ".lista.dom.brivo-tmp.hard11", ".lista.dom.brivo-tmp.soft11"});
    if (root) {
        kept.insert(".lista.dom.brivo-tmp.other1");
    }
    std::set<std::string> expected = kept;
    for (const auto& name : liveNames) {
        if (name.starts_with(".lista.dom.brivo-tmp.") && !name.ends_with("a1B2c3") &&
            !name.ends_with("ZZZZZZ") && !name.ends_with("other1")) {
            expected.insert(name); // the live one
        }
    }
    EXPECT_EQ(folder.names(), expected);
    EXPECT_EQ(readFile(at("appunti.txt")), "notes");
    EXPECT_TRUE(writing->commit().ok());
}

// A writer keeps its temporary locked up to the rename: a cleaner that runs while the
// writer checks the list (another writer whose lock file was removed meanwhile) must not take
// it for a dead writer's, or the write fails with "No such file or directory".
TEST(ListWriter, ATemporaryStaysLockedUntilItIsRenamedIntoPlace) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "old");
    lists::AtomicWriteOptions options;
    options.failAt = [&](lists::AtomicStep step) {
        if (step == lists::AtomicStep::Check) {
            lists::removeLeftoverTemporaries(list);
        }
        return false;
    };
    const auto written = lists::writeFileAtomically(list, "new", options);
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_EQ(readFile(list), "new");
    EXPECT_EQ(folder.names(), std::set<std::string>{"lista.dom"});
}

// A program that takes no lock may replace the list in the moment between the check and the
// rename: the list it put there must stay, and the write say that nothing was written.
TEST(ListWriter, AListReplacedBetweenTheCheckAndTheRenameIsNotOverwritten) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    for (const bool existed : {true, false}) {
        std::filesystem::remove(list);
        if (existed) {
            writeFile(list, "old");
        }
        lists::AtomicWriteOptions options;
        options.failAt = [&](lists::AtomicStep step) {
            if (step == lists::AtomicStep::Rename) {
                writeFile(folder / "theirs", "theirs");
                std::filesystem::rename(folder / "theirs", list);
            }
            return false;
        };
        const auto written = lists::writeFileAtomically(list, "ours", options);
        ASSERT_FALSE(written.ok()) << existed;
        EXPECT_EQ(written.error().kind, lists::ErrorKind::ChangedOnDisk);
        EXPECT_NE(written.error().message.find("another program changed it meanwhile"),
                  std::string::npos)
            << written.error().message;
        EXPECT_EQ(readFile(list), "theirs");
        EXPECT_EQ(folder.names(), std::set<std::string>{"lista.dom"});
    }
}

// Two programs that take no lock replace the list around the swap: one before it, so the write
// swaps its list back, and one in that moment. What comes back is then not this write's own,
// and it is kept, not removed, under a name the next write's cleaning leaves alone; and a swap
// back that fails leaves the write in place, told so.
TEST(ListWriter, ASwapBackNeverRemovesAFileThatIsNotTheWritersOwn) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    for (const bool swapBackFails : {false, true}) {
        for (const auto& name : folder.names()) {
            std::filesystem::remove(folder / name);
        }
        writeFile(list, "old");
        lists::AtomicWriteOptions options;
        options.failAt = [&](lists::AtomicStep step) {
            if (step == lists::AtomicStep::Rename) {
                writeFile(folder / "first", "first");
                std::filesystem::rename(folder / "first", list);
            }
            if (step == lists::AtomicStep::SwapBack && !swapBackFails) {
                writeFile(folder / "second", "second");
                std::filesystem::rename(folder / "second", list);
            }
            return step == lists::AtomicStep::SwapBack && swapBackFails;
        };
        const auto written = lists::writeFileAtomically(list, "ours", options);
        ASSERT_FALSE(written.ok());
        // The next write cleans the temporaries: what is kept for the author outlives it.
        lists::removeLeftoverTemporaries(list);
        std::string kept;
        for (const auto& name : folder.names()) {
            if (name.starts_with("lista.dom.kept-")) {
                kept = readFile(folder / name);
                EXPECT_NE(written.error().message.find("kept as " + (folder / name).string()),
                          std::string::npos)
                    << written.error().message;
            }
        }
        if (swapBackFails) {
            EXPECT_EQ(written.error().kind, lists::ErrorKind::NotDurable);
            EXPECT_EQ(readFile(list), "ours");
            EXPECT_EQ(kept, "first");
        } else {
            EXPECT_EQ(written.error().kind, lists::ErrorKind::ChangedOnDisk);
            EXPECT_NE(
                written.error().message.find("another program is writing it at the same time"),
                std::string::npos)
                << written.error().message;
            EXPECT_EQ(readFile(list), "first");
            EXPECT_EQ(kept, "second");
        }
    }
}

// Where locks exclude no one (a FUSE view, SMB mounted nobrl), another writer's cleaning may
// remove a live writer's temporary. The write then says so, not "No such file or directory".
TEST(ListWriter, ATemporaryRemovedUnderAWriterIsToldAsAnotherWriter) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "old");
    lists::AtomicWriteOptions options;
    options.failAt = [&](lists::AtomicStep step) {
        if (step == lists::AtomicStep::Rename) {
            for (const auto& name : folder.names()) {
                if (name.starts_with(".lista.dom.brivo-tmp.")) {
                    std::filesystem::remove(folder / name);
                }
            }
        }
        return false;
    };
    const auto written = lists::writeFileAtomically(list, "new", options);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind, lists::ErrorKind::ChangedOnDisk);
    EXPECT_NE(written.error().message.find("another program is writing it at the same time"),
              std::string::npos)
        << written.error().message;
    EXPECT_EQ(readFile(list), "old");
    EXPECT_EQ(folder.names(), std::set<std::string>{"lista.dom"});
}

// A lock file removed or replaced while it is held or waited on locks nothing any more: the
// marker keeps the holder's write its own, and a waiter must lock the file that now stands
// beside the list, which another writer may hold.
TEST(ListLock, ALockFileReplacedWhileAWriterWaitsIsNotTheLockItTakes) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "one");
    const auto lockFile = lists::ListLock::lockFileOf(list);
    std::optional<lists::ListLock> first(std::move(lists::ListLock::acquire(list)).value());
    std::optional<lists::ListLock> holderOfTheNewOne;
    lists::LockOptions options;
    options.wait = 300ms;
    options.whileWaiting = [&] {
        if (!first) {
            return;
        }
        // Someone deletes the lock file: a third writer makes a new one, but the first one's
        // marker keeps it out. The first writer finishes, releasing the old one, and the third
        // then holds the new one.
        std::filesystem::remove(lockFile);
        const auto meanwhile = lists::ListLock::acquire(list, {0ms, {}});
        ASSERT_FALSE(meanwhile.ok()) << "two writers hold the list at once";
        EXPECT_EQ(meanwhile.error().owner, lists::WriterIdentity::ofThisProcess().shown);
        EXPECT_NE(meanwhile.error().message.find("if no program is writing it, remove " +
                                                 lists::WritingMarker::of(list).string()),
                  std::string::npos)
            << meanwhile.error().message;
        first.reset();
        holderOfTheNewOne.emplace(std::move(lists::ListLock::acquire(list, {0ms, {}})).value());
    };
    auto second = lists::ListLock::acquire(list, options);
    ASSERT_TRUE(holderOfTheNewOne.has_value());
    ASSERT_FALSE(second.ok()) << "two writers hold the list at once";
    EXPECT_EQ(second.error().kind, lists::ErrorKind::Locked);
}

TEST(ListWriter, AListReachedThroughALinkIsReplacedWhereItLies) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "condivise");
    const auto real = folder / "condivise" / "quiz.dom";
    ASSERT_TRUE(lists::storePlainBytesAsList("", real, kKey).ok());
    writeFile(folder / "condivise" / ".quiz.dom.brivo-tmp.k1lled", "left by a killed writer");
    const auto link = folder / "lista.dom";
    std::filesystem::create_symlink(std::filesystem::path("condivise") / "quiz.dom", link);
    const std::string plain = "\"q\",\"a\",\"b\",\"c\",\"d\",1,1\r\n";
    ASSERT_TRUE(lists::storePlainBytesAsList(plain, link, kKey).ok());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(*lists::readListPlain(real, kKey), plain);
    EXPECT_EQ(folder.names(), (std::set<std::string>{"condivise", "lista.dom"}));
    EXPECT_FALSE(std::filesystem::exists(folder / "condivise" / ".quiz.dom.brivo-tmp.k1lled"));
}

TEST(ListWriter, AListThatDoesNotExistYetIsLockedLikeAnyOther) {
    TempFolder folder;
    const auto list = folder / "nuova.dom";
    const std::string one = "\"prima\",\"a\",\"b\",\"c\",\"d\",1,1\r\n";
    auto first = lists::ListWriter::create(list, kKey, noWait());
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(first->write(one).ok());
    auto second = lists::ListWriter::create(list, kKey, noWait());
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().kind, lists::ErrorKind::Locked);
    const auto firstDone = first->commit();
    EXPECT_TRUE(firstDone.ok()) << firstDone.error().message;
    EXPECT_EQ(*lists::readListPlain(list, kKey), one);
}

// A list that another program puts in place (by a rename, without the lock) after a writer took
// the lock and before it read the list: the lock is then on a file that is no longer the list,
// and a third writer can take the list's lock too. Of two such writers one must fail rather than
// put its list over the other's.
struct ReplacedBeforeTheRead {
    const char* name;
    bool listAtFirst; // false: the list appears only after the lock found none
    bool dedupe;      // the first writer removes duplicates rather than merging
};

void PrintTo(const ReplacedBeforeTheRead& c, std::ostream* out) {
    *out << c.name;
}

class ListReplacedBeforeTheRead : public ::testing::TestWithParam<ReplacedBeforeTheRead> {};

TEST_P(ListReplacedBeforeTheRead, NoWriteReportedAsDoneIsLost) {
    const auto& c = GetParam();
    TempFolder folder;
    const auto list = folder / "lista.dom";
    const auto record = [](const std::string& q) {
        return "\"" + q + "\",\"a\",\"b\",\"c\",\"d\",1,1\r\n";
    };
    if (c.listAtFirst) {
        ASSERT_TRUE(lists::storePlainBytesAsList(record("vecchia"), list, kKey).ok());
    }
    ASSERT_TRUE(
        lists::storePlainBytesAsList(record("altra") + record("altra"), folder / "altra.dom", kKey)
            .ok());
    ASSERT_TRUE(lists::storePlainBytesAsList(record("mia"), folder / "mia.dom", kKey).ok());
    ASSERT_TRUE(lists::storePlainBytesAsList(record("loro"), folder / "loro.dom", kKey).ok());

    bool theirsDone = false;
    lists::ListWriteOptions options = noWait();
    options.atomic.failAt = [&](lists::AtomicStep step) {
        if (step == lists::AtomicStep::CreateTemporary) {
            std::filesystem::rename(folder / "altra.dom", list);
        }
        if (step == lists::AtomicStep::Flush) {
            // A writer that takes the lock while the first one is about to put its list in place.
            theirsDone = lists::mergeListFiles(list, folder / "loro.dom", kKey, noWait()).ok();
        }
        return false;
    };
    const bool mineDone = c.dedupe
                              ? lists::removeDuplicatesInFile(list, kKey, options).ok()
                              : lists::mergeListFiles(list, folder / "mia.dom", kKey, options).ok();

    const std::string after = *lists::readListPlain(list, kKey);
    if (theirsDone) {
        EXPECT_NE(after.find("loro"), std::string::npos);
    }
    if (mineDone && !c.dedupe) {
        EXPECT_NE(after.find("mia"), std::string::npos);
    }
    EXPECT_TRUE(!mineDone || !theirsDone) << "two writers at once both reported done: " << after;
    EXPECT_EQ(folder.names(), (std::set<std::string>{"lista.dom", "loro.dom", "mia.dom"}));
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, ListReplacedBeforeTheRead,
    ::testing::Values(ReplacedBeforeTheRead{"MergeIntoAReplacedList", true, false},
                      ReplacedBeforeTheRead{"DedupeOfAReplacedList", true, true},
                      ReplacedBeforeTheRead{"MergeIntoAListThatAppeared", false, false},
                      ReplacedBeforeTheRead{"DedupeOfAListThatAppeared", false, true}),
    [](const auto& each) { return std::string(each.param.name); });

} // namespace
