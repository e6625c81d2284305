#include "lists/writing_marker.h"

#include "lists/list_lock.h"
#include "lists/list_writer.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using lists::WriterIdentity;
using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

// The number of a process that has just ended.
std::int64_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(WriterIdentity, AHolderHasEndedOnlyWhenItIsProvable) {
    const WriterIdentity self = WriterIdentity::ofThisProcess();
    ASSERT_FALSE(self.boot.empty()) << "this machine has /proc";
    ASSERT_FALSE(self.started.empty());
    const std::filesystem::path noProc = "/nonexistent-proc";
    const WriterIdentity selfWithoutProc = WriterIdentity::ofThisProcess(noProc);
    EXPECT_TRUE(selfWithoutProc.boot.empty());

    const auto with = [&](auto change) {
        WriterIdentity holder = self;
        change(holder);
        return holder;
    };
    const auto ended = endedProcess();
    struct Case {
        const char* what;
        WriterIdentity holder;
        bool withProc;
        bool withoutProc;
    };
    const Case cases[] = {
        {"a live holder", self, false, false},
        {"an ended process", with([&](auto& h) { h.process = ended; }), true, true},
        {"a live process of the ended holder's number (pid reuse)",
         with([](auto& h) { h.started = "1"; }), true, false},
        {"an ended process on another host",
         with([&](auto& h) { h.process = ended, h.host = "altro-pc"; }), false, false},
        {"another boot of this machine", with([](auto& h) { h.boot = "another-boot"; }), true,
         false},
        {"another boot of a machine of the same name",
         with([](auto& h) { h.boot = "another-boot", h.machine.clear(); }), false, false},
        {"an ended process on another machine of the same name",
         with([&](auto& h) { h.process = ended, h.machine = "another-machine"; }), false, false},
        {"no process named", with([](auto& h) { h.process = 0; }), false, false},
        {"an ended process of another process namespace (a sandbox)",
         with([&](auto& h) { h.process = ended, h.processes = "pid:[1]"; }), false, true},
        {"another boot of this machine, in another process namespace",
         with([](auto& h) { h.boot = "another-boot", h.processes = "pid:[1]"; }), true, false},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(lists::hasEnded(each.holder, self), each.withProc) << each.what;
        EXPECT_EQ(lists::hasEnded(each.holder, selfWithoutProc, noProc), each.withoutProc)
            << each.what << ", without /proc";
    }
    // A marker written without /proc: a live process of its number is the holder.
    EXPECT_FALSE(lists::hasEnded(selfWithoutProc, self));
}

TEST(WriterIdentity, ReadsBackWhatItWritesAndNothingElse) {
    const WriterIdentity self = WriterIdentity::ofThisProcess();
    const auto back = WriterIdentity::parse(self.text());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->text(), self.text());
    EXPECT_EQ(back->shown, self.shown);
    // Other machines read markers in a shared folder: the machine's own id is not among them.
    if (const std::string id = testsupport::readFile("/etc/machine-id"); id.size() > 8) {
        EXPECT_EQ(self.text().find(id.substr(0, 8)), std::string::npos);
        EXPECT_FALSE(self.machine.empty());
    }
    // A marker being written (cut anywhere), noise, a process that is not a number.
    const std::string text = self.text();
    for (std::size_t cut = 0; cut + 1 < text.size(); cut += 7) {
        EXPECT_FALSE(WriterIdentity::parse(text.substr(0, cut))) << cut;
    }
    EXPECT_FALSE(WriterIdentity::parse("# Liste\n\nnot a marker\n"));
    // A holder's name is shown on a terminal: a planted one carries no escape sequence.
    const auto planted =
        WriterIdentity::parse("\x1b]0;x\x07\r@h, process 1\nhost h\nprocess 1\nstarted 1\n");
    ASSERT_TRUE(planted.has_value());
    EXPECT_EQ(planted->shown, " ]0;x  @h, process 1");
    EXPECT_FALSE(WriterIdentity::parse("u@h, process x\nhost h\nprocess x\nstarted 1\n"));
}

// A marker of a list; `change` makes it another writer's.
template <class Change> void plantMarker(const std::filesystem::path& list, Change change) {
    WriterIdentity holder = WriterIdentity::ofThisProcess();
    change(holder);
    writeFile(lists::WritingMarker::of(list), holder.text());
}

