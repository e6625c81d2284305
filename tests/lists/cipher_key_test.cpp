/*
 * Checks how the list cipher key is read from ini text, and which inputs are refused. Each case
 * gives either the exact key bytes or a fragment of the error, which must also name the ini file.
 */
#include "lists/cipher_key.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// A null key selects the refusal branch; only then is the error fragment read.
struct KeyCase {
    const char* name;
    const char* ini;
    const char* key;   // expected Windows-1252 bytes, or nullptr for a refusal
    const char* error; // part of the refusal
};

class CipherKeyFile : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CipherKeyFile, ReadsOrRefusesTheKey) {
    const KeyCase& c = GetParam();
    const auto key = lists::parseListCipherKey(c.ini, "brivo.ini");
    if (c.key) {
        // Stops the test here on failure, because the key may be dereferenced only after a
        // successful result.
        ASSERT_TRUE(key.ok()) << key.error().message;
        EXPECT_EQ(*key, c.key);
    } else {
        ASSERT_FALSE(key.ok());
        EXPECT_NE(key.error().message.find(c.error), std::string::npos) << key.error().message;
        EXPECT_NE(key.error().message.find("brivo.ini"), std::string::npos);
    }
}

// Plain values lose surrounding spaces while quoted ones keep them. The accent and the euro sign
// shrink from two and three UTF-8 bytes to E9 and 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, CipherKeyFile,
    ::testing::Values(
        KeyCase{"Default", "[General]\nListCipherKey=QuizGateKey93MRT8bn\n", "QuizGateKey93MRT8bn",
                ""},
        KeyCase{"NoSectionCrLfBom", "\xEF\xBB\xBFlistcipherkey = abc \r\n", "abc", ""},
        KeyCase{"Quoted", "[General]\nListCipherKey=\" spaced key \"\n", " spaced key ", ""},
        KeyCase{"AccentsBecomeOneByte", "ListCipherKey=chiavé€\n", "chiav\xE9\x80", ""},
        KeyCase{"OtherSectionIgnored", "[Altro]\nListCipherKey=x\n", nullptr, "no ListCipherKey"},
        KeyCase{"Empty", "[General]\nListCipherKey=\n", nullptr, "empty"},
        KeyCase{"NotWindows1252", "ListCipherKey=ключ\n", nullptr, "cannot be stored"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Goes through the loader, with a fresh folder in which the file was never created.
TEST(CipherKeyFile, AMissingFileIsNamed) {
    testsupport::TempFolder folder;
    const auto key = lists::loadListCipherKey(folder / "brivo.ini");
    ASSERT_FALSE(key.ok());
    EXPECT_NE(key.error().message.find("brivo.ini"), std::string::npos);
}

} // namespace
