#pragma once

#include "cipher.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace lists {

// The keystream of one list, made once and used at two places: where the list is read and
// where its rewritten content is written. A list rewritten in place (duplicates removed,
// another list appended) is written at positions that never run ahead of the reading, so
// the bytes the reading deciphered with are kept until the writing has enciphered with them,
// and the cipher, which costs most of such an operation, runs over the list once instead of
// twice. What is kept is the stretch between the two positions (the bytes removed so far), up
// to kMaxKept: beyond it the oldest chunks go, and the writing makes their keystream again
// from the cipher state saved where the first of them began. So memory stays flat however much
// is removed, and only a list that loses more than kMaxKept pays for a second cipher pass.
class SharedKeystream {
public:
    explicit SharedKeystream(std::string_view keyBytes) : m_cipher(keyBytes) {}

    // XORs the keystream at positions [at, at + size) into `data`. `at` may be anywhere not
    // released yet; below the chunks kept, positions must not go back.
    void apply(std::uint64_t at, char* data, std::size_t size);
    // The keystream before `at` is not asked for again.
    void release(std::uint64_t at);

    static constexpr std::size_t kChunk = std::size_t{128} << 10;
    static constexpr std::size_t kMaxKept = 256; // chunks: 32 MiB

private:
    void applyBehind(std::uint64_t at, char* data, std::size_t size);

    Rc4 m_cipher;
    std::deque<std::unique_ptr<std::uint8_t[]>> m_chunks; // [m_base, m_base + size * kChunk)
    std::deque<Rc4> m_starts;                             // the cipher where each chunk begins
    std::vector<std::unique_ptr<std::uint8_t[]>> m_spare; // released, for the next ones
    std::uint64_t m_base = 0;
    // The keystream below m_base that was dropped before it was released, made again.
    std::optional<Rc4> m_behind;
    std::uint64_t m_behindAt = 0;
};

} // namespace lists
