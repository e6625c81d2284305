/*
 * Checks that replacing a file either leaves the old bytes or puts the complete new content in
 * place, with no temporary left in the folder. The failAt hook is asked about a step and breaks it
 * by returning true, so a stage can fail without a real disk fault. Further tests cover scratch
 * files, whose lifetime follows their owner, and the errors of reading a whole file.
 */
#include "lists/file_io.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using lists::AtomicStep;
using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;

mode_t modeOf(const std::filesystem::path& path) {
    // Zeroed first, so a failed stat gives mode 0, which matches none of the modes expected below.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

class AtomicWriteFailure : public ::testing::TestWithParam<AtomicStep> {};

TEST_P(AtomicWriteFailure, LeavesTheOldFileByteForByteAndNoTemporary) {
    TempFolder folder;
    const auto target = folder / "lista.dom";
    // The length is given because of the embedded NUL: 3 + 1 + 7 = 11 bytes. Without it the string
    // would end after "old" and the test could not see a cut at the NUL.
    writeFile(target, std::string("old\0content", 11));
    lists::AtomicWriteOptions options;
    options.failAt = [](AtomicStep step) { return step == GetParam(); };

    const auto result = lists::writeFileAtomically(target, "the new content", options);

    EXPECT_FALSE(result.ok());
    EXPECT_EQ(readFile(target), std::string("old\0content", 11));
    EXPECT_EQ(folder.names(), std::set<std::string>{"lista.dom"});
}

INSTANTIATE_TEST_SUITE_P(EachStepBeforeTheRename, AtomicWriteFailure,
                         ::testing::Values(AtomicStep::CreateTemporary, AtomicStep::Write,
                                           AtomicStep::Flush, AtomicStep::Close,
                                           AtomicStep::Rename));

TEST(AtomicWrite, AFailedFolderFlushIsReportedWithTheNewContentInPlace) {
    TempFolder folder;
    const auto target = folder / "lista.dom";
    writeFile(target, "old");
    lists::AtomicWriteOptions options;
    // The folder is flushed after the rename, so a failure here comes too late to keep the old
    // file: the result is an error although the target already reads "new".
    options.failAt = [](AtomicStep step) { return step == AtomicStep::FlushFolder; };
    const auto result = lists::writeFileAtomically(target, "new", options);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().message.find("was written"), std::string::npos);
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(folder.names(), std::set<std::string>{"lista.dom"});
}

TEST(AtomicWrite, ReplacesKeepingTheModeOrCreates) {
    TempFolder folder;
    const auto target = folder / "lista.dom";
    writeFile(target, "old");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(lists::writeFileAtomically(target, "new").ok());
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(modeOf(target), 0640u);

    const auto fresh = folder / "nuova.dom";
    ASSERT_TRUE(lists::writeFileAtomically(fresh, "").ok());
    EXPECT_EQ(readFile(fresh), "");
}

TEST(AtomicWrite, RefusesAFolderOrAMissingFolder) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "sub");
    EXPECT_FALSE(lists::writeFileAtomically(folder / "sub", "x").ok());
    EXPECT_FALSE(lists::writeFileAtomically(folder / "missing" / "a.dom", "x").ok());
    // Neither refusal may leave a temporary behind or create the missing folder.
    EXPECT_EQ(folder.names(), std::set<std::string>{"sub"});
}

TEST(ScratchFiles, StartEmptyPrivateAndVanishWithTheirOwner) {
    TempFolder folder;
    const auto path = folder / "78978.tmp";
    writeFile(path, "leftover of an interrupted run");
    ::chmod(path.c_str(), 0666);
    {
        auto scratch = lists::ScratchFile::create(path);
        ASSERT_TRUE(scratch.ok());
        EXPECT_EQ(readFile(path), "");
        EXPECT_EQ(modeOf(path), 0600u);
        // Ownership passes to the new object. The file must survive the move itself and go when
        // the block ends, which the two existence checks tell apart.
        lists::ScratchFile moved = std::move(scratch).value();
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ReadWholeFile, ReportsWhatAndWhere) {
    TempFolder folder;
    const auto missing = lists::readWholeFile(folder / "assente.dom");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("assente.dom"), std::string::npos);
    EXPECT_FALSE(lists::readWholeFile(folder.path()).ok());
}

} // namespace
