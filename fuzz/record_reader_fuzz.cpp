// Fuzzes the plain-text side of a list: the record reader, the same reader fed in pieces, the
// list operations that rewrite records, the layout check against the editor's writer, the
// Windows-1252 mapping and, on the same bytes, the cipher's handling of data cut into pieces.
#include "lists/cipher.h"
#include "lists/list_operations.h"
#include "lists/question_list.h"
#include "lists/question_rules.h"
#include "lists/record.h"
#include "lists/record_stream.h"
#include "lists/windows1252.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Aborts so that the fuzzer records the input as a crash. Unlike assert, the check stays active
// when NDEBUG is defined.
void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// A record as plain values, so that records read from different buffers compare.
struct Read {
    // One inner vector per record, each item stored as its kind's number, a colon and its text.
    // The vectors starts and bytes run parallel to this one.
    std::vector<std::vector<std::string>> items;
    std::vector<std::uint64_t> starts;
    std::vector<std::string> bytes;
    std::string error;
    // Set only at a clean end of the input; after an error it stays 0.
    std::uint64_t tail = 0;
};

Read readAll(lists::RecordStream& stream, std::size_t inputSize) {
    Read all;
    lists::RawRecord record;
    for (;;) {
        auto more = stream.next(record);
        if (!more) {
            all.error = more.error().message;
            break;
        }
        if (!*more) {
            all.tail = stream.tailBytes();
            break;
        }
        std::vector<std::string> items;
        for (const auto& item : record.items) {
            items.push_back(std::to_string(static_cast<int>(item.kind)) + ":" +
                            std::string(item.text));
        }
        all.items.push_back(std::move(items));
        all.starts.push_back(stream.recordStart());
        all.bytes.emplace_back(stream.recordBytes());
        // The quick look at a record's bytes agrees with the full check of its items.
        const std::string_view body = stream.recordBytes().substr(
            0, static_cast<std::size_t>(stream.separatorAt() - stream.recordStart()));
        const bool couldBeWritten = lists::checkCouldBeWritten(record, 1).ok();
        require(!lists::plainlyCouldBeWritten(record, body) || couldBeWritten,
                "a record that plainly could be written passes the full check");
        require(!lists::isAsWritten(record, stream.recordBytes()) || couldBeWritten,
                "a record laid out as the editor writes it could be written");
        // Every record consumes at least one byte, so reading always ends.
        require(all.items.size() <= inputSize, "more records than bytes");
    }
    require(stream.recordsRead() == all.items.size(), "recordsRead counts the records read");
    return all;
}

Read readWhole(std::string_view plain) {
    lists::RecordStream stream(plain);
    return readAll(stream, plain.size());
}

// Read in pieces, a record gives the same items, offsets and errors as read whole.
void checkPieces(std::string_view input, const Read& whole) {
    // Size 1 puts a boundary after every byte, and 4096 takes a short input in one piece. The
    // middle size varies from 3 to 63 with the input: 100 bytes give 3 + 39 = 42.
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{3} + input.size() % 61, std::size_t{4096}}) {
        lists::TextSource source(input);
        lists::RecordStream stream(source, piece);
        const Read pieces = readAll(stream, input.size());
        require(pieces.items == whole.items, "pieces read the same items");
        require(pieces.starts == whole.starts, "pieces read the same offsets");
        require(pieces.bytes == whole.bytes, "pieces read the same record bytes");
        require(pieces.error == whole.error, "pieces fail the same way");
        require(pieces.tail == whole.tail, "pieces see the same tail");
    }
}

