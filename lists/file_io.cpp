/*
 * Reads whole regular files and replaces files through a temporary that is renamed over the
 * target, so the target's name leads to either the old content or the complete new one. A
 * replacement runs from create() through any number of write() calls to commit(); a failure before
 * the rename goes through abandon(), which deletes the temporary and makes further calls fail. The
 * `failAt` option can make single steps fail, and these take the same paths as real errors. Small
 * owner classes close descriptors and delete files on early returns.
 */
#include "file_io.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lists {
namespace {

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
    // Leaves -1 behind, so the destructor does not close a descriptor that now belongs to the
    // caller.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// A single write() may take only part of the bytes, so this loops until none are left and retries
// after a signal. On false, errno still holds the cause.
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

// The process mask can only be read by setting it, hence the second call that puts it back. A mask
// of 022 gives 0644, one of 077 gives 0600.
mode_t modeForNewFile() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0644 & ~mask;
}

constexpr std::string_view kTemporaryLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// ".NAME." followed by the six letters mkstemp puts in place of XXXXXX.
bool isTemporaryOf(std::string_view name, std::string_view target) {
    // The 8 extra characters are two dots and six letters: for "list", ".list.Ab12Cd" has 4 + 8 =
    // 12. Testing the size first also makes the indexing below valid.
    if (name.size() != target.size() + 8 || name[0] != '.' ||
        name.substr(1, target.size()) != target || name[target.size() + 1] != '.') {
        return false;
    }
    return name.substr(target.size() + 2).find_first_not_of(kTemporaryLetters) ==
           std::string_view::npos;
}

// The file a replacement of `path` puts its new content in: through symbolic links to the file
// they name, so that a list reached through a link is updated where it lies and the link stays.
std::filesystem::path linkedFile(std::filesystem::path path) {
    std::error_code error;
    // The limit of 40 steps ends the walk when links form a circle.
    for (int depth = 0; depth < 40 && std::filesystem::is_symlink(path, error); ++depth) {
        const std::filesystem::path named = std::filesystem::read_symlink(path, error);
        if (error) {
            break;
        }
        // A relative link counts from the folder the link is in: "lists/a" naming "b" leads to
        // "lists/b".
        path = named.is_absolute() ? named : path.parent_path() / named;
    }
    return path;
}

} // namespace

// Takes the error number as an argument, so a caller can save errno before cleanup calls change
// it.
Error systemError(const std::filesystem::path& path, std::string_view action, int err) {
    return Error("cannot " + std::string(action) + " " + path.string() + ": " + std::strerror(err),
                 ErrorKind::Io)
        .withPath(path);
}

Result<int> openRegularFile(const std::filesystem::path& path) {
    // Without waiting: opening a pipe for reading would block until a writer came.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        return systemError(path, "open", errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return systemError(path, "read", errno);
    }
    // Opening a folder for reading succeeds, so the type has to be checked here. Asking the
    // descriptor rather than the path describes the very file that will be read.
    if (!S_ISREG(st.st_mode)) {
        return Error("cannot read " + path.string() + ": not a regular file", ErrorKind::Io)
            .withPath(path);
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return systemError(path, "open", errno);
    }
    // The caller now owns the descriptor and has to close it.
    return fd.release();
}

Result<std::string> readWholeFile(const std::filesystem::path& path) {
    auto opened = openRegularFile(path);
    if (!opened) {
        return opened.error();
    }
    FileDescriptor fd(*opened);
    const auto stamp = stampOfOpenFile(fd.get(), path);
    if (!stamp) {
        return stamp.error();
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (stamp->size > kMaxFileSize) {
        return Error("cannot read " + path.string() + ": the file is too large",
                     ErrorKind::TooLarge)
            .withPath(path);
    }
    std::string bytes(static_cast<std::size_t>(stamp->size), '\0');
    std::size_t filled = 0;
    // Reads at most the size found at opening: bytes appended meanwhile are left out.
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return systemError(path, "read", errno);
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
        return systemError(path, "replace", errno);
    }
    // With O_EXCL the call fails if something, even a symbolic link, has taken the name since the
    // unlink, so the bytes cannot land in a file made elsewhere.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        return systemError(path, "create", errno);
    }
    if (!writeAll(fd.get(), bytes)) {
        // Saved first, because unlink() may overwrite errno.
        const int err = errno;
        ::unlink(path.c_str());
        return systemError(path, "write", err);
    }
    // close() can report a write error that was delayed until now, so its result counts. Releasing
    // first keeps the destructor from closing again.
    if (::close(fd.release()) != 0) {
        const int err = errno;
        ::unlink(path.c_str());
        return systemError(path, "write", err);
    }
    return {};
}

