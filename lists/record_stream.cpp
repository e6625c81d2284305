#include "record_stream.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>

namespace lists {
namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
} // namespace

RecordStream::RecordStream(ByteSource& source, std::size_t pieceSize)
    : m_source(&source), m_pieceSize(std::max<std::size_t>(pieceSize, 1)) {}

RecordStream::RecordStream(ByteSource& source, std::string& whole, std::size_t pieceSize)
    : m_source(&source), m_pieceSize(std::max<std::size_t>(pieceSize, 1)), m_buffer(&whole),
      m_whole(&whole) {
    whole.clear();
    // Room for the whole source and one more piece, so that asking for the piece that finds
    // the end does not make the string move to a buffer twice its size.
    whole.reserve(static_cast<std::size_t>(source.size()) + m_pieceSize);
#if defined(MADV_HUGEPAGE)
    // A list of megabytes is written into fresh memory once, front to back: in huge pages
    // where the system gives them, it is a few hundred faults rather than tens of thousands.
    const auto first = (reinterpret_cast<std::uintptr_t>(whole.data()) + kHugePage - 1) &
                       ~(std::uintptr_t{kHugePage} - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(whole.data()) + whole.capacity()) &
                      ~(std::uintptr_t{kHugePage} - 1);
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

RecordStream::RecordStream(std::string_view text)
    : m_text(text), m_sourceDone(true), m_reader(text), m_bytesRead(text.size()) {}

Result<bool> RecordStream::next(RawRecord& record) {
    for (;;) {
        auto step = m_reader.step(record);
        if (!step) {
            return step.error();
        }
        switch (*step) {
        case ReadStep::Record: {
            const std::size_t start = m_reader.recordStart();
            const std::size_t end = m_reader.position();
            m_recordStart = m_windowStart + start;
            m_separatorAt = m_windowStart + m_reader.separatorAt();
            m_recordEnd = m_windowStart + end;
            m_recordBytes = buffer().substr(m_readerAt + start, end - start);
            // The reader has looked at nearly every record as it read it; the others get a
            // closer look here.
            if (m_refuseNoise && !m_reader.plainlyWritten()) {
                const std::string_view body = m_recordBytes.substr(
                    0, static_cast<std::size_t>(m_separatorAt - m_recordStart));
                if (!plainlyCouldBeWritten(record, body)) {
                    if (auto sound = checkCouldBeWritten(record, m_reader.recordsRead()); !sound) {
                        return sound.error();
                    }
                }
            }
            return true;
        }
        case ReadStep::End:
            m_tailBytes = m_bytesRead - m_recordEnd;
            return false;
        case ReadStep::NeedMore:
            if (auto more = refill(m_reader.longBlankRun()); !more) {
                return more.error();
            }
            break;
        }
    }
}

Result<void> RecordStream::refill(bool longBlankRun) {
    if (longBlankRun && m_whole == nullptr) {
        return skipLongBlankRun();
    }
    // Keep the unread record and what follows it; in Keep mode, keep everything.
    const std::size_t unread = m_readerAt + m_reader.position();
    m_windowStart += m_reader.position();
    if (m_whole == nullptr) {
        m_buffer->erase(0, unread);
        m_readerAt = 0;
    } else {
        m_readerAt = unread;
    }
    const std::size_t old = m_buffer->size();
    m_buffer->resize(old + m_pieceSize);
    auto n = m_source->read(m_buffer->data() + old, m_pieceSize);
    if (!n) {
        m_buffer->resize(old);
        return n.error();
    }
    m_buffer->resize(old + *n);
    m_bytesRead += *n;
    m_sourceDone = *n == 0;
    m_reader = nextReader(std::string_view(*m_buffer).substr(m_readerAt), m_sourceDone);
    return {};
}

// A reader of the next stretch of text, going on from the one before.
RecordReader RecordStream::nextReader(std::string_view text, bool final) const {
    RecordReader reader(text, m_reader.recordsRead(), final);
    if (m_reader.looksForNoise()) {
        reader.lookForNoise();
    }
    return reader;
}

// More than kMaxFieldLength blanks and line ends lie ahead, so either the list ends with them
// or its next record is refused: they need not be kept to know which.
Result<void> RecordStream::skipLongBlankRun() {
    const std::size_t records = m_reader.recordsRead();
    // The reader looked only as far as its limit: the rest of the window may hold a record.
    if (m_buffer->find_first_not_of(" \t\r\n", m_readerAt + m_reader.position()) !=
        std::string::npos) {
        return longBlankRunError(records + 1);
    }
    for (;;) {
        m_windowStart += m_buffer->size() - m_readerAt;
        m_readerAt = 0;
        m_buffer->resize(m_pieceSize);
        auto n = m_source->read(m_buffer->data(), m_pieceSize);
        if (!n) {
            return n.error();
        }
        m_buffer->resize(*n);
        m_bytesRead += *n;
        if (*n == 0) {
            m_sourceDone = true;
            m_reader = nextReader(std::string_view{}, true);
            return {};
        }
        if (m_buffer->find_first_not_of(" \t\r\n") != std::string::npos) {
            return longBlankRunError(records + 1);
        }
    }
}

} // namespace lists
