#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Read once, while the program starts and before any thread does: setting the umask to read
// it would change the rights of files that other threads make meanwhile.
const mode_t kStartUmask = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

mode_t modeForNewFile() {
    return 0644 & ~kStartUmask;
}

// What a replacement's temporary is called after its list: a name no author picks, so that
// removing leftovers never touches a file of the author's.
constexpr std::string_view kTemporaryMark = ".brivo-tmp.";

constexpr std::string_view kTemporaryLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// ".NAME.brivo-tmp." followed by the six letters mkstemp puts in place of XXXXXX.
// Another program's list, found where ours went and kept for the author to judge: under a name
// of its own beside the list, since the temporaries' name is cleaned by the next write. The
// temporary's name stays where that name is taken.
std::string keptAside(const std::string& temporary, const std::filesystem::path& target) {
    const std::string kept = target.string() + ".kept-" + temporary.substr(temporary.size() - 6);
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) {
        return kept;
    }
    return temporary;
}

bool isTemporaryOf(std::string_view name, std::string_view target) {
    const std::size_t prefix = 1 + target.size() + kTemporaryMark.size();
    if (name.size() != prefix + 6 || name[0] != '.' || name.substr(1, target.size()) != target ||
        name.substr(1 + target.size(), kTemporaryMark.size()) != kTemporaryMark) {
        return false;
    }
    return name.substr(prefix).find_first_not_of(kTemporaryLetters) == std::string_view::npos;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

} // namespace

namespace {

// The kernel's rule for shared folders, whatever the system sets: a link another user put in a
// folder everyone may write to could point a write at any file or folder of ours. `named` is
// what the user named, for the message.
Result<void> refuseForeignLink(const std::filesystem::path& path, const struct stat& link,
                               const std::filesystem::path& named) {
    struct stat folder {};
    if (S_ISLNK(link.st_mode) && link.st_uid != ::geteuid() &&
        ::stat(folderOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
        (folder.st_mode & S_IWOTH) != 0 && link.st_uid != folder.st_uid) {
        return Error("cannot write " + named.string() + ": " + path.string() +
                         " is a symbolic link of another user in a folder that every user may "
                         "write to, and it is not followed",
                     ErrorKind::Io)
            .withPath(named);
    }
    return {};
}

// The same rule for each folder on the way to `path`, as the kernel applies it.
Result<void> refuseForeignLinksOnTheWay(const std::filesystem::path& path,
                                        const std::filesystem::path& named) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folderOf(path), error);
    if (error) {
        return {};
    }
    std::filesystem::path prefix;
    for (const auto& part : absolute) {
        prefix /= part;
        struct stat link {};
        if (prefix != prefix.root_path() && ::lstat(prefix.c_str(), &link) == 0) {
            if (auto refused = refuseForeignLink(prefix, link, named); !refused) {
                return refused;
            }
        }
    }
    return {};
}

} // namespace

Result<std::filesystem::path> fileBehindLinks(std::filesystem::path path) {
    const std::filesystem::path named = path;
    for (int depth = 0; depth < 40; ++depth) {
        if (auto refused = refuseForeignLinksOnTheWay(path, named); !refused) {
            return refused.error();
        }
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            return path;
        }
        if (auto refused = refuseForeignLink(path, link, named); !refused) {
            return refused.error();
        }
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) {
            return path;
        }
        path = target.is_absolute() ? target : folderOf(path) / target;
    }
    return path;
}

Result<bool> tryLockExclusively(int fd, const std::filesystem::path& name) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EACCES) {
            return false;
        }
        if (errno != EINVAL && errno != ENOLCK && errno != EOPNOTSUPP) {
            return systemError(name, "lock", errno);
        }
        break;
    }
    // A filesystem without open-file-description locks: the whole-file lock is the best left.
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EWOULDBLOCK) {
            return false;
        }
        return systemError(name, "lock", errno);
    }
}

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

