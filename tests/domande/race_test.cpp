// The list writers raced as real processes: what each writer says must be what happened to the
// list. Every row ends with every write reported as done found in the list, and every failure
// told in words that say what happened.
#include "lists/list_lock.h"
#include "lists/question_rules.h"
#include "lists/working_copy.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

constexpr std::string_view kKey = "QuizGateKey93MRT8bn";

std::string line(const std::string& question, int level) {
    return *lists::recordLine({question, {"a", "b", "c", "d"}, "1", std::to_string(level)});
}

std::string questions(const std::string& stem, int count) {
    std::string plain;
    for (int k = 0; k < count; ++k) {
        plain += line(stem + " " + std::to_string(k), k % 15 + 1);
    }
    return plain;
}

// The question texts of a list, each with how often it occurs.
std::map<std::string, int> textsOf(const std::filesystem::path& list) {
    std::map<std::string, int> texts;
    const auto plain = lists::readListPlain(list, kKey);
    if (!plain) {
        return texts;
    }
    for (std::size_t at = 0; at < plain->size();) {
        const auto end = plain->find("\r\n", at);
        const std::string record = plain->substr(at, end - at);
        ++texts[record.substr(1, record.find('"', 1) - 1)];
        at = end + 2;
    }
    return texts;
}

struct Writer {
    pid_t pid = 0;
    std::filesystem::path log;
    int status = -1;
    std::string said;
};

class ListRace : public ::testing::Test {
protected:
    ListRace() {
        writeFile(folder / "brivo.ini", "[General]\nListCipherKey=" + std::string(kKey) + "\n");
    }

    std::filesystem::path at(std::string_view name) const { return folder / name; }
    void makeList(std::string_view name, const std::string& plain) {
        ASSERT_TRUE(lists::storePlainBytesAsList(plain, at(name), kKey).ok());
    }

