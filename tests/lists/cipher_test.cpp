/*
 * Checks the RC4 keystream behind cryptBytes against known vectors, then its keying rules, and
 * last that SharedKeystream gives a reader and a writer at different positions the same stream.
 * cryptBytes keeps its state between calls: a non-empty key restarts it and an empty one carries
 * on from the last call, so the order of calls within a test matters.
 */
#include "lists/cipher.h"
#include "lists/shared_keystream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
        out.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(k, 2)), nullptr, 16)));
    }
    return out;
}

std::string keyOf(std::string_view hex) {
    const auto bytes = bytesOf(hex);
    return {bytes.begin(), bytes.end()};
}

// RC4 XORs its stream into the data, so zeros come back as the stream itself. The call also moves
// the state that a later empty-key call continues from.
std::vector<std::uint8_t> keystream(std::string_view key, std::size_t length) {
    std::vector<std::uint8_t> data(length, 0);
    lists::cryptBytes(data, key);
    return data;
}

struct Vector {
    const char* key; // hex
    std::size_t offset;
    const char* stream; // hex
};

class CipherTest : public ::testing::TestWithParam<Vector> {};

// RFC 6229: keystream bytes at the given offset for a fresh key.
TEST_P(CipherTest, KeystreamMatchesThePublishedVector) {
    const Vector& v = GetParam();
    const auto expected = bytesOf(v.stream);
    // An offset is reached only by generating from the start: for offset 16 with 16 expected
    // bytes, 32 are made and the first 16 skipped.
    const auto stream = keystream(keyOf(v.key), v.offset + expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(stream.begin() + static_cast<long>(v.offset), stream.end()),
              expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc6229, CipherTest,
    ::testing::Values(Vector{"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
                      Vector{"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
                      Vector{"0102030405060708090a0b0c0d0e0f10", 0,
                             "9ac7cc9a609d1ef7b2932899cde41b97"}));

TEST(CipherRules, TheSameCallEnciphersAndDeciphers) {
    const std::string plain =
        "\"Quale pianeta?\",\"Venere\",\"Marte\",\"Giove\",\"Saturno\",2,3\r\n";
    std::string data = plain;
    lists::cryptBytes(std::span<char>(data.data(), data.size()), "QuizGateKey93MRT8bn");
    EXPECT_NE(data, plain);
    EXPECT_EQ(data.size(), plain.size());
    // Giving the key again restarts the stream, so the same bytes are XORed twice and cancel out;
    // an empty key would continue past them.
    lists::cryptBytes(std::span<char>(data.data(), data.size()), "QuizGateKey93MRT8bn");
    EXPECT_EQ(data, plain);
}

TEST(CipherRules, KnownTextVectors) {
    std::string text = "Plaintext";
    lists::cryptBytes(std::span<char>(text.data(), text.size()), "Key");
    EXPECT_EQ(std::vector<std::uint8_t>(text.begin(), text.end()), bytesOf("bbf316e8d940af0ad3"));
}

TEST(CipherRules, EmptyKeyContinuesTheKeystream) {
    const auto whole = keystream("Wiki", 20);
    // 7 + 13 bytes make the 20 of whole, so the second call must resume at byte 7 rather than
    // restart.
    std::vector<std::uint8_t> first(7, 0), second(13, 0);
    lists::cryptBytes(first, "Wiki");
    lists::cryptBytes(second, "");
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(first, whole);
}

TEST(CipherRules, EmptyArrayStillRekeys) {
    const auto fresh = keystream("Wiki", 8);
    keystream("other key", 100); // leaves the state elsewhere
    std::vector<std::uint8_t> none;
    // Nothing to encipher, yet the key must take effect: otherwise the empty-key call below would
    // continue "other key" from byte 100.
    lists::cryptBytes(none, "Wiki");
    EXPECT_TRUE(none.empty());
    std::vector<std::uint8_t> next(8, 0);
    lists::cryptBytes(next, "");
    EXPECT_EQ(next, fresh);
}

// RC4 key setup reads the key cyclically over 256 steps, so one byte sets up the same state as a
// run of it.
TEST(CipherRules, OneCharacterKeyIsThatCharacterRepeated) {
    EXPECT_EQ(keystream("A", 64), keystream(std::string(256, 'A'), 64));
    EXPECT_EQ(keystream("A", 64), keystream("AAAAA", 64));
}

TEST(CipherRules, OnlyTheFirst256KeyBytesCount) {
    std::string key;
    for (int k = 0; k < 300; ++k) {
        key.push_back(static_cast<char>('a' + k % 23));
    }
    EXPECT_EQ(keystream(key, 1024), keystream(key.substr(0, 256), 1024));
    // With 255 bytes the last setup step wraps round to key[0], 'a', instead of taking key[255],
    // 'c' (255 % 23 = 2).
    EXPECT_NE(keystream(key, 1024), keystream(key.substr(0, 255), 1024));
}

} // namespace

// The writing of a list rewritten in place may fall far behind its reading (a list that loses
// most of its records): the keystream it gets must still be the list's, however far behind.
TEST(SharedKeystream, GivesTheListsKeystreamToAWriterFarBehindTheReader) {
    const std::string key = "chiave";
    constexpr std::size_t kLength =
        (lists::SharedKeystream::kMaxKept + 20) * lists::SharedKeystream::kChunk;
    std::vector<std::uint8_t> expected(kLength, 0);
    lists::Rc4(key).apply(expected.data(), expected.size());

    lists::SharedKeystream shared(key);
    std::vector<char> read(kLength, 0);
    std::vector<char> written;
    std::uint64_t writeAt = 0;
    constexpr std::size_t kPiece = 100'000; // not a multiple of a chunk
    for (std::uint64_t readAt = 0; readAt < kLength; readAt += kPiece) {
        const std::size_t n = std::min<std::size_t>(kPiece, kLength - readAt);
        shared.apply(readAt, read.data() + readAt, n);
        // The writer keeps one byte in a hundred.
        if (readAt % (10 * kPiece) == 0 || readAt + n == kLength) {
            // 14285 bytes for every ten pieces read. The last read triggers a write too, so the
            // writer still asks for early bytes once the reader has finished.
            std::vector<char> piece(kPiece / 7, 0);
            shared.apply(writeAt, piece.data(), piece.size());
            written.insert(written.end(), piece.begin(), piece.end());
            writeAt += piece.size();
            shared.release(writeAt);
        }
    }
    EXPECT_TRUE(std::equal(read.begin(), read.end(), expected.begin(), [](char a, std::uint8_t b) {
        return static_cast<std::uint8_t>(a) == b;
    }));
    // std::equal takes its length from written, so a longer one would run past the end of
    // expected.
    ASSERT_LE(written.size(), kLength);
    EXPECT_TRUE(
        std::equal(written.begin(), written.end(), expected.begin(),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
}
