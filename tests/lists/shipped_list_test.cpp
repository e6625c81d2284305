#include "lists/shipped_list.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::writeFile;

// An installed layout whose default list was shipped under "Serie" while brivo.ini now holds
// "Nuova".
class ShippedListKey : public ::testing::Test {
protected:
    ShippedListKey() {
        std::filesystem::create_directories(root / "usr/games");
        std::filesystem::create_directories(data);
        writeFile(data / "domande.dom", "list");
        writeFile(data / "shipped-key.ini", "[General]\nListCipherKey=Serie\n");
        writeFile(root / "mine.dom", "list");
    }
    std::string keyFor(const std::filesystem::path& list) {
        return lists::keyForList(list, "Nuova", lists::InstallLayout::of(root / "usr/games"));
    }

    testsupport::TempFolder root;
    std::filesystem::path data = root / "usr/share/brivo";
};

TEST_F(ShippedListKey, TheDefaultListIsReadUnderTheKeyItWasShippedWith) {
    EXPECT_EQ(keyFor(data / "domande.dom"), "Serie");
    // However it is named: through a link, or with a detour in its path.
    std::filesystem::create_symlink(data / "domande.dom", root / "link.dom");
    EXPECT_EQ(keyFor(root / "link.dom"), "Serie");
    EXPECT_EQ(keyFor(root / "usr/games/../share/brivo/domande.dom"), "Serie");
}

TEST_F(ShippedListKey, EveryOtherListTakesTheConfiguredKey) {
    EXPECT_EQ(keyFor(root / "mine.dom"), "Nuova");
    EXPECT_EQ(keyFor(root / "missing.dom"), "Nuova");
    // A list of the same name elsewhere is not the shipped one.
    std::filesystem::create_directories(root / "home");
    writeFile(root / "home/domande.dom", "list");
    EXPECT_EQ(keyFor(root / "home/domande.dom"), "Nuova");
}

TEST_F(ShippedListKey, WithoutAUsableShippedKeyTheConfiguredOneIsUsed) {
    for (const char* ini : {"", "[General]\nListCipherKey=\n", "noise \x81\xff"}) {
        writeFile(data / "shipped-key.ini", ini);
        EXPECT_EQ(keyFor(data / "domande.dom"), "Nuova") << ini;
    }
    std::filesystem::remove(data / "shipped-key.ini");
    EXPECT_EQ(keyFor(data / "domande.dom"), "Nuova");
}

// The installed package's folder is the package manager's: no list in it is written, whatever
// names it, while lists elsewhere and those of a build tree are.
TEST_F(ShippedListKey, NoListInTheInstalledPackagesFolderIsWritten) {
    const auto installed = lists::InstallLayout::of(root / "usr/games");
    std::filesystem::create_symlink(data, root / "dati");
    for (const auto& list : {data / "domande.dom", data / "nuova.dom", root / "dati/domande.dom",
                             root / "usr/games/../share/brivo/domande.dom"}) {
        const auto refused = lists::checkNotInPackage(list, installed);
        ASSERT_FALSE(refused.ok()) << list;
        EXPECT_NE(refused.error().message.find("copy the list"), std::string::npos);
        EXPECT_EQ(refused.error().kind, lists::ErrorKind::InPackage);
        EXPECT_EQ(refused.error().path, list);
    }
    for (const auto& list : {root / "mine.dom", root / "usr/share/brivo-mia/domande.dom"}) {
        EXPECT_TRUE(lists::checkNotInPackage(list, installed).ok()) << list;
    }
    std::filesystem::create_directories(root / "build/bin");
    writeFile(root / "build/bin/domande.dom", "list");
    EXPECT_TRUE(lists::checkNotInPackage(root / "build/bin/domande.dom",
                                         lists::InstallLayout::of(root / "build/bin"))
                    .ok());
}

// A bind mount shows the package's folder under a path of its own: still the package's. Made
// in a mount namespace of a child's own, which takes the mount with it when it ends.
TEST_F(ShippedListKey, NoListInTheInstalledPackagesFolderIsWrittenThroughABindMount) {
    const auto installed = lists::InstallLayout::of(root / "usr/games");
    const auto mounted = root / "altrove";
    std::filesystem::create_directories(mounted);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(data.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            ::_exit(77);
        }
        const bool refused = !lists::checkNotInPackage(mounted / "domande.dom", installed).ok() &&
                             !lists::checkNotInPackage(mounted / "nuova.dom", installed).ok();
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "no mount namespace of our own here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a list under the bind mount was let through";
}

} // namespace
