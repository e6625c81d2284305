#include "list_lock.h"

#include "file_io.h"
#include "writing_marker.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lists {
namespace {

std::string ownerIn(int fd) {
    char text[256];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    std::string owner(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!owner.empty() && (owner.back() == '\n' || owner.back() == '\r')) {
        owner.pop_back();
    }
    for (char& c : owner) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' '; // a lock file is shown, so it holds no control characters
        }
    }
    return owner;
}

// Opens the lock file, making it when it is missing. It has the rights of the list, so that
// everyone who may write the list may lock it, and it is never followed through a link.
Result<int> openLockFile(const std::filesystem::path& lockFile, const std::filesystem::path& list) {
    for (int tries = 0; tries < 8; ++tries) {
        struct stat listStat {};
        const bool listExists = ::stat(list.c_str(), &listStat) == 0;
        int fd = ::open(lockFile.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            const mode_t mode = listExists ? (listStat.st_mode & 0666) | 0600 : 0666;
            fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd < 0 && errno == EEXIST) {
                continue; // another writer made it first
            }
            if (fd < 0) {
                return Error("cannot write " + list.string() + ": cannot make its lock file " +
                                 lockFile.string() + ": " + std::strerror(errno) +
                                 "; nothing was written",
                             ErrorKind::Io)
                    .withPath(list);
            }
        }
        if (fd < 0 && errno != ELOOP) {
            const int err = errno;
            std::string whose;
            struct stat lockStat {};
            if (err == EACCES && ::lstat(lockFile.c_str(), &lockStat) == 0) {
                char rights[16];
                std::snprintf(rights, sizeof rights, "%04o",
                              static_cast<unsigned>(lockStat.st_mode & 07777));
                whose = " (of " + userName(lockStat.st_uid) + ", mode " + rights +
                        ", which gets the list's rights at its owner's next write)";
            }
            return Error("cannot lock " + list.string() + ": cannot open its lock file " +
                             lockFile.string() + whose + ": " + std::strerror(err),
                         ErrorKind::Io)
                .withPath(list);
        }
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            if (fd >= 0) {
                ::close(fd);
            }
            return Error("cannot lock " + list.string() + ": " + lockFile.string() +
                             " is not a lock file of ours (not a regular file with one name)",
                         ErrorKind::Io)
                .withPath(list);
        }
        // The lock file follows the list's rights, as its owner finds them: a list made 0644 and
        // then shared with its group (chmod g+w) may be locked by the group from then on.
        const mode_t rights = (listStat.st_mode & 0666) | 0600;
        if (listExists && st.st_uid == ::geteuid()) {
            if (st.st_gid != listStat.st_gid) {
                // Best effort: one who is not in the list's group keeps their own.
                const bool grouped = ::fchown(fd, static_cast<uid_t>(-1), listStat.st_gid) == 0;
                (void)grouped;
            }
            if ((st.st_mode & 07777) != rights) {
                (void)::fchmod(fd, rights);
            }
        }
        return fd;
    }
    return systemError(list, "lock", EEXIST);
}

// Whether `path` still names the file open as `fd`.
bool namesOpenFile(const std::filesystem::path& path, int fd) {
    struct stat named {};
    struct stat open {};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

} // namespace

std::filesystem::path ListLock::lockFileOf(const std::filesystem::path& listFile) {
    const std::filesystem::path folder =
        listFile.has_parent_path() ? listFile.parent_path() : std::filesystem::path(".");
    return folder / ("." + listFile.filename().string() + ".brivo-lock");
}

Result<ListLock> ListLock::acquire(const std::filesystem::path& list, const LockOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + options.wait;
    auto file = fileBehindLinks(list);
    if (!file) {
        return file.error();
    }
    struct stat st {};
    if (::stat(file->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return Error("cannot write " + list.string() + ": not a regular file", ErrorKind::Io)
            .withPath(list);
    }
    const std::filesystem::path lockFile = lockFileOf(*file);
    auto opened = openLockFile(lockFile, list);
    if (!opened) {
        return opened.error();
    }
    ListLock held(*opened, *file, lockFile);
    int lockFileChanges = 0;
    const auto refuse = [&](std::string owner, std::string_view hint) {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::duration<double>>(options.wait);
        char waited[32];
        std::snprintf(waited, sizeof waited, "%.0f", seconds.count());
        Error busy("cannot write " + list.string() + ": another program is writing it",
                   ErrorKind::Locked);
        busy.owner = std::move(owner);
        if (!busy.owner.empty()) {
            busy.message += " (" + busy.owner + ")";
        }
        busy.message += "; waited " + std::string(waited) +
                        " seconds: try again when it has finished" + std::string(hint);
        return std::move(busy).withPath(list);
    };
    const auto wait = [&] {
        if (options.whileWaiting) {
            options.whileWaiting();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    for (;;) {
        auto locked = tryLockExclusively(held.m_fd, list);
        if (!locked) {
            return locked.error();
        }
        // (Bounded, for a filesystem whose inode numbers are not stable from one look to the
        // next: there the lock taken is the best to be had.)
        if (*locked && (namesOpenFile(lockFile, held.m_fd) || ++lockFileChanges > 8)) {
            break;
        }
        if (*locked) {
            // The lock file was removed or replaced while we waited: the lock taken is on a
            // file no other writer opens any more. The one beside the list now is the lock.
            auto reopened = openLockFile(lockFile, list);
            if (!reopened) {
                return reopened.error();
            }
            ::close(std::exchange(held.m_fd, *reopened));
            continue;
        }
        if (Clock::now() >= deadline) {
            return refuse(ownerIn(held.m_fd), "");
        }
        wait();
    }
    // Who holds the lock, for those who wait on it, told at once: the previous holder's name is
    // still there, and a wait for the marker below may be long. The lock holds without it.
    const std::string owner = WriterIdentity::ofThisProcess().shown + "\n";
    if (::ftruncate(held.m_fd, 0) == 0) {
        const bool told = ::pwrite(held.m_fd, owner.data(), owner.size(), 0) >= 0;
        (void)told; // a full disk: those who wait then name no holder
    }
    // The marker excludes where the lock does not: a filesystem whose locks exclude no one, or
    // a lock file removed while its holder wrote.
    for (;;) {
        std::string holder;
        auto marker = WritingMarker::tryTake(*file, list, holder);
        if (!marker) {
            return marker.error();
        }
        if (*marker) {
            held.m_marker.emplace(std::move(**marker));
            break;
        }
        if (Clock::now() >= deadline) {
            Error busy = refuse(holder, ", or, if no program is writing it, remove " +
                                            WritingMarker::of(*file).string());
            busy.marker = WritingMarker::of(*file);
            return busy;
        }
        wait();
    }
    return held;
}

bool ListLock::stillHeld() const {
    return m_marker && m_marker->stillHeld();
}

std::function<bool()> ListLock::heldCheck() const {
    return m_marker ? m_marker->heldCheck() : [] { return false; };
}

ListLock::ListLock(ListLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_list(std::move(other.m_list)),
      m_lockFile(std::move(other.m_lockFile)), m_marker(std::move(other.m_marker)) {
    other.m_marker.reset();
}

ListLock::~ListLock() {
    if (m_fd < 0) {
        return;
    }
    // Where nothing was written and there is no list, nothing is left beside it either.
    struct stat st {};
    if (::lstat(m_list.c_str(), &st) != 0 && errno == ENOENT && namesOpenFile(m_lockFile, m_fd)) {
        ::unlink(m_lockFile.c_str());
    }
    m_marker.reset();
    ::close(m_fd); // closing the descriptor releases the lock
}

} // namespace lists
