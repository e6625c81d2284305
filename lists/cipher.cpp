#include "cipher.h"

#include <bit>
#include <cstring>
#include <utility>

namespace lists {

void Rc4::rekey(std::string_view keyBytes) {
    if (keyBytes.empty()) {
        return;
    }
    for (std::uint32_t n = 0; n < 256; ++n) {
        m_s[n] = n;
    }
    std::uint32_t j = 0;
    const std::size_t length = keyBytes.size();
    for (std::uint32_t i = 0; i < 256; ++i) {
        const auto k = static_cast<unsigned char>(keyBytes[i % length]);
        j = (j + m_s[i] + k) & 0xFF;
        std::swap(m_s[i], m_s[j]);
    }
    m_i = 0;
    m_j = 0;
}

void Rc4::apply(std::uint8_t* data, std::size_t size) {
    std::uint64_t i = m_i & 0xFF;
    std::uint64_t j = m_j & 0xFF;
    std::uint32_t* const s = m_s.data();
    const auto step = [&]() -> std::uint8_t {
        i = (i + 1) & 0xFF;
        const std::uint32_t si = s[i];
        j = (j + si) & 0xFF;
        const std::uint32_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        return static_cast<std::uint8_t>(s[(si + sj) & 0xFF]);
    };
    std::size_t p = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Blocks of eight steps, once i + 1 is a multiple of 8, so that a block reads
        // S[i+1..i+8] at fixed offsets without wrapping and XORs its eight keystream bytes into
        // the data as one word.
        //
        // What bounds the speed is the chain j -> S[i+1] -> next j. Each step reads the next
        // S[i] before it stores anything: read after the store to S[j], it would wait until
        // j is known on processors that do not guess that the two cells differ, and the whole
        // loop would run at the latency of a load per byte. Read early, it is stale only when
        // j is that very cell (one step in 256), where the swap just put S[i] there: the branch
        // taking it is nearly always predicted, so it adds nothing to the chain.
        while (p < size && (i & 7) != 7) {
            data[p++] ^= step();
        }
        if (size - p >= 8) {
            std::uint64_t si = s[(i + 1) & 0xFF];
            for (; size - p >= 8; p += 8) {
                const std::uint64_t first = (i + 1) & 0xFF;
                std::uint32_t* const row = s + first;
                std::uint64_t keystream = 0;
                const auto blockStep = [&](std::uint64_t k) {
                    const std::uint64_t nextCell = (first + k + 1) & 0xFF;
                    const std::uint64_t next = k < 7 ? row[k + 1] : s[nextCell];
                    j = (j + si) & 0xFF;
                    const std::uint64_t sj = s[j];
                    s[j] = static_cast<std::uint32_t>(si);
                    row[k] = static_cast<std::uint32_t>(sj);
                    keystream |= std::uint64_t{s[(si + sj) & 0xFF]} << (8 * k);
                    si = j == nextCell ? si : next;
                };
                blockStep(0);
                blockStep(1);
                blockStep(2);
                blockStep(3);
                blockStep(4);
                blockStep(5);
                blockStep(6);
                blockStep(7);
                i = (i + 8) & 0xFF;
                std::uint64_t word;
                std::memcpy(&word, data + p, 8);
                word ^= keystream;
                std::memcpy(data + p, &word, 8);
            }
        }
    }
    for (; p < size; ++p) {
        data[p] ^= step();
    }
    m_i = static_cast<std::uint32_t>(i);
    m_j = static_cast<std::uint32_t>(j);
}

namespace {
Rc4& processCipher() {
    static Rc4 cipher;
    return cipher;
}
} // namespace

void cryptBytes(std::span<std::uint8_t> data, std::string_view keyBytes) {
    Rc4& cipher = processCipher();
    if (!keyBytes.empty()) {
        cipher.rekey(keyBytes);
    }
    cipher.apply(data.data(), data.size());
}

void cryptBytes(std::span<char> data, std::string_view keyBytes) {
    cryptBytes(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(data.data()), data.size()),
               keyBytes);
}

} // namespace lists