TEST(WritingMarker, AnEndedWritersMarkerIsTakenOverAndAnotherHostsIsNeverBroken) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "old");
    const auto marker = lists::WritingMarker::of(list);

    const auto ended = endedProcess();
    plantMarker(list, [&](auto& h) { h.process = ended, h.shown = "maestra@pc, process 7"; });
    {
        auto lock = lists::ListLock::acquire(list, {0ms, {}});
        ASSERT_TRUE(lock.ok()) << lock.error().message;
        EXPECT_TRUE(lock->stillHeld());
        EXPECT_EQ(WriterIdentity::parse(readFile(marker))->shown,
                  WriterIdentity::ofThisProcess().shown);
    }
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a writer leaves no marker";
    EXPECT_EQ(folder.names(), std::set<std::string>{"lista.dom"});

    // A taker killed after it removed the marker it broke leaves its breaker: the next writer,
    // who finds no marker to break, removes it all the same.
    {
        WriterIdentity taker = WriterIdentity::ofThisProcess();
        taker.process = ended;
        writeFile(marker.string() + ".breaking", taker.text());
        auto lock = lists::ListLock::acquire(list, {0ms, {}});
        ASSERT_TRUE(lock.ok()) << lock.error().message;
    }
    EXPECT_EQ(folder.names(), std::set<std::string>{"lista.dom"});

    // Another host's writer, or a marker that does not say who (being written, or noise): the
    // wait ends naming the holder and the file to remove, which stays as it is.
    for (const std::string& planted :
         {std::string("maestro@altro-pc, process 9\nhost altro-pc\nprocess 9\nstarted 5\n"),
          std::string("")}) {
        writeFile(marker, planted);
        const auto refused = lists::ListLock::acquire(list, {60ms, {}});
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, lists::ErrorKind::Locked);
        EXPECT_EQ(refused.error().owner, planted.empty() ? "" : "maestro@altro-pc, process 9");
        EXPECT_NE(refused.error().message.find("another program is writing it"), std::string::npos);
        EXPECT_NE(refused.error().message.find(", or, if no program is writing it, remove " +
                                               marker.string()),
                  std::string::npos)
            << refused.error().message;
        EXPECT_EQ(readFile(marker), planted);
        EXPECT_EQ(readFile(list), "old");
    }
}

// A writer that holds the lock and waits for a marker (another host's) is the one those who wait
// for the lock must name, not whoever held the lock before it and has long ended.
TEST(WritingMarker, TheLockNamesItsHolderWhileItWaitsForTheMarker) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "old");
    writeFile(lists::ListLock::lockFileOf(list), "finito@pc, process 1\n");
    plantMarker(list, [](auto& h) { h.host = "altro-pc"; });
    std::atomic<bool> waiting{false};
    std::thread first([&] {
        const auto refused = lists::ListLock::acquire(list, {1s, [&] { waiting = true; }});
        EXPECT_FALSE(refused.ok());
    });
    while (!waiting) {
        std::this_thread::yield();
    }
    const auto second = lists::ListLock::acquire(list, {0ms, {}});
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().owner, WriterIdentity::ofThisProcess().shown);
    first.join();
}

// A list shared with a group: whoever of the group finds a writer's marker must be able to read
// it, to judge whether its holder has ended, whatever umask the writer had; else a crash of one
// teacher would keep the others out until someone removes the marker by hand.
TEST(WritingMarker, IsReadableByTheListsGroupWhateverTheUmask) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "old");
    const gid_t group = 4321;
    ASSERT_EQ(::chown(list.c_str(), static_cast<uid_t>(-1), group), 0);
    ASSERT_EQ(::chmod(list.c_str(), 0660), 0);
    const mode_t before = ::umask(077);
    std::string holder;
    auto taken = lists::WritingMarker::tryTake(list, list, holder);
    ::umask(before);
    ASSERT_TRUE(taken.ok() && *taken);
    struct stat st {};
    ASSERT_EQ(::lstat(lists::WritingMarker::of(list).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u); // read by the group, written by its maker alone
    EXPECT_EQ(st.st_gid, group);
}