namespace {
FileStamp stampFrom(const struct stat& st) {
    FileStamp stamp;
    stamp.size = static_cast<std::uintmax_t>(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2'000'000'005.
    stamp.modifiedNanoseconds =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    return stamp;
}
} // namespace

// Follows symbolic links and accepts any kind of file, unlike stampOfOpenFile(), which refuses all
// but regular ones.
Result<FileStamp> stampOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return systemError(path, "read", errno);
    }
    return stampFrom(st);
}

Result<FileStamp> stampOfOpenFile(int fd, const std::filesystem::path& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return systemError(path, "read", errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return Error("cannot read " + path.string() + ": not a regular file").withPath(path);
    }
    return stampFrom(st);
}

Result<AtomicFile> AtomicFile::create(std::filesystem::path target,
                                      const AtomicWriteOptions& options) {
    // Resolved before anything else, because rename() would otherwise replace the link itself.
    target = linkedFile(std::move(target));
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    mode_t mode = modeForNewFile();
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return Error("cannot replace " + target.string() + ": not a regular file")
                .withPath(target);
        }
        // An existing file passes its permission bits on to its replacement; the mask drops the
        // file type bits.
        mode = st.st_mode & 07777;
    }
    // The temporary lies in the target's own folder because rename() cannot move a file to another
    // file system.
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    std::string temporary = (folder / name).string();
    const bool refused = options.failAt && options.failAt(AtomicStep::CreateTemporary);
    // mkostemp() writes the chosen letters into `temporary` and creates the file with mode 0600;
    // commit() applies the intended mode. A simulated refusal sets errno and yields -1, just like
    // a failed call.
    const int fd = refused ? (errno = EACCES, -1) : ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return systemError(target, "write next to", errno);
    }
    return AtomicFile(std::move(target), std::move(temporary), fd, mode, options);
}

AtomicFile::AtomicFile(std::filesystem::path target, std::string temporary, int fd, unsigned mode,
                       AtomicWriteOptions options)
    : m_target(std::move(target)), m_temporary(std::move(temporary)), m_fd(fd), m_mode(mode),
      m_options(std::move(options)) {}

// The source keeps neither descriptor nor temporary name, so its destructor does nothing. The name
// is cleared explicitly because a moved-from string has no guaranteed content.
AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_temporary(std::move(other.m_temporary)),
      m_fd(std::exchange(other.m_fd, -1)), m_mode(other.m_mode),
      m_options(std::move(other.m_options)), m_written(other.m_written),
      m_flushStarted(other.m_flushStarted), m_stamp(other.m_stamp) {
    other.m_temporary.clear();
}

// Without a successful commit() this deletes the temporary and the target stays as it was. After
// one, both members are already empty.
AtomicFile::~AtomicFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
    }
}

