/*
 * Takes an exclusive lock on the list file by opening it, polling for the lock until a deadline,
 * and then checking that the path still names the locked file. If it does not, the whole sequence
 * starts again on the new file. The lock lives as long as the descriptor that the returned object
 * owns.
 */
#include "list_lock.h"

#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lists {
namespace {

// Device and inode together identify a file, whatever its name. A failed call counts as a
// different file, which sends the caller round again.
bool sameFile(int fd, const std::filesystem::path& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

Result<ListLock> ListLock::acquire(const std::filesystem::path& list, const LockOptions& options) {
    using Clock = std::chrono::steady_clock;
    // Set once, outside the loop, so that locking again after a replacement does not start the
    // wait afresh.
    const auto deadline = Clock::now() + options.wait;
    for (;;) {
        // Without waiting: opening a pipe would block until a writer came.
        int fd = ::open(list.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) {
            fd = ::open(list.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); // a lock needs no reading
        }
        if (fd < 0) {
            if (errno == ENOENT) {
                return ListLock(-1);
            }
            return systemError(list, "lock", errno);
        }
        // Owns the descriptor from here on, so each error return below, and each new round, closes
        // it and drops any lock.
        ListLock held(fd);
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            return systemError(list, "lock", errno);
        }
        if (!S_ISREG(st.st_mode)) {
            return Error("cannot write " + list.string() + ": not a regular file", ErrorKind::Io)
                .withPath(list);
        }
        for (;;) {
            // Tried without blocking, so that the deadline and the callback get their turn between
            // tries. At least one try is made, even with a wait of zero.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                break;
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno != EWOULDBLOCK) {
                return systemError(list, "lock", errno);
            }
            if (Clock::now() >= deadline) {
                const auto seconds =
                    std::chrono::duration_cast<std::chrono::duration<double>>(options.wait);
                char waited[32];
                std::snprintf(waited, sizeof waited, "%.0f", seconds.count());
                return Error("cannot write " + list.string() +
                                 ": another program is writing it (waited " + waited +
                                 " seconds); try again when it has finished",
                             ErrorKind::Locked)
                    .withPath(list);
            }
            if (options.whileWaiting) {
                options.whileWaiting();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // If the list was deleted meanwhile, this fails too, and the next round finds no file and
        // returns a lock that holds nothing.
        if (sameFile(fd, list)) {
            return held;
        }
        // The list was replaced while we waited: what we locked is its old content.
    }
}

ListLock::~ListLock() {
    if (m_fd >= 0) {
        ::close(m_fd); // closing the last descriptor releases the lock
    }
}

} // namespace lists
