#include "file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lists {
namespace {

std::string describe(const std::filesystem::path& path, std::string_view action, int err) {
    return "cannot " + std::string(action) + " " + path.string() + ": " + std::strerror(err);
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

mode_t modeForNewFile() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0644 & ~mask;
}

} // namespace

Result<int> openRegularFile(const std::filesystem::path& path) {
    // Without waiting: opening a pipe for reading would block until a writer came.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        return Error{describe(path, "open", errno)};
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return Error{describe(path, "read", errno)};
    }
    if (!S_ISREG(st.st_mode)) {
        return Error{"cannot read " + path.string() + ": not a regular file"};
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return Error{describe(path, "open", errno)};
    }
    return fd.release();
}

Result<std::string> readWholeFile(const std::filesystem::path& path) {
    auto opened = openRegularFile(path);
    if (!opened) {
        return opened.error();
    }
    FileDescriptor fd(*opened);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return Error{describe(path, "read", errno)};
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileSize) {
        return Error{"cannot read " + path.string() + ": the file is too large"};
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Error{describe(path, "read", errno)};
        }
        if (n == 0) {
            bytes.resize(filled); // the file shrank while it was read
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    return bytes;
}

Result<void> writePrivateFile(const std::filesystem::path& path, std::string_view bytes) {
    // Unlinking first makes the new file ours with mode 0600 even if an old one was wider.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return Error{describe(path, "replace", errno)};
    }
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        return Error{describe(path, "create", errno)};
    }
    if (!writeAll(fd.get(), bytes)) {
        const int err = errno;
        ::unlink(path.c_str());
        return Error{describe(path, "write", err)};
    }
    if (::close(fd.release()) != 0) {
        const int err = errno;
        ::unlink(path.c_str());
        return Error{describe(path, "write", err)};
    }
    return {};
}

Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                 const AtomicWriteOptions& options) {
    const auto fails = [&](AtomicStep step) { return options.failAt && options.failAt(step); };
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

    mode_t mode = modeForNewFile();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return Error{"cannot replace " + path.string() + ": not a regular file"};
        }
        mode = st.st_mode & 07777;
    }

    std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(fails(AtomicStep::CreateTemporary) ? (errno = EACCES, -1)
                                                         : ::mkstemp(temporary.data()));
    if (fd.get() < 0) {
        return Error{describe(path, "write next to", errno)};
    }
    const auto abandon = [&](std::string_view action, int err) {
        ::unlink(temporary.c_str());
        return Error{describe(path, action, err)};
    };
    if (fails(AtomicStep::Write) || !writeAll(fd.get(), bytes)) {
        return abandon("write", fails(AtomicStep::Write) ? ENOSPC : errno);
    }
    if (::fchmod(fd.get(), mode) != 0) {
        return abandon("write", errno);
    }
    if (fails(AtomicStep::Flush) || ::fdatasync(fd.get()) != 0) {
        return abandon("flush", fails(AtomicStep::Flush) ? EIO : errno);
    }
    if (fails(AtomicStep::Close)) {
        return abandon("write", EIO);
    }
    if (::close(fd.release()) != 0) {
        return abandon("write", errno);
    }
    if (fails(AtomicStep::Rename) || ::rename(temporary.c_str(), path.c_str()) != 0) {
        return abandon("replace", fails(AtomicStep::Rename) ? EXDEV : errno);
    }
    // The new content is in place; a failed folder flush only means the rename might not
    // survive a power cut, which the caller is told.
    FileDescriptor dir(fails(AtomicStep::FlushFolder)
                           ? (errno = EIO, -1)
                           : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
        return Error{describe(folder, "flush the folder", errno) + " (" + path.string() +
                     " was written)"};
    }
    return {};
}

Result<ScratchFile> ScratchFile::create(std::filesystem::path path) {
    auto made = writePrivateFile(path, {});
    if (!made) {
        return made.error();
    }
    return ScratchFile(std::move(path));
}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept : m_path(std::move(other.m_path)) {
    other.m_path.clear();
}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
    if (this != &other) {
        remove();
        m_path = std::move(other.m_path);
        other.m_path.clear();
    }
    return *this;
}

ScratchFile::~ScratchFile() {
    remove();
}

void ScratchFile::remove() noexcept {
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
        m_path.clear();
    }
}

} // namespace lists