// Ends the replacement: the descriptor becomes -1, which write() and commit() test first. After a
// failed rename the descriptor is already closed and only the temporary is left to delete.
Error AtomicFile::abandon(std::string_view action, int err) {
    if (m_fd >= 0) {
        ::close(std::exchange(m_fd, -1));
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    return systemError(m_target, action, err);
}

Result<void> AtomicFile::write(std::string_view bytes) {
    if (m_fd < 0) {
        return Error("cannot write " + m_target.string() + ": the replacement was abandoned")
            .withPath(m_target);
    }
    if (fails(AtomicStep::Write)) {
        return abandon("write", ENOSPC);
    }
    if (!writeAll(m_fd, bytes)) {
        return abandon("write", errno);
    }
    m_written += bytes.size();
#if defined(SYNC_FILE_RANGE_WRITE)
    // Start writing what is written so far to the disk while the rest is made, so that the
    // flush before the rename has little left to wait for. Only a start: commit() still
    // flushes everything.
    constexpr std::uint64_t kFlushStep = std::uint64_t{8} << 20;
    // With writes of 3 MiB each, the third reaches 9 MiB and starts bytes 0 to 9 MiB; the next
    // start comes at 18 MiB.
    if (m_written - m_flushStarted >= kFlushStep) {
        ::sync_file_range(m_fd, static_cast<off_t>(m_flushStarted),
                          static_cast<off_t>(m_written - m_flushStarted), SYNC_FILE_RANGE_WRITE);
        m_flushStarted = m_written;
    }
#endif
    return {};
}

// The order matters: content is flushed before the rename, since otherwise a power cut could leave
// the target's name on incomplete data. An object commits once; later calls return an error.
Result<void> AtomicFile::commit() {
    if (m_fd < 0) {
        return Error("cannot write " + m_target.string() + ": the replacement was abandoned")
            .withPath(m_target);
    }
    if (::fchmod(m_fd, static_cast<mode_t>(m_mode)) != 0) {
        return abandon("write", errno);
    }
    if (fails(AtomicStep::Flush)) {
        return abandon("flush", EIO);
    }
    if (::fdatasync(m_fd) != 0) {
        return abandon("flush", errno);
    }
    // Taken while the descriptor is still open, so the stamp describes the new file and not
    // whatever the name leads to later.
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        return abandon("write", errno);
    }
    if (fails(AtomicStep::Close)) {
        return abandon("write", EIO);
    }
    // The member is reset even if close() fails, so abandon() does not close the same number
    // twice.
    if (::close(std::exchange(m_fd, -1)) != 0) {
        return abandon("write", errno);
    }
    if (fails(AtomicStep::Rename)) {
        return abandon("replace", EXDEV);
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        return abandon("replace", errno);
    }
    // The temporary name no longer exists; clearing it keeps the destructor from trying to unlink
    // it.
    m_temporary.clear();
    m_stamp = stampFrom(st);
    // The new content is in place; a failed folder flush only means the rename might not
    // survive a power cut, which the caller is told.
    const std::filesystem::path folder =
        m_target.has_parent_path() ? m_target.parent_path() : std::filesystem::path(".");
    FileDescriptor dir(fails(AtomicStep::FlushFolder)
                           ? (errno = EIO, -1)
                           : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // An error from here on does not mean the old content is still there: the target is replaced
    // and the stamp is set.
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
        Error error = systemError(folder, "flush the folder", errno);
        error.message += " (" + m_target.string() + " was written)";
        error.path = m_target;
        return error;
    }
    return {};
}

Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                 const AtomicWriteOptions& options) {
    auto file = AtomicFile::create(path, options);
    if (!file) {
        return file.error();
    }
    // On an early return the temporary is already gone and the target untouched.
    if (auto written = file->write(bytes); !written) {
        return written;
    }
    return file->commit();
}

// Deletes temporaries that an interrupted replacement of `target` left in its folder. The
// temporary of a replacement still under way matches too, and its commit() would then fail at the
// rename, so call this only when none is running for the same target. Failures are ignored.
void removeLeftoverTemporaries(const std::filesystem::path& target) {
    const std::filesystem::path file = linkedFile(target);
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string name = file.filename().string();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, name)) {
            continue;
        }
        struct stat st {};
        // Only regular files owned by the effective user are deleted; a symbolic link with a
        // matching name is not followed and stays.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Starts with an empty file of mode 0600, replacing an old one at `path`; the returned object owns
// it and deletes it when destroyed.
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
        // The file owned so far is deleted before the other's is taken over; the self-assignment
        // test keeps an object from deleting its own.
        remove();
        m_path = std::move(other.m_path);
        other.m_path.clear();
    }
    return *this;
}

ScratchFile::~ScratchFile() {
    remove();
}

// An empty path means nothing is owned, so a second call or a moved-from object does nothing.
void ScratchFile::remove() noexcept {
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
        m_path.clear();
    }
}

} // namespace lists