// The editor's layout is exactly what its writer makes of a record's own fields.
void checkAsWritten(std::string_view input) {
    lists::RecordStream stream(input);
    lists::RawRecord record;
    for (;;) {
        auto more = stream.next(record);
        // Records ahead of a damaged one have already been checked by the time this returns.
        if (!more || !*more) {
            return;
        }
        const lists::QuestionRecord fields = lists::decodeRecord(record);
        // An item of kind Empty becomes an empty string whatever its text holds.
        const auto digits = [&](lists::Field field) {
            return record.items[field].kind == lists::ItemKind::Empty
                       ? std::string()
                       : std::string(record.items[field].text);
        };
        const lists::QuestionEntry entry = lists::asTyped(
            {fields.questionText(),
             {fields.answer(0), fields.answer(1), fields.answer(2), fields.answer(3)},
             digits(lists::CorrectAnswer),
             digits(lists::Level)});
        const auto line = lists::recordLine(entry);
        // A record the writer refuses counts as not written, so isAsWritten must then say false.
        // Comparing the two results catches a wrong yes as well as a wrong no.
        const bool written = line.ok() && *line == stream.recordBytes();
        require(lists::isAsWritten(record, stream.recordBytes()) == written,
                "isAsWritten agrees with the editor's writer");
    }
}

// A stream that refuses noise, whole or in pieces, reads what a plain one reads up to the first
// record the full check refuses, and stops there with its error.
void checkNoiseRefused(std::string_view input) {
    for (const std::size_t piece : {std::size_t{0}, std::size_t{5} + input.size() % 29}) {
        lists::RecordStream plain(input);
        lists::TextSource source(input);
        lists::RecordStream wholeStrict(input);
        lists::RecordStream piecesStrict(source, std::max<std::size_t>(piece, 1));
        lists::RecordStream& strict = piece == 0 ? wholeStrict : piecesStrict;
        strict.refuseNoise();
        lists::RawRecord a;
        lists::RawRecord b;
        for (;;) {
            auto read = plain.next(a);
            auto strictRead = strict.next(b);
            if (!read || !*read) {
                require(!read == !strictRead && (!strictRead || !*strictRead),
                        "a stream that refuses noise ends where a plain one does");
                return;
            }
            const bool sound = lists::checkCouldBeWritten(a, plain.recordsRead()).ok();
            require(strictRead.ok() == sound,
                    "a stream that refuses noise refuses exactly what the full check refuses");
            if (!sound) {
                return;
            }
            require(*strictRead, "a stream that refuses noise reads the records that pass");
        }
    }
}

// What the list operations write reads as the records they were given.
void checkOperations(std::string_view input, const Read& whole) {
    // The properties below are claimed only for lists that read to the end without error.
    if (!whole.error.empty()) {
        return;
    }
    const auto merged = lists::mergeLists(input, input);
    require(merged.ok(), "a list that reads merges with itself");
    Read twice = readWhole(*merged);
    // Three records must become six, where records 0 and 3 both equal the original record 0.
    require(twice.error.empty() && twice.items.size() == 2 * whole.items.size(),
            "a merged list holds both lists");
    for (std::size_t k = 0; k < whole.items.size(); ++k) {
        require(twice.items[k] == whole.items[k] &&
                    twice.items[k + whole.items.size()] == whole.items[k],
                "merged records keep their items");
    }
    // A complete record with its line ending, used for both the append and the replacement.
    const std::string line = "\"q\",\"a\",\"b\",\"c\",\"d\",1,1\r\n";
    const auto appended = lists::appendRecord(input, line);
    require(appended.ok(), "a line appends to a list that reads");
    const Read more = readWhole(*appended);
    require(more.error.empty() && more.items.size() == whole.items.size() + 1,
            "an appended record reads as one more");
    for (std::size_t k = 0; k < whole.items.size(); ++k) {
        require(more.items[k] == whole.items[k], "appending moves no field");
    }
    if (whole.items.empty()) {
        return;
    }
    // input[0] exists because at least one record was read, and each takes a byte or more. The
    // cast keeps the index from going negative: a first byte of 34 with 5 records picks record 4.
    const std::size_t n = static_cast<unsigned char>(input[0]) % whole.items.size();
    const auto replaced = lists::replaceRecord(input, n, line);
    require(replaced.ok(), "a record of a list that reads can be replaced");
    const Read edited = readWhole(*replaced);
    require(edited.error.empty() && edited.items.size() == whole.items.size(),
            "replacing keeps the count");
    // j advances only past records that were kept. With n = 1 of 3 records, edited records 0 and 1
    // are compared with originals 0 and 2, which leaves edited record 2 for the new line.
    for (std::size_t k = 0, j = 0; k < whole.items.size(); ++k) {
        if (k != n) {
            require(edited.items[j++] == whole.items[k], "replacing moves no other field");
        }
    }
    // more ends with the same line read back after the append, so it serves as the expected value.
    require(edited.items.back() == more.items.back(), "the edited copy comes last");
    const auto deduplicated = lists::removeDuplicates(input);
    require(deduplicated.ok(), "a list that reads can lose its duplicates");
    const Read distinct = readWhole(deduplicated->plain);
    require(distinct.error.empty() &&
                distinct.items.size() + deduplicated->removed == whole.items.size(),
            "removing duplicates removes what it says");
}

