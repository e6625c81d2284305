/*
 * XORs a forward-only keystream into data at positions still reachable. A call that goes past the
 * stored chunks makes apply run m_cipher and store the result in m_chunks; a later call for the
 * same positions XORs from there. release drops chunks wholly before its position and recycles
 * some buffers, while apply itself evicts old chunks when too many pile up, after which
 * applyBehind makes their keystream again.
 */
#include "shared_keystream.h"

#include <algorithm>
#include <cstring>

namespace lists {

namespace {

void xorInto(char* data, const std::uint8_t* key, std::size_t n) {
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
}

} // namespace

void SharedKeystream::applyBehind(std::uint64_t at, char* data, std::size_t size) {
    std::uint8_t stream[4096];
    // The cipher cannot seek, so keystream before `at` is made and thrown away. With m_behindAt 0
    // and 100 bytes wanted at 5000, the first round makes 4096 and uses none; the second makes
    // 1004, skips 904 and XORs the last 100.
    while (m_behindAt < at + size) {
        const std::size_t n = static_cast<std::size_t>(
            std::min<std::uint64_t>(sizeof stream, at + size - m_behindAt));
        std::memset(stream, 0, n);
        m_behind->apply(stream, n);
        // Of these n bytes of keystream, [m_behindAt, m_behindAt + n), those at or past `at`.
        if (m_behindAt + n > at) {
            const std::size_t skip =
                m_behindAt < at ? static_cast<std::size_t>(at - m_behindAt) : 0;
            const std::size_t into = static_cast<std::size_t>(m_behindAt + skip - at);
            xorInto(data + into, stream + skip, n - skip);
        }
        m_behindAt += n;
    }
}

void SharedKeystream::apply(std::uint64_t at, char* data, std::size_t size) {
    // A request may straddle m_base: with m_base 131072, 200 bytes at 131000 take 72 from
    // applyBehind and 128 from the chunks.
    if (at < m_base) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_base - at));
        applyBehind(at, data, n);
        at += n;
        data += n;
        size -= n;
    }
    while (at + size > m_base + m_chunks.size() * kChunk) {
        std::unique_ptr<std::uint8_t[]> chunk;
        if (m_spare.empty()) {
            chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kChunk);
        } else {
            chunk = std::move(m_spare.back());
            m_spare.pop_back();
        }
        std::memset(chunk.get(), 0, kChunk); // enciphered zeros are the keystream itself
        m_starts.push_back(m_cipher);
        m_cipher.apply(chunk.get(), kChunk);
        m_chunks.push_back(std::move(chunk));
        // Too far ahead of the writing: the oldest chunk goes, to be made again when asked.
        while (m_chunks.size() > kMaxKept && m_base + kChunk <= at) {
            // Only the first drop saves a state: applyBehind runs on from it through chunks
            // dropped later, which follow without a gap.
            if (!m_behind) {
                m_behind = m_starts.front();
                m_behindAt = m_base;
            }
            m_chunks.pop_front();
            m_starts.pop_front();
            m_base += kChunk;
        }
    }
    while (size > 0) {
        const auto index = static_cast<std::size_t>((at - m_base) / kChunk);
        const auto offset = static_cast<std::size_t>((at - m_base) % kChunk);
        const std::size_t n = std::min(size, kChunk - offset);
        xorInto(data, m_chunks[index].get() + offset, n);
        data += n;
        at += n;
        size -= n;
    }
}

void SharedKeystream::release(std::uint64_t at) {
    if (at >= m_base) {
        m_behind.reset();
    }
    while (!m_chunks.empty() && m_base + kChunk <= at) {
        if (m_spare.size() < 4) {
            m_spare.push_back(std::move(m_chunks.front()));
        }
        m_chunks.pop_front();
        m_starts.pop_front();
        m_base += kChunk;
    }
}

} // namespace lists