// A writer killed between making its marker and writing who it is would leave a marker that
// names no one, which no writer can ever judge: every later write would wait and be refused until
// someone removed it by hand. So a marker is never seen, even for a moment, without its holder.
TEST(WritingMarker, IsNeverSeenWithoutItsHolder) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "old");
    const auto marker = lists::WritingMarker::of(list);
    const int probe = ::open(folder.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0) {
        GTEST_SKIP() << "this filesystem makes no unnamed files: a marker is written once made";
    }
    ::close(probe);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int round = 0; round < 5000; ++round) {
            std::string holder;
            auto taken = lists::WritingMarker::tryTake(list, list, holder);
            ASSERT_TRUE(taken.ok() && *taken);
        }
        done = true;
    });
    int seen = 0;
    int namingNoOne = 0;
    while (!done) {
        const int fd = ::open(marker.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        char text[1024];
        const ssize_t n = ::read(fd, text, sizeof text);
        ::close(fd);
        ++seen;
        namingNoOne +=
            !WriterIdentity::parse(std::string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0));
    }
    writer.join();
    EXPECT_GT(seen, 0);
    EXPECT_EQ(namingNoOne, 0) << "of " << seen << " looks";
}

// Where no lock excludes anyone, every writer that finds an ended writer's marker tries to
// take it over at the same moment: exactly one may, and no one removes the marker it made.
TEST(WritingMarker, OfSeveralTakersOfAnEndedWritersMarkerOnlyOneGoesOn) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    const auto ended = endedProcess();
    for (int round = 0; round < 200; ++round) {
        plantMarker(list, [&](auto& h) { h.process = ended; });
        constexpr int kTakers = 6;
        std::atomic<int> ready{0};
        std::atomic<int> taken{0};
        std::atomic<int> stillHeldAtTheEnd{0};
        std::vector<std::optional<lists::WritingMarker>> markers(kTakers);
        std::vector<std::thread> takers;
        for (int k = 0; k < kTakers; ++k) {
            takers.emplace_back([&, k] {
                ++ready;
                while (ready < kTakers) {
                }
                std::string holder;
                auto tried = lists::WritingMarker::tryTake(list, list, holder);
                ASSERT_TRUE(tried.ok()) << tried.error().message;
                if (*tried) {
                    ++taken;
                    markers[k].emplace(std::move(**tried));
                }
            });
        }
        for (auto& taker : takers) {
            taker.join();
        }
        for (const auto& marker : markers) {
            stillHeldAtTheEnd += marker && marker->stillHeld();
        }
        ASSERT_EQ(taken, 1) << "round " << round;
        ASSERT_EQ(stillHeldAtTheEnd, 1) << "round " << round;
        markers.clear();
        ASSERT_EQ(folder.names(), std::set<std::string>{}) << "round " << round;
    }
}

// A marker removed during a write (by hand, or by a taker that judged wrongly) may let another
// writer in: the write then puts nothing in place, and says why.
TEST(WritingMarker, AWriteWhoseMarkerWasRemovedMeanwhileWritesNothing) {
    TempFolder folder;
    const auto list = folder / "lista.dom";
    writeFile(list, "old");
    auto options = lists::ListWriteOptions();
    options.lock.wait = 0ms;
    options.atomic.failAt = [&](lists::AtomicStep step) {
        if (step == lists::AtomicStep::Flush) {
            std::filesystem::remove(lists::WritingMarker::of(list));
        }
        return false;
    };
    auto writer = lists::ListWriter::create(list, "chiave", options);
    ASSERT_TRUE(writer.ok());
    ASSERT_TRUE(writer->write("new").ok());
    const auto committed = writer->commit();
    ASSERT_FALSE(committed.ok());
    EXPECT_EQ(committed.error().kind, lists::ErrorKind::ChangedOnDisk);
    EXPECT_NE(committed.error().message.find("another program is writing it at the same time"),
              std::string::npos)
        << committed.error().message;
    EXPECT_NE(committed.error().message.find("nothing was written"), std::string::npos);
    EXPECT_EQ(readFile(list), "old");
    EXPECT_EQ(folder.names(), std::set<std::string>{"lista.dom"});
}

// Locking a list that does not exist, and writing nothing, leaves nothing behind; a list that
// does exist keeps its lock file.
TEST(WritingMarker, ALockOfAListThatDoesNotExistLeavesNoFile) {
    TempFolder folder;
    const auto list = folder / "nuova.dom";
    ASSERT_TRUE(lists::ListLock::acquire(list).ok());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    writeFile(list, "old");
    ASSERT_TRUE(lists::ListLock::acquire(list).ok());
    EXPECT_TRUE(std::filesystem::exists(lists::ListLock::lockFileOf(list)));
    EXPECT_FALSE(std::filesystem::exists(lists::WritingMarker::of(list)));
}

} // namespace
