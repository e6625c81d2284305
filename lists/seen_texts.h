#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace lists {

// The question texts met so far, for removing duplicates in one pass: a hash set of texts,
// compared exactly. Open addressing in one array of (hash, text) slots, half full at most: a
// set with a node per text spent most of its time allocating, chasing and freeing a million
// nodes. The texts are views; a set that copies keeps each new text in chunks of its own, for
// readers whose views end with the next record.
class SeenTexts {
public:
    explicit SeenTexts(bool copyTexts) : m_copyTexts(copyTexts) {}

    static std::size_t hashOf(std::string_view text);
    // Starts fetching the slot of `hash`, so that a lookup a little later does not wait for it.
    void prefetch(std::size_t hash) const;
    // True when `text` had not been met before; it is met from now on.
    bool insert(std::string_view text, std::size_t hash);
    bool insert(std::string_view text) { return insert(text, hashOf(text)); }

    std::size_t size() const { return m_count; }

private:
    struct Slot {
        std::size_t hash = 0; // 0: free
        std::string_view text;
    };

    // The lowest bit of a hash is always set, so the slot comes from the bits above it.
    std::size_t home(std::size_t hash) const { return (hash >> 1) & (m_slots.size() - 1); }
    void grow();
    std::string_view keep(std::string_view text);

    bool m_copyTexts;
    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::size_t m_chunkUsed = 0;
    std::size_t m_chunkSize = 0;
};

} // namespace lists
