#pragma once

#include "result.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace lists {

struct LockOptions {
    // How long a writer waits for another one to finish before it gives up.
    std::chrono::milliseconds wait = std::chrono::seconds(5);
    // Called between tries while waiting, so that a window can let its events run.
    std::function<void()> whileWaiting;
};

// The writers' lock of one list, held from reading it to putting its new content in place, so
// that two programs writing one list (domande, the editor) never lose a write: an exclusive
// advisory lock (flock) on the list file itself. A writer that gets the lock after another one
// replaced the list finds the lock on a file that is no longer the list, and takes it again on
// the new one. A list that does not exist yet has nothing to lose: its lock holds nothing.
// Readers take no lock; a list is always complete on disk, being replaced by a rename.
class ListLock {
public:
    // Refuses with ErrorKind::Locked after `options.wait`, naming the list.
    static Result<ListLock> acquire(const std::filesystem::path& list,
                                    const LockOptions& options = {});

    ListLock(ListLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    ListLock& operator=(ListLock&&) = delete;
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    ~ListLock();

    // Whether a list file is locked (false when there was no list).
    bool holdsFile() const { return m_fd >= 0; }

private:
    explicit ListLock(int fd) : m_fd(fd) {}

    int m_fd = -1;
};

} // namespace lists
