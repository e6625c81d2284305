/*
 * Checks how lists are stored and read back on disk, with real files in a temporary folder. Plain
 * text goes in through a plain file or straight from memory, is enciphered under a key, and is
 * compared both as raw bytes and as read back through the same key. Failures must leave the
 * existing list as it was.
 */
#include "lists/working_copy.h"

#include "lists/cipher.h"
#include "lists/file_io.h"
#include "lists/file_source.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

constexpr std::string_view kKey = "QuizGateKey93MRT8bn";

// Takes its text by value because cryptBytes works in place: the caller's plain stays intact for
// later comparisons.
std::string enciphered(std::string plain) {
    lists::cryptBytes(std::span<char>(plain.data(), plain.size()), kKey);
    return plain;
}

// A list path may name a pipe or a device (a hand-edited setting, a link): reading one would
// block for ever or fill the disk, so only a regular file is read.
TEST(ListFile, OnlyARegularFileIsRead) {
    TempFolder folder;
    const auto pipe = folder / "pipe.dom";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A regression on the pipe, which has no writer, or on the endless device would hang here
    // rather than fail.
    for (const std::filesystem::path& source :
         {pipe, std::filesystem::path("/dev/zero"), folder.path()}) {
        EXPECT_FALSE(lists::FileSource::openList(source, kKey).ok()) << source;
        EXPECT_FALSE(lists::readWholeFile(source).ok()) << source;
    }
}

TEST(StorePlainAsList, ReplacesTheListWithTheEncipheredPlainOfTheSameLength) {
    TempFolder folder;
    const std::string plain = "\"q\",a,b,c,d,1,1\r\n\"r\",a,b,c,d,2,2\r\n";
    writeFile(folder / "plain.tmp", plain);
    writeFile(folder / "lista.dom", "old list");
    ASSERT_TRUE(lists::storePlainAsList(folder / "plain.tmp", folder / "lista.dom", kKey).ok());
    // Comparing raw bytes catches a store and a read that both skip the cipher, which the round
    // trip below would pass. The 34 bytes replace all 8 of "old list".
    EXPECT_EQ(readFile(folder / "lista.dom"), enciphered(plain));
    EXPECT_EQ(readFile(folder / "lista.dom").size(), plain.size());
    auto back = lists::readListPlain(folder / "lista.dom", kKey);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, plain);
}

TEST(StorePlainAsList, AMissingPlainFileLeavesTheListAlone) {
    TempFolder folder;
    writeFile(folder / "lista.dom", "old list");
    EXPECT_FALSE(lists::storePlainAsList(folder / "absent.tmp", folder / "lista.dom", kKey).ok());
    EXPECT_EQ(readFile(folder / "lista.dom"), "old list");
}

TEST(StorePlainAsList, AListMadeWithAnotherKeyReadsAsNoise) {
    TempFolder folder;
    const std::string plain = "\"q\",a,b,c,d,1,1\r\n";
    ASSERT_TRUE(lists::storePlainBytesAsList(plain, folder / "lista.dom", "another key").ok());
    auto read = lists::readListPlain(folder / "lista.dom", kKey);
    // A wrong key is no error: the read succeeds with 17 other bytes, so success says nothing
    // about the key.
    ASSERT_TRUE(read.ok());
    EXPECT_NE(*read, plain);
    EXPECT_EQ(read->size(), plain.size());
}

} // namespace
