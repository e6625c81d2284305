#pragma once

#include "result.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lists {

// Larger files are refused rather than read: a list of a million questions is about 70 MB.
inline constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{1} << 31;

Result<std::string> readWholeFile(const std::filesystem::path& path);

// Opens a regular file for reading and returns its descriptor, which the caller closes. A
// pipe or a device under a list's name is refused at once: reading it would wait for a writer
// or never end.
Result<int> openRegularFile(const std::filesystem::path& path);

// Writes a file readable by its owner only, replacing what it held. For plain text that must
// not be readable by other users: working copies and scratch files.
Result<void> writePrivateFile(const std::filesystem::path& path, std::string_view bytes);

// The steps of an atomic replacement, in order; a test names one to make it fail.
enum class AtomicStep { CreateTemporary, Write, Flush, Close, Rename, FlushFolder };

struct AtomicWriteOptions {
    // Test hook: returning true makes that step fail as the system would.
    std::function<bool(AtomicStep)> failAt;
};

// Replaces `path` with `bytes` so that a crash or failure at any moment leaves either the old
// file byte for byte or the complete new one: a temporary in the same folder is written,
// flushed to disk and renamed over the target, then the folder is flushed. On failure before
// the rename the target is untouched and the temporary is removed. A new file gets mode 0644
// (less the umask); a replaced file keeps its mode.
Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                 const AtomicWriteOptions& options = {});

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

} // namespace lists
