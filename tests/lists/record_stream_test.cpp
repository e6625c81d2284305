#include "lists/record_stream.h"
#include "lists/windows1252.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using lists::RawRecord;
using lists::RecordStream;

// The default equality compares all four fields, so a wrong separator offset or tail length fails
// a test even when the records agree.
struct Read {
    std::vector<std::string> records; // each record's bytes
    std::vector<std::uint64_t> separators;
    std::string error;
    std::uint64_t tail = 0;
    bool operator==(const Read&) const = default;
};

// A call to next has three outcomes: an error, false at the end, or true with a record. The error
// must be tested first, because a failed result has no value to look at. The tail is asked for
// only after a clean end and stays 0 after an error.
Read readAll(RecordStream& stream) {
    Read all;
    RawRecord record;
    for (;;) {
        auto more = stream.next(record);
        if (!more) {
            all.error = more.error().message;
            return all;
        }
        if (!*more) {
            all.tail = stream.tailBytes();
            return all;
        }
        all.records.emplace_back(stream.recordBytes());
        all.separators.push_back(stream.separatorAt());
    }
}

// The source must outlive the stream that reads from it. Both may go on return, since the result
// holds its own copies of the bytes.
Read inPieces(std::string_view plain, std::size_t piece) {
    lists::TextSource source(plain);
    RecordStream stream(source, piece);
    return readAll(stream);
}

Read whole(std::string_view plain) {
    RecordStream stream(plain);
    return readAll(stream);
}

// Texts whose records, errors and tails do not depend on where the pieces are cut: every cut
// of a CR LF, of a quoted text, of a number, of a run of line ends.
TEST(RecordStream, ReadsInPiecesWhatItReadsWhole) {
    const std::string run(70'000, '\n');
    // The run of 70,000 line ends appears twice, once as the end of the list and once before
    // another record, because the two may be treated differently: how it ends is known only after
    // many pieces.
    const std::vector<std::string> texts = {
        "",
        "\"q\",\"a\",\"b\",\"c\",\"d\",1,15\r\n\"r\",a,b,c,d,2,3\r\n",
        "\"q\",a,b,c,d,1,15",
        "\"q\",a,b,c,d,1,15,\r\n\r\n  ",
        "\"q\"\r\na\rb\nc,d,1,12\r\n\r\n\"r\",a,b,c,d,1,2",
        "\"q\",a,b,c,d,1,",
        "\"q\",a,b,c,d,1,1\r\n\"cut",
        "\"q\",a,b,c,d,1,1\r\n" + std::string(60'000, '\n') + "x\r\n",
        "\"q\",a,b,c,d,1,1\r\n" + run,
        "\"q\",a,b,c,d,1,1\r\n" + run + "\"r\",a,b,c,d,1,1\r\n",
        "\"" + std::string(70'000, 'x') + "\",a,b,c,d,1,1\r\n",
    };
    for (const std::string& text : texts) {
        const Read expected = whole(text);
        // Tiny pieces for short texts only: a long record is read again for every piece.
        const std::vector<std::size_t> pieces =
            text.size() < 1000 ? std::vector<std::size_t>{1, 2, 7, 4096}
                               : std::vector<std::size_t>{999, 4096, RecordStream::kPieceSize};
        for (const std::size_t piece : pieces) {
            EXPECT_EQ(inPieces(text, piece), expected)
                << "piece " << piece << ", text " << text.substr(0, 30);
        }
    }
}

TEST(RecordStream, KeepModeHoldsTheWholeTextAndOffsetsIndexIt) {
    const std::string plain = "\"q\",a,b,c,d,1,15\r\n\"r\",a,b,c,d,2,3,\r\n\r\n";
    lists::TextSource source(plain);
    std::string kept;
    // Pieces of 5 bytes cut both records several times, so the kept string has to grow while
    // records are being read.
    RecordStream stream(source, kept, 5);
    RawRecord record;
    std::vector<std::uint64_t> starts;
    while (*stream.next(record)) {
        starts.push_back(stream.recordStart());
        // The item's text is a view into the kept string and not a copy; the 1 skips the opening
        // quote. The address is taken afresh for each record, as the string may move when it
        // grows.
        EXPECT_EQ(record.items[lists::QuestionText].text.data(), kept.data() + starts.back() + 1);
    }
    EXPECT_EQ(kept, plain);
    // The first record is 16 bytes and its CR LF, so the second starts at 18.
    EXPECT_EQ(starts, (std::vector<std::uint64_t>{0, 18}));
    EXPECT_EQ(stream.separatorAt(), 33u); // the comma after the last level
    // The two CR LF pairs after that comma.
    EXPECT_EQ(stream.tailBytes(), 4u);
    EXPECT_TRUE(stream.keepsText());
}

// The complete record that came before the failure is still delivered. The half-read second one
// must give the source's own message, not the error for a list that ends too early.
TEST(RecordStream, AReadErrorOfItsSourceIsReported) {
    struct Failing : lists::ByteSource {
        lists::Result<std::size_t> read(char* into, std::size_t size) override {
            if (calls++ == 0) {
                const std::string_view start = "\"q\",a,b,c,d,1,1\r\n\"r\",";
                const std::size_t n = std::min(size, start.size());
                start.copy(into, n);
                return n;
            }
            return lists::Error("cannot read the disk");
        }
        // More than the 21 bytes delivered, so the source does not look finished when it fails.
        std::uint64_t size() const override { return 100; }
        int calls = 0;
    } failing;
    RecordStream stream(failing);
    const Read all = readAll(stream);
    EXPECT_EQ(all.records.size(), 1u);
    EXPECT_EQ(all.error, "cannot read the disk");
}

} // namespace

// Every byte at every place of each text, long enough for the quick look to go by blocks: the
// stream refuses exactly the control characters (line breaks aside), wherever they stand. The
// record is looked at as it is read when bytes follow it, and at the end of the text otherwise.
TEST(RecordStream, RefusesAControlCharacterAtAnyPlaceOfAText) {
    for (const bool followed : {true, false}) {
        for (std::size_t field = 0; field < 5; ++field) {
            for (int b = 0; b < 256; ++b) {
                const char c = static_cast<char>(b);
                if (c == '"') {
                    continue;
                }
                for (const std::size_t at : {0, 1, 15, 16, 17, 31, 32, 40}) {
                    std::array<std::string, 5> texts = {"q", "a", "b", "c", "d"};
                    texts[field] = std::string(41, 'x');
                    texts[field][at] = c;
                    std::string plain;
                    for (const std::string& text : texts) {
                        plain += "\"" + text + "\",";
                    }
                    plain += "1,1\r\n";
                    if (followed) {
                        plain += "\"another question\",\"a\",\"b\",\"c\",\"d\",2,2\r\n";
                    }
                    RecordStream stream(plain);
                    stream.refuseNoise();
                    RawRecord record;
                    const bool refused = !stream.next(record).ok();
                    const bool control = lists::isControlByte(static_cast<unsigned char>(b)) &&
                                         c != '\r' && c != '\n';
                    EXPECT_EQ(refused, control) << "byte " << b << " at " << at << " of text "
                                                << field << (followed ? ", followed" : "");
                }
            }
        }
    }
}
