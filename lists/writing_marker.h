#pragma once

#include "result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lists {

// Who a writer is, as its marker names it, with what tells whether it has ended: the boot and
// the start time of its process, where /proc has them, so that a process that happens to have
// a dead writer's number is not taken for it.
struct WriterIdentity {
    std::string shown; // "user@host, process N"
    std::string host;
    std::int64_t process = 0;
    std::string machine;   // /etc/machine-id, where there is one
    std::string boot;      // the boot id
    std::string processes; // the process namespace its number is of (a sandbox has its own)
    std::string started;   // the process's start, in clock ticks since boot

    // `proc` is where /proc is mounted; a folder that does not exist stands for a system
    // without it.
    static WriterIdentity ofThisProcess(const std::filesystem::path& proc = "/proc");
    std::string text() const;
    // Nothing when the text is not a marker's (a marker being written, or noise).
    static std::optional<WriterIdentity> parse(std::string_view text);
};

// Whether `holder` has provably ended, as `self` sees it from its machine. A holder on another
// host, on another machine of the same name, or in another process namespace (a sandbox or a
// container, whose numbers are not ours), is never judged: it may be writing. On this host it
// has ended when this machine booted since, or when its process is gone, or when the process of
// that number started at another time than it did. Without /proc a live process of that number
// counts as the holder.
bool hasEnded(const WriterIdentity& holder, const WriterIdentity& self,
              const std::filesystem::path& proc = "/proc");

// The second exclusion of a list's writers, for filesystems where no lock excludes anyone (SMB
// mounted nobrl, some FUSE views): a file ".NAME.brivo-writing" beside the list, made with an
// exclusive create, which every filesystem of ours does atomically, and naming its holder. It
// is held for the whole write, beside the lock, and removed at the end. A marker left by a
// writer that was killed is taken over by renaming it aside and checking that what was renamed
// is the very file judged stale, so that of several takers only one proceeds and none removes
// a live writer's marker.
class WritingMarker {
public:
    static std::filesystem::path of(const std::filesystem::path& listFile);

    // One try at taking the marker of `list` (the file behind its links): the marker, or
    // nothing and in `holder` who holds it (empty when the marker does not say).
    static Result<std::optional<WritingMarker>> tryTake(const std::filesystem::path& list,
                                                        const std::filesystem::path& named,
                                                        std::string& holder);

    WritingMarker(WritingMarker&& other) noexcept;
    WritingMarker& operator=(WritingMarker&&) = delete;
    WritingMarker(const WritingMarker&) = delete;
    WritingMarker& operator=(const WritingMarker&) = delete;
    // Removes the marker if it is still the one made.
    ~WritingMarker();

    const std::filesystem::path& path() const { return m_path; }
    // Whether the marker beside the list is still the one made: false when someone removed it
    // and another writer may have taken it meanwhile.
    bool stillHeld() const;
    // The same question, asked by whoever holds the result after the marker has moved on, while
    // the marker lives.
    std::function<bool()> heldCheck() const;

private:
    WritingMarker(std::filesystem::path path, int fd, std::uint64_t device, std::uint64_t inode)
        : m_path(std::move(path)), m_fd(fd), m_device(device), m_inode(inode) {}

    std::filesystem::path m_path;
    // Kept open so that, while it is held, no other file can have its number.
    int m_fd = -1;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
};

} // namespace lists
