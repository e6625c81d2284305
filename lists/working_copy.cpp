/*
 * Moves whole lists between their enciphered files and plain text, in memory or in a working copy.
 * Storing goes through a ListWriter, and reading a list through a FileSource that deciphers as it
 * reads; the working copy route reads the file whole and applies the cipher itself. Each step's
 * error is returned at once, and the steps after it do not run.
 */
#include "working_copy.h"

#include "cipher.h"
#include "file_io.h"
#include "file_source.h"
#include "record_stream.h"

#include <string>

namespace lists {

Result<void> cryptFileToWorkingCopy(const std::filesystem::path& source,
                                    const std::filesystem::path& workingCopy,
                                    std::string_view keyBytes, ShortFileRule rule) {
    auto bytes = readWholeFile(source);
    if (!bytes) {
        return bytes.error();
    }
    // Under the editor's rule a one-byte file gives an empty working copy; under the game's rule
    // that byte is deciphered and kept.
    if (rule == ShortFileRule::EditorTreatsAsEmpty && bytes->size() <= 1) {
        bytes->clear();
    } else {
        Rc4(keyBytes).apply(reinterpret_cast<std::uint8_t*>(bytes->data()), bytes->size());
    }
    return writePrivateFile(workingCopy, *bytes);
}

Result<void> storePlainBytesAsList(std::string_view plain, const std::filesystem::path& listPath,
                                   std::string_view keyBytes, const ListWriteOptions& options) {
    auto writer = ListWriter::create(listPath, keyBytes, options);
    if (!writer) {
        return writer.error();
    }
    // A failed write returns before commit(), the step that puts the new content in place.
    if (auto written = writer->write(plain); !written) {
        return written;
    }
    return writer->commit();
}

Result<void> storePlainAsList(const std::filesystem::path& plainPath,
                              const std::filesystem::path& listPath, std::string_view keyBytes,
                              const ListWriteOptions& options) {
    auto plain = readWholeFile(plainPath);
    // Checked before a writer exists, so an unreadable plain file does not even take the list's
    // lock.
    if (!plain) {
        return plain.error();
    }
    return storePlainBytesAsList(*plain, listPath, keyBytes, options);
}

Result<std::string> readListPlain(const std::filesystem::path& listPath,
                                  std::string_view keyBytes) {
    auto source = FileSource::openList(listPath, keyBytes);
    if (!source) {
        return source.error();
    }
    // Must come before the reserve below, which asks for as much memory as the size says.
    if (source->size() > kMaxFileSize) {
        return Error("cannot read " + listPath.string() + ": the list is too large",
                     ErrorKind::TooLarge)
            .withPath(listPath);
    }
    // Deciphered a piece at a time while it is in the cache, then appended.
    std::string plain;
    plain.reserve(static_cast<std::size_t>(source->size()));
    std::string piece(RecordStream::kPieceSize, '\0');
    for (;;) {
        auto n = source->read(piece.data(), piece.size());
        if (!n) {
            return n.error();
        }
        // Zero bytes read marks the end of the list, not the size asked for above; an empty list
        // returns an empty string.
        if (*n == 0) {
            return plain;
        }
        // Only the first *n bytes are new: after a short read, the rest of the piece still holds
        // older text.
        plain.append(piece, 0, *n);
    }
}

} // namespace lists
