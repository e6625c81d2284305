/*
 * Checks the conversion between UTF-8 and Windows-1252 in both directions, and the counting of
 * characters. Bytes to text must lose nothing, while text to bytes can fail, and then the error
 * names the character and its place.
 */
#include "lists/windows1252.h"

#include <gtest/gtest.h>

namespace {

// This includes the five bytes to which Windows-1252 assigns no character: they too must come back
// unchanged.
TEST(Windows1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const auto back = lists::utf8ToWindows1252(lists::windows1252ToUtf8(all));
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, all);
}

TEST(Windows1252, MapsTheHighCharactersBothWays) {
    struct Case {
        const char* utf8;
        const char* bytes;
    };
    // The literal for "l’anno" is split because the hex escape would otherwise take in the "a"
    // that follows.
    for (const Case& c : {Case{"€", "\x80"}, Case{"“virgolette”", "\x93virgolette\x94"},
                          Case{"l’anno", "l\x92"
                                         "anno"},
                          Case{"è à ù", "\xE8 \xE0 \xF9"}, Case{"Œ…—", "\x8C\x85\x97"}}) {
        EXPECT_EQ(lists::windows1252ToUtf8(c.bytes), c.utf8);
        const auto bytes = lists::utf8ToWindows1252(c.utf8);
        ASSERT_TRUE(bytes.ok());
        EXPECT_EQ(*bytes, c.bytes);
    }
}

TEST(Windows1252, RefusesWhatItCannotHoldAndNamesIt) {
    const auto polish = lists::utf8ToWindows1252("Łódź");
    ASSERT_FALSE(polish.ok());
    EXPECT_NE(polish.error().message.find("'Ł' (U+0141) at character 1"), std::string::npos);

    const auto emoji = lists::utf8ToWindows1252("ok 😀");
    ASSERT_FALSE(emoji.ok());
    EXPECT_NE(emoji.error().message.find("U+1F600) at character 4"), std::string::npos);

    // Two sequences cut short, a byte that never occurs in UTF-8, an overlong slash and a
    // surrogate.
    for (const char* bad : {"\xC3", "\xE2\x82", "\xFF", "\xC0\xAF", "\xED\xA0\x80"}) {
        EXPECT_FALSE(lists::utf8ToWindows1252(bad).ok()) << bad;
    }
}

TEST(Windows1252, CountsCharactersNotBytes) {
    // Eight characters in 11 bytes: "é" takes two and the euro sign three.
    EXPECT_EQ(lists::utf8Length("perché €"), 8u);
}

} // namespace
