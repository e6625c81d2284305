#pragma once

#include "byte_source.h"
#include "record.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lists {

// The records of a list, read from a ByteSource a piece at a time: the one record reader of
// the draw, `domande` and the editor. A piece is deciphered and parsed while it is in the
// processor's cache, so reading a list costs about one pass over its bytes, and memory stays
// flat whatever the list's size.
//
// The stream keeps a window of the plain text: the record being read and what follows it. A
// record that runs past the end of the window is read again once the next piece is in. The
// reader's limits (kMaxFieldLength) bound the part of a record that must be kept, so the
// window stays within a few pieces. In Keep mode nothing is dropped: the window is the whole
// plain text, which the caller owns, and positions index it.
//
// Records are numbered, and positions counted, from the start of the list, so messages and
// offsets do not depend on the size of the pieces.
class RecordStream {
public:
    static constexpr std::size_t kPieceSize = std::size_t{128} << 10;

    // Reads `source` a piece at a time. A record's views are valid until the next call to
    // next().
    explicit RecordStream(ByteSource& source, std::size_t pieceSize = kPieceSize);
    // Reads `source` into `whole`, keeping every byte: views stay valid as long as `whole`
    // does not change once reading has ended.
    RecordStream(ByteSource& source, std::string& whole, std::size_t pieceSize = kPieceSize);
    // Reads text that is all in memory; views stay valid as long as the text does.
    explicit RecordStream(std::string_view text);

    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // The next record: true when one was read, false at the end of the list, or an error
    // naming the record.
    Result<bool> next(RawRecord& record);
    // From now on a record the editor could not have written (checkCouldBeWritten) ends the
    // reading with its error, so that noise is refused at its first record, in flat memory.
    void refuseNoise() {
        m_refuseNoise = true;
        m_reader.lookForNoise();
    }

    // Of the record last read: where it starts in the plain text, where the separator after
    // its level starts (the end of the text when it has none), and where the next one starts.
    std::uint64_t recordStart() const { return m_recordStart; }
    std::uint64_t separatorAt() const { return m_separatorAt; }
    std::uint64_t recordEnd() const { return m_recordEnd; }
    // Its bytes, [recordStart, recordEnd), valid as its views are.
    std::string_view recordBytes() const { return m_recordBytes; }

    std::size_t recordsRead() const { return m_reader.recordsRead(); }
    // How far into the source reading has come, and how long it was when it was opened.
    std::uint64_t bytesRead() const { return m_bytesRead; }
    std::uint64_t sourceSize() const { return m_source ? m_source->size() : m_text.size(); }
    // Once next() has said false: the bytes after the last record's end, which the reader
    // skips (blank lines, spaces).
    std::uint64_t tailBytes() const { return m_tailBytes; }
    // Whether views stay valid after the next call to next().
    bool keepsText() const { return m_source == nullptr || m_whole != nullptr; }

private:
    Result<void> refill(bool longBlankRun);
    Result<void> skipLongBlankRun();
    RecordReader nextReader(std::string_view text, bool final) const;
    std::string_view buffer() const { return m_source ? std::string_view(*m_buffer) : m_text; }

    ByteSource* m_source = nullptr;
    std::size_t m_pieceSize = kPieceSize;
    std::string m_ownBuffer;
    std::string* m_buffer = &m_ownBuffer; // the window, or the whole text in Keep mode
    std::string* m_whole = nullptr;
    std::string_view m_text; // text in memory
    bool m_sourceDone = false;

    // The reader works on the buffer from m_readerAt, which lies at m_windowStart in the text.
    RecordReader m_reader{std::string_view{}, 0, false};
    std::size_t m_readerAt = 0;
    std::uint64_t m_windowStart = 0;

    std::uint64_t m_bytesRead = 0;
    std::uint64_t m_recordStart = 0;
    std::uint64_t m_separatorAt = 0;
    std::uint64_t m_recordEnd = 0;
    std::string_view m_recordBytes;
    std::uint64_t m_tailBytes = 0;
    bool m_refuseNoise = false;
};

} // namespace lists
