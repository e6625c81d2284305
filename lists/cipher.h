#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace lists {

// The list cipher: RC4 with no keystream bytes dropped, no IV and no integrity check, so a list
// on disk is exactly as long as its plain text and the same call enciphers and deciphers.
//
// State: the permutation S, the indices i and j. The key is taken as bytes (Windows-1252 codes
// of its characters); K[n] = key[n mod L], so only the first 256 bytes of a key count. S is
// held as 32-bit words because byte-wide loads and stores stall the loop on x86.
//
// Every file function of the library keys a state of its own for each file, so two files read
// or written at once (a window event running during a long operation) never share a keystream.
class Rc4 {
public:
    // A state that was never keyed is all zeros: its keystream is zero, data passes unchanged.
    Rc4() = default;
    explicit Rc4(std::string_view keyBytes) { rekey(keyBytes); }

    // An empty key leaves the state as it is.
    void rekey(std::string_view keyBytes);
    void apply(std::uint8_t* data, std::size_t size);

private:
    std::array<std::uint32_t, 256> m_s{};
    std::uint32_t m_i = 0;
    std::uint32_t m_j = 0;
};

// Transforms `data` in place with the process's one cipher state, for callers that continue a
// keystream from call to call; the library's file functions do not use it. A non-empty key (its
// Windows-1252 bytes) re-keys the state first; an empty key continues the previous keystream.
// Two transformations must never be interleaved: every file is re-keyed before its first byte.
void cryptBytes(std::span<std::uint8_t> data, std::string_view keyBytes);
void cryptBytes(std::span<char> data, std::string_view keyBytes);

} // namespace lists
