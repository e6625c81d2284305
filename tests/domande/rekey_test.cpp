#include "tools/domande/commands.h"

#include "lists/working_copy.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

constexpr std::string_view kOld = "QuizGateKey93MRT8bn";
constexpr std::string_view kNew = "NuovaChiave-42";
const std::string kPlain =
    "\"Capitale d'Italia?\",\"Roma\",\"Milano\",\"Napoli\",\"Torino\",1,1\r\n"
    "\"Quanti sono i colli di Roma?\",\"7\",\"5\",\"9\",\"3\",1,2\r\n";

// The administrator's two key files: the old one kept aside, and brivo.ini with the new key.
class Rekey : public ::testing::Test {
protected:
    Rekey() {
        writeFile(folder / "old.ini", "[General]\nListCipherKey=" + std::string(kOld) + "\n");
        writeFile(folder / "brivo.ini", "[General]\nListCipherKey=" + std::string(kNew) + "\n");
    }
    struct Outcome {
        int status;
        std::string out, err;
    };
    Outcome run(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int status = domande::run(args, {out, err, folder / "brivo.ini"});
        return {status, out.str(), err.str()};
    }
    std::string path(std::string_view name) const { return (folder / name).string(); }
    void makeList(std::string_view name, std::string_view key, const std::string& plain = kPlain) {
        ASSERT_TRUE(lists::storePlainBytesAsList(plain, folder / name, key).ok());
    }
    std::string plainUnder(std::string_view name, std::string_view key) {
        auto plain = lists::readListPlain(folder / name, key);
        return plain ? *plain : "<unreadable>";
    }

    testsupport::TempFolder folder;
};

TEST_F(Rekey, EnciphersEachListUnderTheNewKeyWithTheSameQuestions) {
    makeList("uno.dom", kOld);
    makeList("due.dom", kOld, kPlain + kPlain);
    makeList("vuota.dom", kOld, "");
    const auto done = run(
        {"rekey", "--from", path("old.ini"), path("uno.dom"), path("due.dom"), path("vuota.dom")});
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(plainUnder("uno.dom", kNew), kPlain);
    EXPECT_EQ(plainUnder("due.dom", kNew), kPlain + kPlain);
    EXPECT_EQ(plainUnder("vuota.dom", kNew), "");
    EXPECT_NE(done.out.find("rekeyed " + path("due.dom")), std::string::npos);
    // The tool reads them under the new key from now on.
    EXPECT_EQ(run({"check", path("uno.dom")}).status, 1); // levels 3 to 15 are missing
    EXPECT_EQ(run({"export", path("uno.dom")}).status, 0);
}

// Run twice, or on a list of another key, it would encipher noise: such a list is named and
// left byte for byte, and the other lists of the command are still rekeyed.
TEST_F(Rekey, AListThatDoesNotReadUnderTheOldKeyIsLeftAsItIs) {
    makeList("nuova.dom", kNew);
    makeList("altra.dom", "UnaTerzaChiave");
    makeList("rotta.dom", kOld, kPlain + "\"unterminated");
    makeList("vecchia.dom", kOld);
    std::map<std::string, std::string> before;
    for (const char* name : {"nuova.dom", "altra.dom", "rotta.dom"}) {
        before[name] = readFile(folder / name);
    }
    const auto done = run({"rekey", "--from", path("old.ini"), path("nuova.dom"), path("altra.dom"),
                           path("rotta.dom"), path("vecchia.dom"), path("assente.dom")});
    EXPECT_EQ(done.status, 2);
    for (const auto& [name, bytes] : before) {
        EXPECT_EQ(readFile(folder / name), bytes) << name;
        EXPECT_NE(done.err.find(path(name) + ": "), std::string::npos) << done.err;
    }
    EXPECT_NE(done.err.find(path("assente.dom") + ": "), std::string::npos) << done.err;
    EXPECT_EQ(plainUnder("vecchia.dom", kNew), kPlain);
    EXPECT_EQ(folder.names(), (std::set<std::string>{"old.ini", "brivo.ini", "nuova.dom",
                                                     "altra.dom", "rotta.dom", "vecchia.dom"}));
}

TEST_F(Rekey, TheCommandLineAndTheKeysAreChecked) {
    makeList("uno.dom", kOld);
    const std::string before = readFile(folder / "uno.dom");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"rekey", path("uno.dom")},
          {"rekey", "--from", path("old.ini")},
          {"rekey", "--from", path("missing.ini"), path("uno.dom")},
          // The same key twice: brivo.ini was not changed yet.
          {"rekey", "--from", path("brivo.ini"), path("uno.dom")},
          {"--config", path("old.ini"), "rekey", "--from", path("old.ini"), path("uno.dom")}}) {
        const auto refused = run(args);
        EXPECT_EQ(refused.status, 2) << args.back();
        EXPECT_FALSE(refused.err.empty());
    }
    EXPECT_EQ(readFile(folder / "uno.dom"), before);
    EXPECT_EQ(run({"rekey", "--help"}).status, 0);
    EXPECT_NE(run({"--help"}).out.find("rekey --from OLD.ini"), std::string::npos);
}

// After a key change the shipped default list is still read under the key it was shipped with,
// so it can be merged into a list of one's own, which keeps the new key.
TEST(DefaultListAfterAKeyChange, MergesIntoAListOfTheNewKey) {
    const std::filesystem::path shipped = std::filesystem::path(BRIVO_BIN_DIR) / "domande.dom";
    testsupport::TempFolder folder;
    writeFile(folder / "brivo.ini", "[General]\nListCipherKey=" + std::string(kNew) + "\n");
    ASSERT_TRUE(lists::storePlainBytesAsList(kPlain, folder / "mia.dom", kNew).ok());
    const std::string before = readFile(shipped);
    std::ostringstream out, err;
    const int status = domande::run({"merge", (folder / "mia.dom").string(), shipped.string()},
                                    {out, err, folder / "brivo.ini"});
    ASSERT_EQ(status, 0) << err.str();
    const auto merged = lists::readListPlain(folder / "mia.dom", kNew);
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(merged->substr(0, kPlain.size()), kPlain);
    EXPECT_GT(merged->size(), kPlain.size() + 300 * 40);
    EXPECT_EQ(readFile(shipped), before);
}

} // namespace
