#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lists {

// The question texts met so far, for removing duplicates in one pass: a hash set of texts,
// compared exactly. Open addressing in one array of 8-byte slots (a tag from the hash, and
// where the text's copy lies), half full at most: a set with a node per text spent most of its
// time allocating, chasing and freeing a million nodes, and small slots keep the table that
// every lookup lands in small. Each new text is copied, after its length, into chunks of the
// set's own, so that it outlives the record it came from. Texts are at most kMaxFieldLength
// bytes, as the reader gives them.
//
// Where every text met lies in one text that outlives the set unchanged (a list held in
// memory), the set copies nothing: a slot holds where its text lies in that text and how long
// it is, beside a shorter tag, and a lookup compares against the list's own bytes. The set is
// then its table alone.
class SeenTexts {
public:
    SeenTexts() = default;
    // Every text met is a view into `kept`; a `kept` too long for a slot to say where in it a
    // text lies is copied from as usual.
    explicit SeenTexts(std::string_view kept);
    // Makes room for about `texts` texts at once, rather than growing to it.
    void reserve(std::size_t texts);

    static std::size_t hashOf(std::string_view text);
    // Starts fetching the slot of `hash`, so that a lookup a little later does not wait for it;
    // once it is in, starts fetching the text that slot holds, which a lookup of a text met
    // before compares.
    void prefetch(std::size_t hash) const;
    void prefetchText(std::size_t hash) const;
    // True when `text` had not been met before; it is met from now on.
    bool insert(std::string_view text, std::size_t hash) { return meet(text, hash) == Met::First; }
    bool insert(std::string_view text) { return insert(text, hashOf(text)); }
    // The same, telling apart the first time a text is met again from the later ones.
    enum class Met { First, Again, AgainAndAgain };
    Met meet(std::string_view text, std::size_t hash);

private:
    struct Slot {
        std::uint32_t tag;  // the hash's upper half, never 0; 0: free
        std::uint32_t text; // the offset of the text's copy, after its 4-byte length
    };
    // A slot of a set over a kept text, as one word: where the text starts in it (31 bits),
    // its length (17 bits), whether it was met again (1 bit), and a tag from the hash's lowest
    // bits (15 bits, never 0; 0: free). The slot still comes from the hash's upper half.
    using KeptSlot = std::uint64_t;
    static constexpr std::uint64_t kKeptTagBits = 15;
    static constexpr std::uint64_t kKeptAgain = std::uint64_t{1} << kKeptTagBits;
    static constexpr std::uint64_t kKeptLengthShift = kKeptTagBits + 1;
    static constexpr std::uint64_t kKeptOffsetShift = kKeptLengthShift + 17;
    static std::uint64_t keptTagOf(std::size_t hash) {
        return (hash & ((std::uint64_t{1} << kKeptTagBits) - 1)) | 1;
    }
    std::string_view keptTextOf(KeptSlot slot) const {
        return {
            m_kept.data() + (slot >> kKeptOffsetShift),
            static_cast<std::size_t>((slot >> kKeptLengthShift) & ((std::uint64_t{1} << 17) - 1))};
    }
    Met meetKept(std::string_view text, std::size_t hash);
    KeptSlot* keptSlots() const { return reinterpret_cast<KeptSlot*>(m_slots); }
    static constexpr std::uint32_t kMetAgain = std::uint32_t{1} << 31; // in a kept length
    static std::uint32_t tagOf(std::size_t hash) {
        return static_cast<std::uint32_t>(hash >> 32) | 1;
    }
    // The slot comes from the tag's bits above its lowest, so that growing needs no hashing.
    std::size_t home(std::uint32_t tag) const { return (tag >> 1) & (m_capacity - 1); }
    void grow();
    std::uint32_t keep(std::string_view text);
    std::string_view textAt(std::uint32_t offset) const;

    // Memory for slots and texts, in huge pages where the system gives them: the lookups land
    // all over a table of megabytes, and with small pages nearly every one would also miss the
    // address translation cache.
    struct Free {
        std::size_t size;
        void operator()(void* block) const;
    };
    using Block = std::unique_ptr<void, Free>;
    static Block allocate(std::size_t size);

    Block m_table{nullptr, Free{0}};
    Slot* m_slots = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_count = 0;
    // The text every text met lies in, when the set copies none.
    std::string_view m_kept;
    // The copies: chunks of kChunk bytes, addressed as one range of offsets.
    std::vector<Block> m_chunks;
    std::uint32_t m_used = 0; // offsets handed out so far, the next one's start
};

} // namespace lists
