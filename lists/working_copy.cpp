/*
 * Moves whole lists between plain text in memory and enciphered files. Storing runs create, write
 * and commit on one ListWriter, and a failing step returns its error before the next. Reading
 * pulls pieces from a FileSource until a read gives none.
 */
#include "working_copy.h"

#include "file_io.h"
#include "file_source.h"
#include "record_stream.h"

#include <string>

namespace lists {

Result<void> storePlainBytesAsList(std::string_view plain, const std::filesystem::path& listPath,
                                   std::string_view keyBytes, const ListWriteOptions& options) {
    auto writer = ListWriter::create(listPath, keyBytes, options);
    if (!writer) {
        return writer.error();
    }
    if (auto written = writer->write(plain); !written) {
        return written;
    }
    return writer->commit();
}

Result<void> storePlainAsList(const std::filesystem::path& plainPath,
                              const std::filesystem::path& listPath, std::string_view keyBytes,
                              const ListWriteOptions& options) {
    // The text is read before the list's writer exists, so an unreadable plain file ends here with
    // the list untouched.
    auto plain = readWholeFile(plainPath);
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
    // This comes before reserve, which asks for the list's whole size at once.
    if (auto fits = source->fitsInMemory(); !fits) {
        return fits.error();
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
        if (*n == 0) {
            return plain;
        }
        // A read may fill only part of `piece`, whose tail then holds older bytes, so just `*n`
        // are appended.
        plain.append(piece, 0, *n);
    }
}

} // namespace lists
