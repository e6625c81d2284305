/*
 * Wraps one file descriptor as a byte source whose pieces are deciphered in place as they are
 * read. Opening takes the stamp first; the list variants then attach either a cipher of their own
 * or a shared keystream, and reading applies whichever is set. Pieces must be read in file order,
 * since the cipher state moves on with the bytes.
 */
#include "file_source.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace lists {

Result<FileSource> FileSource::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return systemError(path, "open", errno);
    }
    // Taken from the descriptor, not the path, so the stamp describes the file being read even if
    // the name is given to another one meanwhile. No object owns the descriptor yet, so a failure
    // here has to close it.
    auto stamp = stampOfOpenFile(fd, path);
    if (!stamp) {
        ::close(fd);
        return stamp.error();
    }
    return FileSource(path, fd, *stamp, std::nullopt);
}

Result<FileSource> FileSource::openList(const std::filesystem::path& path,
                                        std::string_view keyBytes) {
    auto file = open(path);
    if (file) {
        file->m_cipher.emplace(keyBytes);
    }
    return file;
}

Result<FileSource> FileSource::openList(const std::filesystem::path& path,
                                        SharedKeystream& keystream) {
    auto file = open(path);
    if (file) {
        file->m_keystream = &keystream;
    }
    return file;
}

FileSource::FileSource(std::filesystem::path path, int fd, FileStamp stamp,
                       std::optional<Rc4> cipher)
    : m_path(std::move(path)), m_fd(fd), m_stamp(stamp), m_cipher(std::move(cipher)) {}

FileSource::FileSource(FileSource&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)), m_stamp(other.m_stamp),
      m_cipher(std::move(other.m_cipher)) {}

FileSource::~FileSource() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

Result<std::size_t> FileSource::read(char* into, std::size_t size) {
    std::size_t filled = 0;
    // A single read may return less than asked, so this goes on until the buffer is full or the
    // file ends. With 60 bytes left, a request for 100 returns 60 and the next one 0.
    while (filled < size) {
        const ssize_t n = ::read(m_fd, into + filled, size - filled);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return systemError(m_path, "read", errno);
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    if (m_cipher) {
        m_cipher->apply(reinterpret_cast<std::uint8_t*>(into), filled);
    } else if (m_keystream != nullptr) {
        m_keystream->apply(m_position, into, filled);
    }
    m_position += filled;
    return filled;
}

} // namespace lists
