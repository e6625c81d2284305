/*
 * Checks how list files are turned into plain working copies and how plain text is stored back as
 * a list, using real files in a temporary folder. One transformation serves both directions:
 * applied to plain text it enciphers, and applied again with the same key it gives the text back.
 * The tests therefore build lists and expected contents with one helper. They also check what is
 * left on disk after a failure.
 */
#include "lists/working_copy.h"

#include "lists/cipher.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using lists::ShortFileRule;
using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

constexpr std::string_view kKey = "QuizGateKey93MRT8bn";

// Takes its argument by value and transforms that copy in place, so the caller's plain text stays
// available for comparison. The length does not change.
std::string enciphered(std::string plain) {
    lists::cryptBytes(std::span<char>(plain.data(), plain.size()), kKey);
    return plain;
}

TEST(WorkingCopy, DeciphersAListIntoAPrivateWorkingCopy) {
    TempFolder folder;
    const std::string plain = "\"q\",a,b,c,d,1,1\r\n";
    writeFile(folder / "lista.dom", enciphered(plain));
    const auto copy = folder / std::string(lists::scratch::kGameWorkingCopy);
    // Longer than the 17 bytes that replace it, so any old bytes left at the end would show in the
    // comparison.
    writeFile(copy, "an older, longer working copy left behind");

    ASSERT_TRUE(
        lists::cryptFileToWorkingCopy(folder / "lista.dom", copy, kKey, ShortFileRule::GameReadsAll)
            .ok());
    EXPECT_EQ(readFile(copy), plain);
    struct stat st {};
    ::stat(copy.c_str(), &st);
    // Only the owner may read or write the copy, even though a file was already there. The mask
    // drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Files of 0 and 1 bytes are where the two rules differ. The editor's rule gives an empty copy for
// both, while the game's rule transforms whatever is there, so a single "x" becomes one enciphered
// byte.
TEST(WorkingCopy, ShortFilesFollowEachProgramsRule) {
    TempFolder folder;
    const auto copy = folder / "copy.tmp";
    for (const std::string& content : {std::string(), std::string("x")}) {
        writeFile(folder / "lista.dom", content);
        ASSERT_TRUE(lists::cryptFileToWorkingCopy(folder / "lista.dom", copy, kKey,
                                                  ShortFileRule::EditorTreatsAsEmpty)
                        .ok());
        EXPECT_EQ(readFile(copy), "");
        ASSERT_TRUE(lists::cryptFileToWorkingCopy(folder / "lista.dom", copy, kKey,
                                                  ShortFileRule::GameReadsAll)
                        .ok());
        EXPECT_EQ(readFile(copy), enciphered(content));
    }
}

// With one path as source and target, the content must be read before the file is emptied for
// writing, or nothing would be left to transform.
TEST(WorkingCopy, TransformsInPlaceWhenTheSourceIsTheCopy) {
    TempFolder folder;
    const auto copy = folder / "copy.tmp";
    writeFile(copy, "plain text");
    ASSERT_TRUE(
        lists::cryptFileToWorkingCopy(copy, copy, kKey, ShortFileRule::EditorTreatsAsEmpty).ok());
    EXPECT_EQ(readFile(copy), enciphered("plain text"));
}

TEST(WorkingCopy, AMissingListIsAnErrorAndLeavesNoCopy) {
    TempFolder folder;
    const auto result = lists::cryptFileToWorkingCopy(folder / "assente.dom", folder / "copy.tmp",
                                                      kKey, ShortFileRule::GameReadsAll);
    EXPECT_FALSE(result.ok());
    // Neither an empty copy nor a temporary file may remain.
    EXPECT_TRUE(folder.names().empty());
}

TEST(StorePlainAsList, ReplacesTheListWithTheEncipheredPlainOfTheSameLength) {
    TempFolder folder;
    const std::string plain = "\"q\",a,b,c,d,1,1\r\n\"r\",a,b,c,d,2,2\r\n";
    writeFile(folder / "plain.tmp", plain);
    writeFile(folder / "lista.dom", "old list");
    ASSERT_TRUE(lists::storePlainAsList(folder / "plain.tmp", folder / "lista.dom", kKey).ok());
    EXPECT_EQ(readFile(folder / "lista.dom"), enciphered(plain));
    EXPECT_EQ(readFile(folder / "lista.dom").size(), plain.size());
    auto back = lists::readListPlain(folder / "lista.dom", kKey);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, plain);
}

// The plain file must prove readable before the list is touched; otherwise a failed save would
// cost the user the old list.
TEST(StorePlainAsList, AMissingPlainFileLeavesTheListAlone) {
    TempFolder folder;
    writeFile(folder / "lista.dom", "old list");
    EXPECT_FALSE(lists::storePlainAsList(folder / "absent.tmp", folder / "lista.dom", kKey).ok());
    EXPECT_EQ(readFile(folder / "lista.dom"), "old list");
}

// A wrong key is not an error at this level: reading succeeds and gives bytes of the right length
// but the wrong content. A caller can notice it only from the text itself.
TEST(StorePlainAsList, AListMadeWithAnotherKeyReadsAsNoise) {
    TempFolder folder;
    const std::string plain = "\"q\",a,b,c,d,1,1\r\n";
    ASSERT_TRUE(lists::storePlainBytesAsList(plain, folder / "lista.dom", "another key").ok());
    auto read = lists::readListPlain(folder / "lista.dom", kKey);
    ASSERT_TRUE(read.ok());
    EXPECT_NE(*read, plain);
    EXPECT_EQ(read->size(), plain.size());
}

} // namespace
