#include "seen_texts.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <sys/mman.h>

namespace lists {

std::size_t SeenTexts::hashOf(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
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

void SeenTexts::prefetch(std::size_t hash) const {
    if (m_capacity != 0) {
        __builtin_prefetch(&m_slots[home(tagOf(hash))]);
    }
}

void SeenTexts::prefetchText(std::size_t hash) const {
    if (m_capacity != 0) {
        const Slot& slot = m_slots[home(tagOf(hash))];
        if (slot.tag == tagOf(hash)) {
            __builtin_prefetch(slot.text);
        }
    }
}

bool SeenTexts::insert(std::string_view text, std::size_t hash) {
    if ((m_count + 1) * 2 > m_capacity) {
        grow();
    }
    const std::uint32_t tag = tagOf(hash);
    const auto length = static_cast<std::uint32_t>(text.size());
    const std::size_t mask = m_capacity - 1;
    for (std::size_t k = home(tag);; k = (k + 1) & mask) {
        Slot& slot = m_slots[k];
        if (slot.tag == 0) {
            const std::string_view kept = m_copyTexts ? keep(text) : text;
            slot = {tag, length, kept.data()};
            ++m_count;
            return true;
        }
        if (slot.tag == tag && slot.length == length &&
            std::memcmp(slot.text, text.data(), length) == 0) {
            return false;
        }
    }
}

void SeenTexts::grow() {
    const std::size_t oldCapacity = m_capacity;
    const Block old = std::move(m_block);
    const Slot* oldSlots = m_slots;
    m_capacity = std::max<std::size_t>(4096, oldCapacity * 2);
    m_block = allocate(m_capacity * sizeof(Slot));
    m_slots = static_cast<Slot*>(m_block.get());
    const std::size_t mask = m_capacity - 1;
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

std::string_view SeenTexts::keep(std::string_view text) {
    if (m_chunks.empty() || m_chunkSize - m_chunkUsed < text.size()) {
        m_chunkSize = std::max(kHugePage, text.size());
        m_chunks.push_back(allocate(m_chunkSize));
        m_chunkUsed = 0;
    }
    char* at = static_cast<char*>(m_chunks.back().get()) + m_chunkUsed;
    std::memcpy(at, text.data(), text.size());
    m_chunkUsed += text.size();
    return {at, text.size()};
}

} // namespace lists
