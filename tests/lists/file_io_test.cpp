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
                                           AtomicStep::Flush, AtomicStep::Close, AtomicStep::Check,
                                           AtomicStep::Rename));

TEST(AtomicWrite, AFailedFolderFlushIsReportedWithTheNewContentInPlace) {
    TempFolder folder;
    const auto target = folder / "lista.dom";
    writeFile(target, "old");
    lists::AtomicWriteOptions options;
    options.failAt = [](AtomicStep step) { return step == AtomicStep::FlushFolder; };
    const auto result = lists::writeFileAtomically(target, "new", options);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, lists::ErrorKind::NotDurable);
    EXPECT_NE(result.error().message.find("was written, but the disk may not have kept it"),
              std::string::npos);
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

// A list in a class's shared folder keeps the group its teachers share, whoever rewrites it.
TEST(AtomicWrite, AReplacedFileKeepsItsGroupAndANewOneTheUmaskAtStart) {
    TempFolder folder;
    const auto target = folder / "lista.dom";
    writeFile(target, "old");
    ::chmod(target.c_str(), 0660);
    const gid_t other = 65534;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(target.c_str(), 65534, other), 0);
    }
    struct stat before {};
    ::stat(target.c_str(), &before);
    ASSERT_TRUE(lists::writeFileAtomically(target, "new").ok());
    struct stat after {};
    ::stat(target.c_str(), &after);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_uid, before.st_uid); // we may give the owner back only as root
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    // A new file: 0644 less the umask the program started with, never changed meanwhile.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const auto fresh = folder / "nuova.dom";
    ASSERT_TRUE(lists::writeFileAtomically(fresh, "").ok());
    EXPECT_EQ(modeOf(fresh), 0644u & ~mask);
}

// The rename needs only the folder's rights: a list its owner made read-only is refused, and
// replaced only when the caller says so, keeping its mode.
TEST(AtomicWrite, AReadOnlyFileIsRefusedUnlessTheCallerSaysSo) {
    TempFolder folder;
    const auto target = folder / "lista.dom";
    writeFile(target, "old");
    ::chmod(target.c_str(), 0444);
    const auto refused = lists::writeFileAtomically(target, "new");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, lists::ErrorKind::ReadOnly);
    EXPECT_NE(refused.error().message.find("read-only (mode 0444)"), std::string::npos)
        << refused.error().message;
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(folder.names(), std::set<std::string>{"lista.dom"});
    lists::AtomicWriteOptions anyway;
    anyway.replaceReadOnly = true;
    ASSERT_TRUE(lists::writeFileAtomically(target, "new", anyway).ok());
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(modeOf(target), 0444u);

    // Made read-only while the replacement stood open: refused at the rename, its rights kept.
    ::chmod(target.c_str(), 0644);
    auto open = lists::AtomicFile::create(target, {});
    ASSERT_TRUE(open.ok());
    ASSERT_TRUE(open->write("newer").ok());
    ::chmod(target.c_str(), 0444);
    const auto late = open->commit();
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().kind, lists::ErrorKind::ReadOnly);
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(modeOf(target), 0444u);
    EXPECT_EQ(folder.names(), std::set<std::string>{"lista.dom"});
}

// Another user's link in /tmp could aim a write at any file of ours: it is not followed,
// whatever fs.protected_symlinks says. Our own link, or one in a folder of ours, is.
TEST(AtomicWrite, AnotherUsersLinkInASharedStickyFolderIsNotFollowed) {
    TempFolder folder;
    const auto shared = folder / "tmp";
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    const auto notes = folder / "appunti.txt";
    writeFile(notes, "my notes");
    const auto link = shared / "L.dom";
    std::filesystem::create_symlink(notes, link);
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0); // the other user's
        const auto refused = lists::writeFileAtomically(link, "new");
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.error().message.find("symbolic link of another user"), std::string::npos);
        EXPECT_EQ(readFile(notes), "my notes");
        ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
    }
    ASSERT_TRUE(lists::writeFileAtomically(link, "new").ok());
    EXPECT_EQ(readFile(notes), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// The same for a folder on the way: another user's link in a sticky shared folder, named as a
// folder, could send a write into any folder of ours, over a list of ours of that name.
TEST(AtomicWrite, AnotherUsersLinkToAFolderInASharedStickyFolderIsNotFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a link another user's takes root";
    }
    TempFolder folder;
    const auto shared = folder / "tmp";
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    std::filesystem::create_directory(folder / "mie");
    writeFile(folder / "mie" / "L.dom", "my list");
    const auto link = shared / "classe";
    std::filesystem::create_symlink(folder / "mie", link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    const auto refused = lists::writeFileAtomically(link / "L.dom", "new");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find(link.string() + " is a symbolic link of another user"),
              std::string::npos)
        << refused.error().message;
    EXPECT_EQ(readFile(folder / "mie" / "L.dom"), "my list");
    ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0); // one's own link is followed
    ASSERT_TRUE(lists::writeFileAtomically(link / "L.dom", "new").ok());
    EXPECT_EQ(readFile(folder / "mie" / "L.dom"), "new");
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
