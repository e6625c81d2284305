/*
 * Checks how the places of assets, key file and modules follow from the program's folder. Each
 * case builds a small tree under a temporary root, asks for the layout and compares the paths with
 * that root put in front. A share/brivo folder beside the program's folder is what makes a layout
 * count as installed.
 */
#include "lists/install_layout.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    // Becomes the suffix of the test's name, so it must be unique and hold no spaces or
    // punctuation.
    const char* name;
    const char* program;    // the program's folder, under the test's root
    const char* dataFolder; // made beside it, or nullptr for a build tree
    const char* assets;
    const char* keyFile;
    bool installed;
    const char* modules;
};

class InstallLayoutOf : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(InstallLayoutOf, FindsAssetsAndKeyFromTheProgramsFolder) {
    const LayoutCase& c = GetParam();
    testsupport::TempFolder root;
    std::filesystem::create_directories(root / c.program);
    // A build tree gets no data folder, so the lookup has to fall back to the program's own
    // folder.
    if (c.dataFolder) {
        std::filesystem::create_directories(root / c.dataFolder);
    }
    const auto layout = lists::InstallLayout::of(root / c.program);
    EXPECT_EQ(layout.assets, root / c.assets);
    EXPECT_EQ(layout.keyFile, root / c.keyFile);
    EXPECT_EQ(layout.installed, c.installed);
    EXPECT_EQ(layout.modules, root / c.modules);
}

// From usr/games the data is found in usr/share/brivo, but the key file lies in etc beside usr,
// not in usr/etc. From usr/local/games it stays under the prefix, in usr/local/etc.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallLayoutOf,
    ::testing::Values(LayoutCase{"BuildTree", "build/bin", nullptr, "build/bin",
                                 "build/bin/brivo.ini", false, "build/bin"},
                      LayoutCase{"GameUnderUsr", "usr/games", "usr/share/brivo", "usr/share/brivo",
                                 "etc/brivo/brivo.ini", true, "usr/" BRIVO_INSTALL_MODULE_FOLDER},
                      LayoutCase{"ToolUnderUsr", "usr/bin", "usr/share/brivo", "usr/share/brivo",
                                 "etc/brivo/brivo.ini", true, "usr/" BRIVO_INSTALL_MODULE_FOLDER},
                      LayoutCase{"OtherPrefixKeepsItsOwnEtc", "usr/local/games",
                                 "usr/local/share/brivo", "usr/local/share/brivo",
                                 "usr/local/etc/brivo/brivo.ini", true,
                                 "usr/local/" BRIVO_INSTALL_MODULE_FOLDER},
                      // A share folder of other programs does not make a build tree installed.
                      LayoutCase{"ForeignShareFolder", "build/bin", "build/share/other",
                                 "build/bin", "build/bin/brivo.ini", false, "build/bin"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
