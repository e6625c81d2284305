/*
 * Tells whether a text has turned up before, by probing a table of 8-byte slots and comparing
 * bytes where the tag matches. A lookup goes through meet, which grows the table if needed, then
 * works on copied texts itself or hands over to meetKept when m_kept views a list. That choice is
 * settled at construction and decides how the slots are read. Callers may take hashOf early and
 * call prefetch, prefetchText and meet in that order, with the same hash.
 */
#include "seen_texts.h"

#include "record.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <sys/mman.h>

namespace lists {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// A text never spans two chunks: a chunk holds the longest text the reader gives, and the
// rest of a chunk too small for the next text is left unused.
constexpr std::size_t kChunk = kHugePage;
// Both slot layouts share one allocation sized by sizeof(Slot), which keptSlots reads as 64-bit
// words, so they must be equally large.
static_assert(sizeof(std::uint64_t) == 2 * sizeof(std::uint32_t));
static_assert(kMaxFieldLength < (std::size_t{1} << 17), "a kept slot holds a text's length");

} // namespace

SeenTexts::SeenTexts(std::string_view kept) {
    // An offset has 31 bits in a kept slot, hence the limit. Past it, or for an empty list, m_kept
    // keeps its null data pointer, which the other methods take to mean that texts are copied.
    if (!kept.empty() && kept.size() < (std::size_t{1} << 31)) {
        m_kept = kept;
    }
}

SeenTexts::Block SeenTexts::allocate(std::size_t size) {
    // mmap gives zeroed memory (a free slot is all zeros) aligned to pages; a block of huge
    // pages' size is asked to be made of them.
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        throw std::bad_alloc();
    }
#if defined(MADV_HUGEPAGE)
    if (size >= kHugePage) {
        ::madvise(block, size, MADV_HUGEPAGE);
    }
#endif
    return Block(block, Free{size});
}

void SeenTexts::Free::operator()(void* block) const {
    ::munmap(block, size);
}

