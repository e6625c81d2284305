/*
 * Gathers plain text into pieces, enciphers each where it lies and hands it to the file. write()
 * passes on full pieces only, so the tail waits in memory for commit(). Pieces share one running
 * keystream offset and must go out in order.
 */
#include "list_writer.h"

#include "record_stream.h"
#include "shipped_list.h"

namespace lists {

Result<ListWriter> ListWriter::create(const std::filesystem::path& list, std::string_view keyBytes,
                                      const ListWriteOptions& options) {
    if (auto outside = checkNotInPackage(list); !outside) {
        return outside.error();
    }
    auto lock = ListLock::acquire(list, options.lock);
    if (!lock) {
        return lock.error();
    }
    // Only under the lock: before it, a temporary found here could belong to a writer still at
    // work.
    removeLeftoverTemporaries(list);
    AtomicWriteOptions atomic = options.atomic;
    atomic.stillExclusive = lock->heldCheck();
    auto file = AtomicFile::create(list, atomic);
    if (!file) {
        return file.error();
    }
    return ListWriter(std::move(lock).value(), std::move(file).value(), keyBytes);
}

ListWriter::ListWriter(ListLock lock, AtomicFile file, std::string_view keyBytes)
    : m_lock(std::move(lock)), m_file(std::move(file)),
      m_keystream(std::make_unique<SharedKeystream>(keyBytes)) {
    m_piece.reserve(RecordStream::kPieceSize);
}

Result<void> ListWriter::flushPiece() {
    m_keystream->apply(m_enciphered, m_piece.data(), m_piece.size());
    // Counted before the release, which therefore takes in the piece just enciphered.
    m_enciphered += m_piece.size();
    m_keystream->release(m_enciphered);
    auto written = m_file.write(m_piece);
    m_piece.clear();
    return written;
}

Result<void> ListWriter::write(std::string_view plain) {
    while (!plain.empty()) {
        // Never zero, since flushPiece() empties the buffer even on failure. With 10 bytes of
        // room, 25 bytes go as 10, a flush, then the rest.
        const std::size_t room = RecordStream::kPieceSize - m_piece.size();
        const std::size_t n = std::min(room, plain.size());
        m_piece.append(plain.substr(0, n));
        plain.remove_prefix(n);
        if (m_piece.size() == RecordStream::kPieceSize) {
            if (auto flushed = flushPiece(); !flushed) {
                return flushed;
            }
        }
    }
    return {};
}

Result<void> ListWriter::commit() {
    if (auto flushed = flushPiece(); !flushed) {
        return flushed;
    }
    return m_file.commit();
}

} // namespace lists