// The mapping is a bijection between bytes and the characters it yields.
void checkWindows1252RoundTrip(std::string_view input) {
    const std::string utf8 = lists::windows1252ToUtf8(input);
    require(lists::utf8Length(utf8) == input.size(), "one character per byte");
    const auto back = lists::utf8ToWindows1252(utf8);
    require(back.ok() && *back == input, "bytes -> UTF-8 -> bytes gives the bytes back");
    // The other direction takes the raw input as UTF-8 itself. Input that does not convert is
    // passed over, since the property concerns successful conversions only.
    if (const auto bytes = lists::utf8ToWindows1252(input); bytes.ok()) {
        require(lists::windows1252ToUtf8(*bytes) == input, "UTF-8 -> bytes -> UTF-8 gives it back");
    }
}

// The cipher keeps its place between calls: any cutting of the data gives the same bytes as one
// call, and a second pass under the same key restores the data.
void checkCipherPieces(std::string_view input) {
    // One byte sets the key length and at least one more must form the key; an empty key would
    // make the modulo in the loop below divide by zero.
    if (input.size() < 2) {
        return;
    }
    const std::size_t keyLength = 1 + static_cast<unsigned char>(input[0]) % 32;
    // substr shortens the key when the input runs out: 10 bytes asking for a key of 32 give one of
    // 9.
    const std::string_view key = input.substr(1, keyLength);
    // The min is needed because substr throws when its start lies past the end; here it yields
    // empty data instead.
    const std::string_view rest = input.substr(std::min(input.size(), 1 + keyLength));
    std::vector<std::uint8_t> whole(rest.begin(), rest.end());
    // Copied before whole is enciphered in place, so both start from the same data.
    std::vector<std::uint8_t> pieces = whole;
    lists::Rc4 once(key);
    once.apply(whole.data(), whole.size());
    lists::Rc4 cut(key);
    std::size_t done = 0;
    for (std::size_t k = 0; done < pieces.size(); ++k) {
        // Lengths of 1 to 20 come from the key's bytes, reused in turn. The minimum of 1 makes the
        // loop finish, and the min stops the last piece at the end of the data.
        const std::size_t length = std::min<std::size_t>(
            pieces.size() - done, 1 + static_cast<unsigned char>(key[k % key.size()]) % 20);
        cut.apply(pieces.data() + done, length);
        done += length;
    }
    require(pieces == whole, "the cipher gives the same bytes however the data is cut");
    // A fresh object is needed because once has already advanced through its key stream.
    lists::Rc4 undo(key);
    undo.apply(whole.data(), whole.size());
    require(std::string_view(reinterpret_cast<const char*>(whole.data()), whole.size()) == rest,
            "the same call deciphers what it enciphered");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Read whole = readWhole(input);
    checkPieces(input, whole);
    checkAsWritten(input);
    checkNoiseRefused(input);
    checkOperations(input, whole);
    checkWindows1252RoundTrip(input);
    checkCipherPieces(input);
    return 0;
}
