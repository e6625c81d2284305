#pragma once

#include "result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace lists {

// Larger files are refused rather than read whole: a list of a million questions is about
// 90 MB.
inline constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{1} << 31;

Result<std::string> readWholeFile(const std::filesystem::path& path,
                                  std::uintmax_t limit = kMaxFileSize);

// Opens a regular file for reading and returns its descriptor, which the caller closes. A
// pipe or a device under a list's name is refused at once: reading it would wait for a writer
// or never end.
Result<int> openRegularFile(const std::filesystem::path& path);

// Writes a file readable by its owner only, replacing what it held. For plain text that must
// not be readable by other users: working copies and scratch files.
Result<void> writePrivateFile(const std::filesystem::path& path, std::string_view bytes);

// How a file stood when it was read. Every writer of a list replaces the file, so a write by
// any program changes its identity, and most likely its size and time stamp too.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` (following links); an error when it does not exist.
Result<FileStamp> stampOf(const std::filesystem::path& path);
// The stamp of the file open as `fd` (named `path` in messages); refuses what is not a
// regular file.
Result<FileStamp> stampOfOpenFile(int fd, const std::filesystem::path& path);

// The steps of an atomic replacement, in order; a test names one to make it fail.
// (SwapBack: putting back a list that another program put in place just before the rename.)
enum class AtomicStep {
    CreateTemporary,
    Write,
    Flush,
    Close,
    Check,
    Rename,
    SwapBack,
    FlushFolder
};

struct AtomicWriteOptions {
    // Test hook: returning true makes that step fail as the system would (Check: as if another
    // program had replaced the target meanwhile).
    std::function<bool(AtomicStep)> failAt;
    // A target without write rights is refused (ErrorKind::ReadOnly) unless this is set.
    bool replaceReadOnly = false;
    // Asked just before the check: false when the writer no longer excludes the others (its
    // list's marker was removed meanwhile), and then nothing is written.
    std::function<bool()> stillExclusive;
};

// The file a write to `path` lands in: through symbolic links to the file they name, so that
// a list reached through a link is updated where it lies and the link stays. A link of another
// user in a sticky folder that every user may write to (/tmp) is refused, not followed.
Result<std::filesystem::path> fileBehindLinks(std::filesystem::path path);

// Takes an exclusive lock on the open file `fd` without waiting: an open-file-description
// lock (fcntl), which local filesystems, NFS and SMB all honour, or flock where the filesystem
// has no such locks. True when taken, false when another holder has it.
Result<bool> tryLockExclusively(int fd, const std::filesystem::path& name);

// A replacement of a file under way, so that a crash or failure at any moment leaves either
// the old file byte for byte or the complete new one. A target that is a symbolic link stands
// for the file it names, which is replaced, the link kept. The bytes go to a temporary beside
// the target, ".NAME.brivo-tmp.XXXXXX", locked while it is written; commit() flushes it to disk,
// checks that the target is still the file it was when the replacement began (else nothing is
// written: ErrorKind::ChangedOnDisk), renames it over the target and flushes the folder. Until
// then the target is untouched, and a replacement that is not committed removes its temporary.
// A new file gets mode 0644 (less the umask at start); a replaced file keeps its mode and group.
// A read-only target is refused (ErrorKind::ReadOnly) unless the options allow it.
class AtomicFile {
public:
    static Result<AtomicFile> create(std::filesystem::path target,
                                     const AtomicWriteOptions& options = {});

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    Result<void> write(std::string_view bytes);
    // After a failure the temporary is gone and the target untouched, except that a failed
    // flush of the folder (ErrorKind::NotDurable) is reported with the new content already in
    // place and stamp() set.
    Result<void> commit();

    const std::filesystem::path& target() const { return m_target; }
    // The new file as it was put in place, once commit() has renamed it. Taken from the file
    // itself: once it is in place another writer may replace it before the caller looks.
    const FileStamp& stamp() const { return m_stamp; }

private:
    // The target as the replacement found it.
    struct Base {
        bool existed = false;
        FileStamp stamp;
        unsigned mode = 0;
        unsigned owner = 0;
        unsigned group = 0;
    };
    AtomicFile(std::filesystem::path target, std::string temporary, int fd, Base base,
               AtomicWriteOptions options);
    bool stillAsBegun() const;
    Error abandon(std::string_view action, int err);
    bool fails(AtomicStep step) const { return m_options.failAt && m_options.failAt(step); }

    std::filesystem::path m_target;
    std::string m_temporary;
    int m_fd = -1;
    Base m_base;
    AtomicWriteOptions m_options;
    std::uint64_t m_written = 0;
    std::uint64_t m_flushStarted = 0;
    FileStamp m_stamp;
};

// Replaces `path` with `bytes` through an AtomicFile.
Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                 const AtomicWriteOptions& options = {});

// Deletes the temporaries that replacements of `target` left behind when they were killed:
// regular files of this user with one link, named as AtomicFile names them, that no live
// writer holds locked. Anything else of that name, and every other file, stays.
void removeLeftoverTemporaries(const std::filesystem::path& target);

// A scratch file that its owner deletes on every path. Creating it discards a leftover of an
// interrupted run and makes an empty file readable by its owner only.
class ScratchFile {
public:
    static Result<ScratchFile> create(std::filesystem::path path);

    ScratchFile(ScratchFile&& other) noexcept;
    ScratchFile& operator=(ScratchFile&& other) noexcept;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    const std::filesystem::path& path() const { return m_path; }

private:
    explicit ScratchFile(std::filesystem::path path) : m_path(std::move(path)) {}
    void remove() noexcept;

    std::filesystem::path m_path;
};

// The message of a failed system call: "cannot ACTION PATH: reason".
Error systemError(const std::filesystem::path& path, std::string_view action, int err);

// The name of a user, or their number where the system has no name for them. Safe to call from
// any thread (lists are written from workers as well).
std::string userName(uid_t user);

} // namespace lists
