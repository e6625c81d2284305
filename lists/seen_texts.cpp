#include "seen_texts.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace lists {

std::size_t SeenTexts::hashOf(std::string_view text) {
    return std::hash<std::string_view>{}(text) | 1;
}

void SeenTexts::prefetch(std::size_t hash) const {
    if (!m_slots.empty()) {
        __builtin_prefetch(&m_slots[home(hash)]);
    }
}

bool SeenTexts::insert(std::string_view text, std::size_t hash) {
    if ((m_count + 1) * 2 > m_slots.size()) {
        grow();
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t k = home(hash);; k = (k + 1) & mask) {
        Slot& slot = m_slots[k];
        if (slot.hash == 0) {
            slot = {hash, m_copyTexts ? keep(text) : text};
            ++m_count;
            return true;
        }
        if (slot.hash == hash && slot.text == text) {
            return false;
        }
    }
}

void SeenTexts::grow() {
    std::vector<Slot> old(std::max<std::size_t>(1024, m_slots.size() * 2));
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.hash != 0) {
            std::size_t k = home(slot.hash);
            while (m_slots[k].hash != 0) {
                k = (k + 1) & mask;
            }
            m_slots[k] = slot;
        }
    }
}

std::string_view SeenTexts::keep(std::string_view text) {
    if (m_chunks.empty() || m_chunkSize - m_chunkUsed < text.size()) {
        m_chunkSize = std::max<std::size_t>(std::size_t{1} << 20, text.size());
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(m_chunkSize));
        m_chunkUsed = 0;
    }
    char* at = m_chunks.back().get() + m_chunkUsed;
    std::memcpy(at, text.data(), text.size());
    m_chunkUsed += text.size();
    return {at, text.size()};
}

} // namespace lists