    // Starts `domande ARGS`, its messages into a log of its own; `preload`, when given, is a
    // shim put before it.
    Writer start(const std::vector<std::string>& args, const char* preload = nullptr) {
        const std::filesystem::path domande = std::filesystem::path(BRIVO_BIN_DIR) / "domande";
        std::vector<std::string> all = {domande.string(), "--config", at("brivo.ini").string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (!std::string_view(*e).starts_with("LD_PRELOAD=") &&
                !std::string_view(*e).starts_with("ASAN_OPTIONS=")) {
                env.emplace_back(*e);
            }
        }
        if (preload != nullptr) {
            env.push_back(std::string("LD_PRELOAD=") + preload);
            // A sanitized build wants its runtime first; the shim only stands in for locks.
            const char* asan = std::getenv("ASAN_OPTIONS");
            env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                          "verify_asan_link_order=0");
        }
        std::vector<char*> envp;
        for (auto& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        Writer writer;
        writer.log = at("writer" + std::to_string(m_started++) + ".log");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, writer.log.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        EXPECT_EQ(posix_spawn(&writer.pid, argv[0], &actions, nullptr, argv.data(), envp.data()),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        return writer;
    }
    static void finish(Writer& writer) {
        int status = 0;
        ::waitpid(writer.pid, &status, 0);
        writer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        writer.said = readFile(writer.log);
        std::filesystem::remove(writer.log);
    }
    // A failure must say what happened to the list, never a system call's view of a race.
    static void expectToldClearly(const Writer& writer) {
        const bool busy = writer.status == 2 &&
                          writer.said.find("another program is writing it") != std::string::npos;
        const bool changed =
            writer.status == 1 &&
            (writer.said.find("another program changed it meanwhile; nothing was written") !=
                 std::string::npos ||
             writer.said.find("another program is writing it at the same time") !=
                 std::string::npos);
        EXPECT_TRUE(busy || changed) << writer.status << ": " << writer.said;
        EXPECT_EQ(writer.said.find("No such file"), std::string::npos) << writer.said;
    }
    // Writers that exclude each other meet no other's write: one that fails has waited its
    // turn for too long.
    static void expectRefusedForWaiting(const Writer& writer) {
        expectToldClearly(writer);
        EXPECT_EQ(writer.status, 2) << writer.said;
    }
    // Once the writer's temporary is there, it has begun on the list: puts nuova.dom in its
    // place then, as another program would, without the lock. False when the writer was done
    // before its temporary was seen, so the round proves nothing.
    bool replaceWithoutTheLockOnceAWriterIsUnderWay(const Writer& writer) {
        if (!underWay(writer)) {
            return false;
        }
        std::filesystem::copy_file(at("nuova.dom"), at(".x"));
        std::filesystem::rename(at(".x"), at("lista.dom"));
        return true;
    }
    // Whether the writer's temporary appeared before it ended.
    bool underWay(const Writer& writer) {
        for (int spins = 0; spins < 50'000'000; ++spins) {
            for (const auto& name : folder.names()) {
                if (name.starts_with(".lista.dom.brivo-tmp.")) {
                    return true;
                }
            }
            if (::waitpid(writer.pid, nullptr, WNOHANG) != 0) {
                return false;
            }
        }
        return false;
    }
    // No temporary, and no writer's marker or what breaking one uses.
    bool leftNothingBehind() const {
        for (const auto& name : folder.names()) {
            if (name.find(".brivo-tmp.") != std::string::npos ||
                name.find(".brivo-writing") != std::string::npos) {
                return false;
            }
        }
        return true;
    }

    testsupport::TempFolder folder;

private:
    int m_started = 0;
};

// Three merges and a dedupe at once, on a filesystem whose locks work, on one whose flock
// excludes no one, and on one where no lock excludes anyone (then the writers' marker stands
// between them, and the check before the rename behind it): whichever writers report done, all
// their writes are in the list, and a writer that does not is refused only for waiting too
// long, never for meeting another's write.
class FourWriters : public ListRace, public ::testing::WithParamInterface<const char*> {};

TEST_P(FourWriters, EveryWriteReportedAsDoneIsInTheList) {
    const char* preload = GetParam();
    constexpr int kAdded = 10'000;
    for (int k = 0; k < 3; ++k) {
        makeList("aggiunte" + std::to_string(k) + ".dom",
                 questions("aggiunta " + std::to_string(k), kAdded));
    }
    const std::string base = questions("domanda", 15);
    // Without locks the marker alone excludes: more rounds.
    const int rounds =
        preload != nullptr && std::string_view(preload) == BRIVO_NO_LOCK_SHIM ? 30 : 4;
    int done = 0;
    for (int round = 0; round < rounds; ++round) {
        makeList("lista.dom", base + base); // 15 questions twice: a dedupe removes 15
        std::vector<Writer> writers;
        for (int k = 0; k < 3; ++k) {
            writers.push_back(start({"merge", at("lista.dom").string(),
                                     at("aggiunte" + std::to_string(k) + ".dom").string()},
                                    preload));
        }
        writers.push_back(start({"dedupe", at("lista.dom").string()}, preload));
        for (auto& writer : writers) {
            finish(writer);
            done += writer.status == 0;
        }
        const auto texts = textsOf(at("lista.dom"));
        for (int k = 0; k < 3; ++k) {
            const bool found = texts.contains("aggiunta " + std::to_string(k) + " 0");
            if (writers[k].status == 0) {
                EXPECT_TRUE(found) << "round " << round << ": merge " << k << " was lost";
            } else {
                EXPECT_FALSE(found);
                expectRefusedForWaiting(writers[k]);
            }
        }
        if (writers[3].status == 0) {
            EXPECT_EQ(texts.at("domanda 0"), 1) << "round " << round << ": the dedupe was lost";
        } else {
            expectRefusedForWaiting(writers[3]);
        }
        EXPECT_TRUE(leftNothingBehind());
    }
    EXPECT_GE(done, rounds);
}

INSTANTIATE_TEST_SUITE_P(Locks, FourWriters,
                         ::testing::Values(nullptr, BRIVO_FLOCK_SHIM, BRIVO_NO_LOCK_SHIM),
                         [](const auto& each) {
                             const std::string_view shim = each.param ? each.param : "";
                             return shim.empty() ? std::string("ThatWork")
                                    : shim == BRIVO_FLOCK_SHIM
                                        ? std::string("WhoseFlockExcludesNoOne")
                                        : std::string("ThatExcludeNoOne");
                         });

// A writer killed during its write leaves its marker and its temporary. The next writers on this
// host find that its holder has ended, one of them takes the marker over, and each in turn
// writes; where no lock excludes anyone, the three take it over at the same moment.
class KilledWriter : public ListRace, public ::testing::WithParamInterface<const char*> {};

TEST_P(KilledWriter, LeavesAMarkerThatTheNextWritersTakeOver) {
    const char* preload = GetParam();
    makeList("aggiunte.dom", questions("aggiunta", 200'000));
    for (int k = 0; k < 3; ++k) {
        makeList("piccola" + std::to_string(k) + ".dom",
                 questions("piccola " + std::to_string(k), 10));
    }
    int killed = 0;
    for (int round = 0; round < 3; ++round) {
        makeList("lista.dom", questions("domanda", 15));
        Writer victim =
            start({"merge", at("lista.dom").string(), at("aggiunte.dom").string()}, preload);
        if (!underWay(victim)) {
            finish(victim);
            continue;
        }
        ::kill(victim.pid, SIGKILL);
        finish(victim);
        ASSERT_EQ(victim.status, -1) << victim.said;
        ++killed;
        EXPECT_TRUE(std::filesystem::exists(at(".lista.dom.brivo-writing")));
        std::vector<Writer> writers;
        for (int k = 0; k < 3; ++k) {
            writers.push_back(start({"merge", at("lista.dom").string(),
                                     at("piccola" + std::to_string(k) + ".dom").string()},
                                    preload));
        }
        for (auto& writer : writers) {
            finish(writer);
        }
        const auto texts = textsOf(at("lista.dom"));
        EXPECT_FALSE(texts.contains("aggiunta 0"));
        for (int k = 0; k < 3; ++k) {
            // Each waits its turn: none is refused.
            EXPECT_EQ(writers[k].status, 0) << "round " << round << ": " << writers[k].said;
            EXPECT_TRUE(texts.contains("piccola " + std::to_string(k) + " 0"))
                << "round " << round << ": merge " << k << " was lost";
        }
        EXPECT_TRUE(leftNothingBehind()) << "round " << round;
    }
    EXPECT_GT(killed, 0) << "no writer was killed during its write";
}

INSTANTIATE_TEST_SUITE_P(Locks, KilledWriter, ::testing::Values(nullptr, BRIVO_NO_LOCK_SHIM),
                         [](const auto& each) {
                             return std::string(each.param ? "ThatExcludeNoOne" : "ThatWork");
                         });

// A sync tool or a file manager replaces the list by a rename, taking no lock, while a merge
// reads it: the merge must not put the list it read over the new one.
TEST_F(ListRace, AListReplacedWithoutTheLockDuringAWriteIsNotOverwritten) {
    makeList("aggiunte.dom", questions("aggiunta", 200'000));
    makeList("nuova.dom", questions("nuova", 15));
    const std::string theirs = readFile(at("nuova.dom"));
    int raced = 0;
    for (int round = 0; round < 3; ++round) {
        makeList("lista.dom", questions("vecchia", 15));
        Writer merge = start({"merge", at("lista.dom").string(), at("aggiunte.dom").string()});
        const bool replaced = replaceWithoutTheLockOnceAWriterIsUnderWay(merge);
        finish(merge);
        if (!replaced) {
            continue;
        }
        raced += merge.status != 0;
        const std::string after = readFile(at("lista.dom"));
        if (merge.status == 0) {
            // Only if the merge's rename came before ours: then ours is the list.
            EXPECT_EQ(after, theirs) << merge.said;
        } else {
            expectToldClearly(merge);
            EXPECT_EQ(after, theirs);
        }
        EXPECT_TRUE(leftNothingBehind());
    }
    EXPECT_GT(raced, 0) << "no round replaced the list while the merge was under way";
}

// The same during a rekey: the list it read is not put back enciphered afresh, and it says so as
// every writer does.
TEST_F(ListRace, AListReplacedWithoutTheLockDuringARekeyIsNotOverwritten) {
    writeFile(at("old.ini"), "[General]\nListCipherKey=LaChiaveDiPrima\n");
    ASSERT_TRUE(lists::storePlainBytesAsList(questions("vecchia", 200'000), at("vecchia.dom"),
                                             "LaChiaveDiPrima")
                    .ok());
    makeList("nuova.dom", questions("nuova", 15));
    const std::string theirs = readFile(at("nuova.dom"));
    int raced = 0;
    for (int round = 0; round < 3; ++round) {
        std::filesystem::copy_file(at("vecchia.dom"), at("lista.dom"),
                                   std::filesystem::copy_options::overwrite_existing);
        Writer rekey = start({"rekey", "--from", at("old.ini").string(), at("lista.dom").string()});
        const bool replaced = replaceWithoutTheLockOnceAWriterIsUnderWay(rekey);
        finish(rekey);
        if (!replaced) {
            continue;
        }
        raced += rekey.status != 0;
        // The temporary may appear before the rekey reads the list, which it then finds under
        // another key than the old one: refused, the list left as it is, is told clearly too.
        const bool readTheirs =
            rekey.status == 2 &&
            rekey.said.find("does not read as questions under the old key") != std::string::npos &&
            rekey.said.find("it was not changed") != std::string::npos;
        if (rekey.status != 0 && !readTheirs) {
            expectToldClearly(rekey);
        }
        EXPECT_EQ(readFile(at("lista.dom")), theirs) << rekey.said;
        EXPECT_TRUE(leftNothingBehind());
    }
    EXPECT_GT(raced, 0) << "no round replaced the list while the rekey was under way";
}

// Writers of a list that does not exist yet take the lock as any other: none takes another's
// temporary for a leftover, each one waits its turn, and the list is one whole import.
TEST_F(ListRace, ImportsIntoAListThatDoesNotExistYetAllLand) {
    std::vector<std::string> csvs;
    for (int k = 0; k < 4; ++k) {
        std::string csv = "domanda,risposta1,risposta2,risposta3,risposta4,corretta,livello\n";
        for (int q = 0; q < 20'000; ++q) {
            csv += "import " + std::to_string(k) + " " + std::to_string(q) + ",a,b,c,d,1," +
                   std::to_string(q % 15 + 1) + "\n";
        }
        csvs.push_back("in" + std::to_string(k) + ".csv");
        writeFile(at(csvs.back()), csv);
    }
    for (int round = 0; round < 3; ++round) {
        std::filesystem::remove(at("nuova.dom"));
        std::vector<Writer> writers;
        for (const auto& csv : csvs) {
            writers.push_back(start({"import", at(csv).string(), at("nuova.dom").string()}));
        }
        std::set<std::string> landed;
        for (auto& writer : writers) {
            finish(writer);
            if (writer.status == 0) {
                landed.insert(writer.said);
            } else {
                expectToldClearly(writer);
            }
        }
        const auto texts = textsOf(at("nuova.dom"));
        ASSERT_EQ(texts.size(), 20'000u) << "round " << round;
        EXPECT_TRUE(leftNothingBehind());
    }
}

} // namespace