std::size_t SeenTexts::hashOf(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

std::string_view SeenTexts::textAt(std::uint32_t offset) const {
    const char* at = static_cast<const char*>(m_chunks[offset / kChunk].get()) + offset % kChunk;
    std::uint32_t length;
    std::memcpy(&length, at - 4, 4);
    return {at, length & ~kMetAgain};
}

std::uint32_t SeenTexts::keep(std::string_view text) {
    const std::size_t need = 4 + text.size();
    // The last test catches a chunk filled to its end, where the remainder is 0 and a whole chunk
    // seems free. With m_used at 2097150 and 10 bytes needed, only 2 are left, so m_used moves to
    // 2097152 and the text's offset is 2097156.
    if (m_chunks.empty() || kChunk - m_used % kChunk < need || m_used % kChunk == 0) {
        if (!m_chunks.empty() && m_used % kChunk != 0) {
            m_used = static_cast<std::uint32_t>(m_chunks.size() * kChunk); // the rest goes unused
        }
        m_chunks.push_back(allocate(kChunk));
    }
    char* at = static_cast<char*>(m_chunks.back().get()) + m_used % kChunk;
    const auto length = static_cast<std::uint32_t>(text.size());
    std::memcpy(at, &length, 4);
    std::memcpy(at + 4, text.data(), text.size());
    const std::uint32_t offset = m_used + 4;
    m_used += static_cast<std::uint32_t>(need);
    return offset;
}

void SeenTexts::prefetch(std::size_t hash) const {
    if (m_capacity != 0) {
        __builtin_prefetch(&m_slots[home(tagOf(hash))]);
    }
}

void SeenTexts::prefetchText(std::size_t hash) const {
    // This reads the slot itself, so it pays only once prefetch has brought that in. Just the home
    // slot is looked at: a text pushed further along by a collision goes unfetched, which costs
    // time but not correctness.
    if (m_capacity != 0 && m_kept.data() != nullptr) {
        const KeptSlot slot = keptSlots()[home(tagOf(hash))];
        if ((slot & (kKeptAgain - 1)) == keptTagOf(hash)) {
            __builtin_prefetch(m_kept.data() + (slot >> kKeptOffsetShift));
        }
    } else if (m_capacity != 0) {
        const Slot& slot = m_slots[home(tagOf(hash))];
        if (slot.tag == tagOf(hash)) {
            __builtin_prefetch(static_cast<const char*>(m_chunks[slot.text / kChunk].get()) +
                               slot.text % kChunk - 4);
        }
    }
}

SeenTexts::Met SeenTexts::meet(std::string_view text, std::size_t hash) {
    // Counting the text about to come keeps at least half the slots free, so probing always
    // reaches a free one. A table of 4096 takes 2048 texts; the next call doubles it, even if its
    // text turns out to be known.
    if ((m_count + 1) * 2 > m_capacity) {
        grow();
    }
    if (m_kept.data() != nullptr) {
        return meetKept(text, hash);
    }
    const std::uint32_t tag = tagOf(hash);
    const std::size_t mask = m_capacity - 1;
    for (std::size_t k = home(tag);; k = (k + 1) & mask) {
        Slot& slot = m_slots[k];
        if (slot.tag == 0) {
            slot = {tag, keep(text)};
            ++m_count;
            return Met::First;
        }
        if (slot.tag == tag && textAt(slot.text) == text) {
            // A text met again is marked in the high bit of its kept length.
            char* length =
                static_cast<char*>(m_chunks[slot.text / kChunk].get()) + slot.text % kChunk - 4;
            std::uint32_t word;
            std::memcpy(&word, length, 4);
            if ((word & kMetAgain) != 0) {
                return Met::AgainAndAgain;
            }
            word |= kMetAgain;
            std::memcpy(length, &word, 4);
            return Met::Again;
        }
    }
}

SeenTexts::Met SeenTexts::meetKept(std::string_view text, std::size_t hash) {
    const std::uint64_t tag = keptTagOf(hash);
    const std::size_t mask = m_capacity - 1;
    KeptSlot* slots = keptSlots();
    for (std::size_t k = home(tagOf(hash));; k = (k + 1) & mask) {
        KeptSlot& slot = slots[k];
        if (slot == 0) {
            // An empty text may view nothing at all.
            const auto offset =
                text.empty() ? 0 : static_cast<std::uint64_t>(text.data() - m_kept.data());
            // A text of 5 bytes at offset 100 with tag 3 becomes 100 << 33 | 5 << 16 | 3. The tag
            // is odd, so even an empty text at offset 0 makes the slot nonzero and thus taken.
            slot =
                offset << kKeptOffsetShift | std::uint64_t{text.size()} << kKeptLengthShift | tag;
            ++m_count;
            return Met::First;
        }
        if ((slot & (kKeptAgain - 1)) == tag && keptTextOf(slot) == text) {
            if ((slot & kKeptAgain) != 0) {
                return Met::AgainAndAgain;
            }
            slot |= kKeptAgain;
            return Met::Again;
        }
    }
}

void SeenTexts::reserve(std::size_t texts) {
    while (m_capacity < texts * 2) {
        grow();
    }
}

void SeenTexts::grow() {
    const std::size_t oldCapacity = m_capacity;
    // The old table stays owned here until the function returns, since oldSlots still points into
    // it.
    const Block old = std::move(m_table);
    const Slot* oldSlots = m_slots;
    m_capacity = std::max<std::size_t>(4096, oldCapacity * 2);
    m_table = allocate(m_capacity * sizeof(Slot));
    m_slots = static_cast<Slot*>(m_table.get());
    const std::size_t mask = m_capacity - 1;
    if (m_kept.data() != nullptr) {
        // A kept slot's tag is not where its home comes from: its text is hashed again.
        const auto* oldKept = reinterpret_cast<const KeptSlot*>(oldSlots);
        for (std::size_t n = 0; n < oldCapacity; ++n) {
            if (oldKept[n] != 0) {
                // Because of this rehash, the hash passed to meet has to be the one hashOf gives,
                // or the text would move to where its lookups do not start.
                std::size_t k = home(tagOf(hashOf(keptTextOf(oldKept[n]))));
                while (keptSlots()[k] != 0) {
                    k = (k + 1) & mask;
                }
                keptSlots()[k] = oldKept[n];
            }
        }
        return;
    }
    for (std::size_t n = 0; n < oldCapacity; ++n) {
        const Slot& slot = oldSlots[n];
        if (slot.tag != 0) {
            std::size_t k = home(slot.tag);
            while (m_slots[k].tag != 0) {
                k = (k + 1) & mask;
            }
            m_slots[k] = slot;
        }
    }
}

} // namespace lists
