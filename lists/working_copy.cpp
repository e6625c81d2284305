#include "working_copy.h"

#include "cipher.h"
#include "file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace lists {

Result<void> cryptFileToWorkingCopy(const std::filesystem::path& source,
                                    const std::filesystem::path& workingCopy,
                                    std::string_view keyBytes, ShortFileRule rule) {
    auto bytes = readWholeFile(source);
    if (!bytes) {
        return bytes.error();
    }
    if (rule == ShortFileRule::EditorTreatsAsEmpty && bytes->size() <= 1) {
        bytes->clear();
    } else {
        cryptBytes(std::span<char>(bytes->data(), bytes->size()), keyBytes);
    }
    return writePrivateFile(workingCopy, *bytes);
}

namespace {

std::string failure(const std::filesystem::path& path, std::string_view action) {
    return "cannot " + std::string(action) + " " + path.string() + ": " + std::strerror(errno);
}

} // namespace

Result<void> cryptFileToWorkingCopyInPieces(const std::filesystem::path& source,
                                            const std::filesystem::path& workingCopy,
                                            std::string_view keyBytes, std::size_t chunkSize) {
    auto opened = openRegularFile(source);
    if (!opened) {
        return opened.error();
    }
    const int in = *opened;
    auto made = writePrivateFile(workingCopy, {});
    const int out = made ? ::open(workingCopy.c_str(), O_WRONLY | O_CLOEXEC) : -1;
    if (out < 0) {
        ::close(in);
        return made ? Error{failure(workingCopy, "write")} : made.error();
    }
    std::string piece(chunkSize, '\0');
    bool first = true; // re-key before the first byte only
    Result<void> result;
    for (;;) {
        const ssize_t n = ::read(in, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result = Error{failure(source, "read")};
            break;
        }
        if (n == 0) {
            break;
        }
        cryptBytes(std::span<char>(piece.data(), static_cast<std::size_t>(n)),
                   first ? keyBytes : std::string_view{});
        first = false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, piece.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w < 0) {
                result = Error{failure(workingCopy, "write")};
                break;
            }
            done += w;
        }
        if (!result) {
            break;
        }
    }
    if (first) {
        cryptBytes(std::span<char>(piece.data(), 0), keyBytes); // an empty list still re-keys
    }
    ::close(in);
    if (::close(out) != 0 && result) {
        result = Error{failure(workingCopy, "write")};
    }
    return result;
}

Result<void> storePlainBytesAsList(std::string plain, const std::filesystem::path& listPath,
                                   std::string_view keyBytes) {
    cryptBytes(std::span<char>(plain.data(), plain.size()), keyBytes);
    return writeFileAtomically(listPath, plain);
}

Result<void> storePlainAsList(const std::filesystem::path& plainPath,
                              const std::filesystem::path& listPath, std::string_view keyBytes) {
    auto plain = readWholeFile(plainPath);
    if (!plain) {
        return plain.error();
    }
    return storePlainBytesAsList(std::move(plain).value(), listPath, keyBytes);
}

Result<std::string> readListPlain(const std::filesystem::path& listPath,
                                  std::string_view keyBytes) {
    auto bytes = readWholeFile(listPath);
    if (bytes) {
        cryptBytes(std::span<char>(bytes->data(), bytes->size()), keyBytes);
    }
    return bytes;
}

} // namespace lists
