// Fuzzes the plain-text side of a list: the record reader and writers, the Windows-1252 mapping
// and, on the same bytes, the cipher's handling of data cut into pieces.
#include "lists/cipher.h"
#include "lists/record.h"
#include "lists/windows1252.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

struct ReadAll {
    std::vector<lists::RawRecord> records;
    bool failed = false;
};

ReadAll readAll(std::string_view plain) {
    ReadAll all;
    lists::RecordReader reader(plain);
    lists::RawRecord record;
    for (;;) {
        auto more = reader.next(record);
        if (!more) {
            all.failed = true;
            break;
        }
        if (!*more) {
            break;
        }
        all.records.push_back(record);
        // Every record consumes at least one byte, so reading always ends.
        require(all.records.size() <= plain.size(), "more records than bytes");
    }
    require(reader.recordsRead() == all.records.size(), "recordsRead counts the records read");
    return all;
}

bool sameItems(const lists::RawRecord& a, const lists::RawRecord& b) {
    for (std::size_t k = 0; k < lists::kFieldCount; ++k) {
        if (a.items[k].kind != b.items[k].kind || a.items[k].text != b.items[k].text) {
            return false;
        }
    }
    return true;
}

bool sameItems(const lists::QuestionRecord& a, const lists::QuestionRecord& b) {
    for (std::size_t k = 0; k < lists::kFieldCount; ++k) {
        if (a.items[k].kind != b.items[k].kind || a.items[k].text != b.items[k].text) {
            return false;
        }
    }
    return true;
}

std::string rewrite(const std::vector<lists::RawRecord>& records) {
    std::string out;
    for (const auto& record : records) {
        lists::appendRawRecord(out, record);
    }
    return out;
}

// dedupe and merge write records back with appendRawRecord: whatever was read must read back
// as the same items, in the same records, or a rewritten list would no longer say the same.
void checkRecordRoundTrip(std::string_view input) {
    const ReadAll first = readAll(input);
    const std::string rewritten = rewrite(first.records);
    const ReadAll again = readAll(rewritten);
    require(!again.failed, "a rewritten list reads without error");
    require(again.records.size() == first.records.size(), "a rewritten list has as many records");
    for (std::size_t r = 0; r < first.records.size(); ++r) {
        require(sameItems(again.records[r], first.records[r]),
                "rewritten records keep their items");
        require(
            sameItems(lists::decodeRecord(again.records[r]), lists::decodeRecord(first.records[r])),
            "rewritten records decode to the same texts");
    }
    require(rewrite(again.records) == rewritten, "rewriting a rewritten list changes nothing");

    // The strict writer (used by import) may refuse a record; what it accepts must read back.
    for (const auto& raw : first.records) {
        const lists::QuestionRecord decoded = lists::decodeRecord(raw);
        std::string line;
        if (lists::appendRecord(line, decoded).ok()) {
            const ReadAll back = readAll(line);
            require(!back.failed && back.records.size() == 1, "a written record reads back alone");
            require(sameItems(lists::decodeRecord(back.records[0]), decoded),
                    "a written record reads back with the same items");
        }
    }
}

// The mapping is a bijection between bytes and the characters it yields.
void checkWindows1252RoundTrip(std::string_view input) {
    const std::string utf8 = lists::windows1252ToUtf8(input);
    require(lists::utf8Length(utf8) == input.size(), "one character per byte");
    const auto back = lists::utf8ToWindows1252(utf8);
    require(back.ok() && *back == input, "bytes -> UTF-8 -> bytes gives the bytes back");
    if (const auto bytes = lists::utf8ToWindows1252(input); bytes.ok()) {
        require(lists::windows1252ToUtf8(*bytes) == input, "UTF-8 -> bytes -> UTF-8 gives it back");
    }
}

// The cipher keeps its place between calls: any cutting of the data gives the same bytes as one
// call, and a second pass under the same key restores the data.
void checkCipherPieces(std::string_view input) {
    if (input.size() < 2) {
        return;
    }
    const std::size_t keyLength = 1 + static_cast<unsigned char>(input[0]) % 32;
    const std::string_view key = input.substr(1, keyLength);
    const std::string_view rest = input.substr(std::min(input.size(), 1 + keyLength));
    std::vector<std::uint8_t> whole(rest.begin(), rest.end());
    std::vector<std::uint8_t> pieces = whole;
    lists::Rc4 once;
    once.rekey(key);
    once.apply(whole.data(), whole.size());
    lists::Rc4 cut;
    cut.rekey(key);
    std::size_t done = 0;
    for (std::size_t k = 0; done < pieces.size(); ++k) {
        const std::size_t length = std::min<std::size_t>(
            pieces.size() - done, 1 + static_cast<unsigned char>(key[k % key.size()]) % 20);
        cut.apply(pieces.data() + done, length);
        done += length;
    }
    require(pieces == whole, "the cipher gives the same bytes however the data is cut");
    lists::Rc4 undo;
    undo.rekey(key);
    undo.apply(whole.data(), whole.size());
    require(std::string_view(reinterpret_cast<const char*>(whole.data()), whole.size()) == rest,
            "the same call deciphers what it enciphered");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    checkRecordRoundTrip(input);
    checkWindows1252RoundTrip(input);
    checkCipherPieces(input);
    return 0;
}