Result<std::string> readWholeFile(const std::filesystem::path& path, std::uintmax_t limit) {
    auto opened = openRegularFile(path);
    if (!opened) {
        return opened.error();
    }
    FileDescriptor fd(*opened);
    const auto stamp = stampOfOpenFile(fd.get(), path);
    if (!stamp) {
        return stamp.error();
    }
    if (stamp->size > limit) {
        return Error("cannot read " + path.string() + ": the file is too large (more than " +
                         std::to_string(limit) + " bytes)",
                     ErrorKind::TooLarge)
            .withPath(path);
    }
    std::string bytes(static_cast<std::size_t>(stamp->size), '\0');
    std::size_t filled = 0;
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

namespace {

// The rename only needs the folder's rights; a list its owner made read-only is not replaced
// unless the caller says so.
Result<void> refuseReadOnly(const std::filesystem::path& target, const struct stat& st,
                            const AtomicWriteOptions& options) {
    const bool readOnly =
        (st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0;
    if (!readOnly || options.replaceReadOnly) {
        return {};
    }
    char rights[16];
    std::snprintf(rights, sizeof rights, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return Error("cannot write " + target.string() + ": the file is read-only (mode " + rights +
                     "); nothing was written",
                 ErrorKind::ReadOnly)
        .withPath(target);
}

} // namespace

Result<AtomicFile> AtomicFile::create(std::filesystem::path target,
                                      const AtomicWriteOptions& options) {
    auto behind = fileBehindLinks(std::move(target));
    if (!behind) {
        return behind.error();
    }
    target = std::move(behind).value();
    Base base;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return Error("cannot replace " + target.string() + ": not a regular file")
                .withPath(target);
        }
        if (auto refused = refuseReadOnly(target, st, options); !refused) {
            return refused.error();
        }
        base.existed = true;
        base.stamp = stampFrom(st);
        base.mode = st.st_mode & 07777;
        base.owner = st.st_uid;
        base.group = st.st_gid;
    } else if (errno != ENOENT) {
        return systemError(target, "write", errno);
    }
    std::string name = ".";
    name += target.filename().string();
    name += kTemporaryMark;
    name += "XXXXXX";
    std::string temporary = (folderOf(target) / name).string();
    const bool refused = options.failAt && options.failAt(AtomicStep::CreateTemporary);
    const int fd = refused ? (errno = EACCES, -1) : ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return systemError(target, "write next to", errno);
    }
    AtomicFile file(std::move(target), std::move(temporary), fd, base, options);
    // Held while the temporary is written, so that a cleaner never takes it for a leftover.
    if (auto locked = tryLockExclusively(fd, file.m_temporary); !locked || !*locked) {
        return file.abandon("lock a temporary beside", locked ? EAGAIN : EIO);
    }
    return file;
}

AtomicFile::AtomicFile(std::filesystem::path target, std::string temporary, int fd, Base base,
                       AtomicWriteOptions options)
    : m_target(std::move(target)), m_temporary(std::move(temporary)), m_fd(fd), m_base(base),
      m_options(std::move(options)) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_temporary(std::move(other.m_temporary)),
      m_fd(std::exchange(other.m_fd, -1)), m_base(other.m_base),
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

