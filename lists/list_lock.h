#pragma once

#include "result.h"
#include "writing_marker.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace lists {

struct LockOptions {
    // How long a writer waits for another one to finish before it gives up.
    std::chrono::milliseconds wait = std::chrono::seconds(5);
    // Called between tries while waiting, so that a window can let its events run.
    std::function<void()> whileWaiting;
};

// The writers' lock of one list, held from reading it to putting its new content in place, so
// that two programs writing one list (domande, the editor) never lose a write.
//
// The lock is taken on a file beside the list, ".NAME.brivo-lock", which is never replaced: a
// lock on the list file itself would be left behind on the old file by every write. (It is
// removed again only when there is no list and nothing was written.) It is an open-file-description
// lock (fcntl), which the kernel releases when its holder ends however it ends, and which NFS and
// SMB carry to the server, so it excludes programs on other machines too; flock, which those
// filesystems keep on one machine, serves only where there are no such locks. The holder writes who
// it is into the file, so that one who waits can say who holds the list. The lock is taken whether
// or not the list exists yet, so that a first write excludes others as any later one does. Under
// the lock the holder also takes the list's WritingMarker, which excludes where no lock does. A
// list reached through symbolic links is locked beside the file they name. Readers take no lock; a
// list is always complete on disk, being replaced by a rename.
class ListLock {
public:
    // Refuses with ErrorKind::Locked after `options.wait`, naming the list and, in
    // Error::owner, who holds it.
    static Result<ListLock> acquire(const std::filesystem::path& list,
                                    const LockOptions& options = {});

    ListLock(ListLock&& other) noexcept;
    ListLock& operator=(ListLock&&) = delete;
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    ~ListLock();

    // The lock file of a list (not following links).
    static std::filesystem::path lockFileOf(const std::filesystem::path& listFile);

    // Whether the list's marker is still this writer's: false when someone removed it, and
    // another writer may then be writing the list too.
    bool stillHeld() const;
    // The same question, to be asked once the lock has moved on (AtomicWriteOptions).
    std::function<bool()> heldCheck() const;

private:
    ListLock(int fd, std::filesystem::path list, std::filesystem::path lockFile)
        : m_fd(fd), m_list(std::move(list)), m_lockFile(std::move(lockFile)) {}

    int m_fd = -1;
    std::filesystem::path m_list;
    std::filesystem::path m_lockFile;
    std::optional<WritingMarker> m_marker;
};

} // namespace lists
