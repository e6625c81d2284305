/*
 * Produces the keystream in order, a chunk at a time, and XORs any stretch still held into the
 * caller's data. apply() extends the chunks as far as a request reaches, and release() drops them
 * from the front, moving m_base along. The cipher only runs forward, so a released stretch cannot
 * be made again.
 */
#include "shared_keystream.h"

#include <algorithm>
#include <cstring>

namespace lists {

void SharedKeystream::apply(std::uint64_t at, char* data, std::size_t size) {
    // The cipher's own position is the end of the last chunk, so chunks must be made one after
    // another with none skipped.
    while (at + size > m_base + m_chunks.size() * kChunk) {
        std::unique_ptr<std::uint8_t[]> chunk;
        if (m_spare.empty()) {
            chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kChunk);
        } else {
            chunk = std::move(m_spare.back());
            m_spare.pop_back();
        }
        std::memset(chunk.get(), 0, kChunk); // enciphered zeros are the keystream itself
        m_cipher.apply(chunk.get(), kChunk);
        m_chunks.push_back(std::move(chunk));
    }
    while (size > 0) {
        const auto index = static_cast<std::size_t>((at - m_base) / kChunk);
        const auto offset = static_cast<std::size_t>((at - m_base) % kChunk);
        const std::size_t n = std::min(size, kChunk - offset);
        const std::uint8_t* key = m_chunks[index].get() + offset;
        std::size_t k = 0;
        for (; k + 8 <= n; k += 8) {
            std::uint64_t word;
            std::uint64_t stream;
            std::memcpy(&word, data + k, 8);
            std::memcpy(&stream, key + k, 8);
            word ^= stream;
            std::memcpy(data + k, &word, 8);
        }
        for (; k < n; ++k) {
            data[k] = static_cast<char>(static_cast<std::uint8_t>(data[k]) ^ key[k]);
        }
        data += n;
        at += n;
        size -= n;
    }
}

void SharedKeystream::release(std::uint64_t at) {
    // Only whole chunks go: release(200000) drops the first, which ends at 131072, and keeps the
    // second, which ends at 262144.
    while (!m_chunks.empty() && m_base + kChunk <= at) {
        if (m_spare.size() < 4) {
            m_spare.push_back(std::move(m_chunks.front()));
        }
        m_chunks.pop_front();
        m_base += kChunk;
    }
}

} // namespace lists