Result<void> AtomicFile::commit() {
    if (m_fd < 0) {
        return Error("cannot write " + m_target.string() + ": the replacement was abandoned")
            .withPath(m_target);
    }
    if (m_base.existed) {
        // The list keeps its group (and its owner, where we may give it): in a shared folder
        // the other authors keep their access. The group first, since it clears set-id bits.
        const uid_t owner = ::geteuid() == 0 ? m_base.owner : static_cast<uid_t>(-1);
        if (::fchown(m_fd, owner, m_base.group) != 0 && errno != EPERM) {
            return abandon("write", errno);
        }
    }
    const mode_t mode = m_base.existed ? m_base.mode : modeForNewFile();
    if (::fchmod(m_fd, mode) != 0) {
        return abandon("write", errno);
    }
    if (fails(AtomicStep::Flush)) {
        return abandon("flush", EIO);
    }
    if (::fdatasync(m_fd) != 0) {
        return abandon("flush", errno);
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        return abandon("write", errno);
    }
    // The temporary stays locked through the check and the rename (the lock belongs to the
    // open file, which this second descriptor keeps open), so that no cleaner takes it for a
    // dead writer's meanwhile.
    const FileDescriptor heldLocked(::fcntl(m_fd, F_DUPFD_CLOEXEC, 0));
    if (heldLocked.get() < 0) {
        return abandon("write", errno);
    }
    if (fails(AtomicStep::Close)) {
        return abandon("write", EIO);
    }
    if (::close(std::exchange(m_fd, -1)) != 0) {
        return abandon("write", errno);
    }
    // Last thing before the rename: the path must still name what was there when the
    // replacement began, or an old read would be put over a newer list.
    const auto changedMeanwhile = [this] {
        Error changed = abandon("write", 0);
        changed.kind = ErrorKind::ChangedOnDisk;
        changed.message = "cannot write " + m_target.string() +
                          ": another program changed it meanwhile; nothing was written";
        return changed;
    };
    if (m_options.stillExclusive && !m_options.stillExclusive()) {
        Error gone = abandon("write", 0);
        gone.kind = ErrorKind::ChangedOnDisk;
        gone.message = "cannot write " + m_target.string() +
                       ": another program is writing it at the same time (the marker this "
                       "write held beside it was removed meanwhile); nothing was written";
        return gone;
    }
    if (fails(AtomicStep::Check) || !stillAsBegun()) {
        return changedMeanwhile();
    }
    // A replacement can stand open for long (a removal waits on the author's review): a list
    // made read-only meanwhile is refused as at the start, not given its old rights back.
    if (struct stat now{}; m_base.existed && ::stat(m_target.c_str(), &now) == 0) {
        if (auto refused = refuseReadOnly(m_target, now, m_options); !refused) {
            abandon("write", 0);
            return refused.error();
        }
    }
    if (fails(AtomicStep::Rename)) {
        return abandon("replace", EXDEV);
    }
    // The check and the rename are two steps, and a program that takes no lock may replace the
    // list between them. Where the filesystem can, the new list goes in place by swapping the
    // two names, and the list swapped out must be the one begun on, or it is swapped back.
    const int placed = ::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_target.c_str(),
                                   m_base.existed ? RENAME_EXCHANGE : RENAME_NOREPLACE);
    if (placed == 0 && m_base.existed) {
        struct stat displaced {};
        if (::stat(m_temporary.c_str(), &displaced) != 0 || stampFrom(displaced) != m_base.stamp) {
            if (!fails(AtomicStep::SwapBack) &&
                ::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_target.c_str(),
                            RENAME_EXCHANGE) == 0) {
                struct stat back {};
                if (::lstat(m_temporary.c_str(), &back) == 0 && back.st_dev == st.st_dev &&
                    back.st_ino == st.st_ino) {
                    return changedMeanwhile(); // theirs back in place, ours removed
                }
                // Yet another program replaced the list in that moment: what came back is
                // not ours, so it is kept, and which list is the one to keep is not ours to say.
                Error kept("cannot write " + m_target.string() +
                               ": another program is writing it at the same time, and replaced "
                               "it as this write did; a list found in its place is kept as " +
                               keptAside(m_temporary, m_target) + ": see which of the two to keep",
                           ErrorKind::ChangedOnDisk);
                kept.path = m_target;
                m_temporary.clear();
                return kept;
            }
            // Ours stays in place, so it is told as written; theirs is kept under the
            // temporary's name, never removed.
            Error kept(m_target.string() + " was written, but another program had replaced it " +
                           "a moment before; its list is kept as " +
                           keptAside(m_temporary, m_target),
                       ErrorKind::NotDurable);
            kept.path = m_target;
            m_temporary.clear();
            m_stamp = stampFrom(st);
            return kept;
        }
        ::unlink(m_temporary.c_str()); // the list replaced
    } else if (placed != 0 && errno == EEXIST) {
        return changedMeanwhile(); // a list appeared where there was none
    } else if (placed != 0 && ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        // A filesystem that cannot swap names (or a list removed meanwhile): a plain rename,
        // whose error is the one told.
        const int err = errno;
        struct stat temporary {};
        if (err == ENOENT && ::lstat(m_temporary.c_str(), &temporary) != 0 && errno == ENOENT) {
            // Our temporary was removed under us: where locks exclude no one, another writer
            // took it for a dead writer's leftover while it wrote the list too.
            Error gone = abandon("replace", err);
            gone.kind = ErrorKind::ChangedOnDisk;
            gone.message = "cannot write " + m_target.string() +
                           ": another program is writing it at the same time and removed this "
                           "write's temporary file; nothing was written";
            return gone;
        }
        return abandon("replace", err);
    }
    m_temporary.clear();
    m_stamp = stampFrom(st);
    // The new content is in place; a failed folder flush only means the rename might not
    // survive a power cut, which the caller is told.
    const std::filesystem::path folder = folderOf(m_target);
    FileDescriptor dir(fails(AtomicStep::FlushFolder)
                           ? (errno = EIO, -1)
                           : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || ::fsync(dir.get()) != 0) {
        const int err = errno;
        Error error(m_target.string() +
                        " was written, but the disk may not have kept it: "
                        "cannot flush the folder " +
                        folder.string() + ": " + std::strerror(err),
                    ErrorKind::NotDurable);
        error.path = m_target;
        return error;
    }
    return {};
}

bool AtomicFile::stillAsBegun() const {
    struct stat st {};
    if (::stat(m_target.c_str(), &st) != 0) {
        return errno == ENOENT && !m_base.existed;
    }
    return m_base.existed && stampFrom(st) == m_base.stamp;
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

void removeLeftoverTemporaries(const std::filesystem::path& target) {
    auto behind = fileBehindLinks(target);
    if (!behind) {
        return;
    }
    const std::filesystem::path file = std::move(behind).value();
    const std::string name = file.filename().string();
    DIR* dir = ::opendir(folderOf(file).c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, name)) {
            continue;
        }
        // Only a file of ours that nothing else names, and that no live writer holds.
        struct stat named {};
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || named.st_uid != ::geteuid() || named.st_nlink != 1) {
            continue;
        }
        FileDescriptor fd(::openat(dirFd, entry->d_name,
                                   O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat open {};
        if (fd.get() < 0 || ::fstat(fd.get(), &open) != 0 || open.st_dev != named.st_dev ||
            open.st_ino != named.st_ino) {
            continue;
        }
        if (auto locked = tryLockExclusively(fd.get(), entry->d_name); locked && *locked) {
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

std::string userName(uid_t user) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> room(16384);
    if (::getpwuid_r(user, &entry, room.data(), room.size(), &found) == 0 && found != nullptr) {
        return found->pw_name;
    }
    return std::to_string(user);
}

} // namespace lists
