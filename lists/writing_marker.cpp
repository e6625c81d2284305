#include "writing_marker.h"

#include "file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace lists {
namespace {

// The first line of a small file, without its line break; empty when it cannot be read.
std::string firstLineOf(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    char text[1024];
    const ssize_t n = ::read(fd, text, sizeof text);
    ::close(fd);
    std::string line(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    return line.substr(0, line.find('\n'));
}

// The machine's id as a marker shows it: the id itself is meant to stay private to the machine
// (a marker in a shared folder is read by other machines), so a marker holds a hash of it kept
// for this use alone, which tells one machine from another just as well.
std::string markerMachine(const std::string& id) {
    if (id.empty()) {
        return {};
    }
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a, over this use's name and the id
    for (const char c : "brivo writing marker\n" + id) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// Field 22 of /proc/PID/stat, counted after the command's name, which may hold blanks and
// parentheses of its own.
std::string startOf(const std::filesystem::path& proc, std::string_view process) {
    const std::string stat = firstLineOf(proc / process / "stat");
    const std::size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos) {
        return {};
    }
    std::size_t at = afterName + 1;
    for (int field = 3; field <= 22; ++field) {
        at = stat.find_first_not_of(' ', at);
        if (at == std::string::npos) {
            return {};
        }
        const std::size_t end = std::min(stat.find(' ', at), stat.size());
        if (field == 22) {
            return stat.substr(at, end - at);
        }
        at = end;
    }
    return {};
}

// A value written on a line of the marker holds no line break or other control character.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    return text;
}

std::atomic<unsigned> takeOvers{0};

class FileHandle {
public:
    explicit FileHandle(int fd = -1) : m_fd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { reset(); }
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd;
};

// A marker (or breaker) just made gets the list's group and its read rights, so that everyone who
// may write the list can read who holds it and judge whether they have ended, whatever the
// maker's umask; only its maker writes it. A marker of a list not made yet keeps the umask's.
void shareLikeList(int fd, const std::filesystem::path& list) {
    struct stat listStat {};
    if (::stat(list.c_str(), &listStat) != 0) {
        return;
    }
    // Best effort: one who is not in the list's group keeps their own.
    const bool grouped = ::fchown(fd, static_cast<uid_t>(-1), listStat.st_gid) == 0;
    (void)grouped;
    (void)::fchmod(fd, (listStat.st_mode & 0444) | 0600);
}

// Makes `name` exclusively, holding `text`, and returns it open (with what it is in `made`), or
// -1 with errno (EEXIST: someone holds it). Where the filesystem can (ext4, xfs, btrfs, tmpfs),
// the file is written unnamed and then given its name in one step, so that a writer killed while
// making it leaves no file that names no one, which no other writer could ever judge; elsewhere
// (NFS, SMB, FUSE, no /proc) it is created exclusively and then written.
int makeExclusively(const std::filesystem::path& name, const std::filesystem::path& list,
                    const std::string& text, struct stat& made) {
    const auto written = [&](int fd) {
        return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
               ::fstat(fd, &made) == 0;
    };
    const std::filesystem::path folder =
        name.has_parent_path() ? name.parent_path() : std::filesystem::path(".");
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (unnamed >= 0) {
        shareLikeList(unnamed, list);
        if (!written(unnamed)) {
            const int err = errno;
            ::close(unnamed);
            errno = err;
            return -1;
        }
        const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return unnamed;
        }
        const int err = errno;
        ::close(unnamed);
        if (err == EEXIST) {
            errno = err;
            return -1;
        }
        // No /proc, or a filesystem that links no unnamed file: the other way.
    }
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    shareLikeList(fd, list);
    if (!written(fd)) {
        const int err = errno;
        ::close(fd);
        ::unlink(name.c_str());
        errno = err;
        return -1;
    }
    return fd;
}

bool sameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// What a marker file at `path` says, with the file it was read from, which stays open in
// `held` (so that no other file gets its number while it is compared); nothing when it is not a
// regular file or does not say who holds it.
std::optional<WriterIdentity> readMarker(const std::filesystem::path& path, struct stat& file,
                                         FileHandle& held) {
    held.reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (held.get() < 0) {
        return std::nullopt;
    }
    errno = 0; // ENOENT is told only of a marker that is gone
    std::string text(1024, '\0');
    ssize_t n = -1;
    if (::fstat(held.get(), &file) == 0 && S_ISREG(file.st_mode)) {
        n = ::read(held.get(), text.data(), text.size());
    }
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return WriterIdentity::parse(text);
}

// Removes the breaker `breaker` if its holder has ended (killed within the few system calls of a
// take-over): it is put aside under a name of this writer's, and removed only if it is the very
// file judged, else put back.
void removeIfEnded(const std::filesystem::path& breaker, const WriterIdentity& self) {
    struct stat file {};
    FileHandle held;
    const auto holder = readMarker(breaker, file, held);
    if (!holder || !hasEnded(*holder, self)) {
        return;
    }
    const std::filesystem::path aside = breaker.string() + "." + std::to_string(self.process) +
                                        "." + std::to_string(takeOvers.fetch_add(1));
    struct stat renamed {};
    if (::rename(breaker.c_str(), aside.c_str()) == 0 && ::lstat(aside.c_str(), &renamed) == 0 &&
        !sameFile(renamed, file)) {
        // A live breaker after all: back where it was, unless one was made meanwhile.
        if (::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, breaker.c_str(), RENAME_NOREPLACE) ==
            0) {
            return;
        }
    }
    ::unlink(aside.c_str());
}

// Removes the marker `judged`, whose holder has ended. Several writers may judge it at once, and
// one of them may already have made a marker of its own in its place: so the marker is removed
// only under a second exclusive file, ".NAME.brivo-writing.breaking", and only if it is still the
// file judged. No writer removes another's marker but under it, so the check holds to the
// removal. A breaker whose own holder ended (killed within those few system calls) is put aside
// under a name of the taker's, and removed only if it is the very file judged.
void breakStale(const std::filesystem::path& list, const std::filesystem::path& marker,
                const struct stat& judged, const WriterIdentity& self) {
    const std::filesystem::path breaker = marker.string() + ".breaking";
    struct stat made {};
    const FileHandle ours(makeExclusively(breaker, list, self.text(), made));
    const int fd = ours.get();
    if (fd < 0) {
        if (errno == EEXIST) {
            removeIfEnded(breaker, self);
        }
        return; // another writer is breaking it
    }
    struct stat now {};
    if (::lstat(marker.c_str(), &now) == 0 && sameFile(now, judged)) {
        ::unlink(marker.c_str());
    }
    struct stat still {};
    if (::lstat(breaker.c_str(), &still) == 0 && sameFile(still, made)) {
        ::unlink(breaker.c_str());
    }
}

} // namespace

WriterIdentity WriterIdentity::ofThisProcess(const std::filesystem::path& proc) {
    WriterIdentity self;
    const std::string user = userName(::geteuid());
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) {
        host[0] = '\0';
    }
    self.host = oneLine(host);
    self.process = ::getpid();
    self.shown = oneLine(user + "@" + self.host + ", process " + std::to_string(self.process));
    self.machine = markerMachine(oneLine(firstLineOf("/etc/machine-id")));
    self.boot = oneLine(firstLineOf(proc / "sys/kernel/random/boot_id"));
    if (!self.boot.empty()) {
        self.started = oneLine(startOf(proc, std::to_string(self.process)));
    }
    std::error_code unreadable;
    self.processes = oneLine(std::filesystem::read_symlink(proc / "self/ns/pid", unreadable));
    return self;
}

std::string WriterIdentity::text() const {
    return shown + "\nhost " + host + "\nprocess " + std::to_string(process) + "\nmachine " +
           machine + "\nboot " + boot + "\nprocesses " + processes + "\nstarted " + started + "\n";
}

std::optional<WriterIdentity> WriterIdentity::parse(std::string_view text) {
    WriterIdentity holder;
    bool complete = false; // the last line is written last
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt; // a marker still being written
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (number++ == 0) {
            holder.shown = oneLine(std::string(line)); // shown to whoever waits: no escapes
            continue;
        }
        const std::size_t blank = line.find(' ');
        const std::string_view key = line.substr(0, blank);
        const std::string value(blank == std::string_view::npos ? "" : line.substr(blank + 1));
        if (key == "host") {
            holder.host = value;
        } else if (key == "process") {
            try {
                holder.process = std::stoll(value);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        } else if (key == "machine") {
            holder.machine = value;
        } else if (key == "boot") {
            holder.boot = value;
        } else if (key == "processes") {
            holder.processes = value;
        } else if (key == "started") {
            holder.started = value;
            complete = true;
        }
    }
    if (!complete || holder.shown.empty() || holder.host.empty() || holder.process <= 0) {
        return std::nullopt;
    }
    return holder;
}

bool hasEnded(const WriterIdentity& holder, const WriterIdentity& self,
              const std::filesystem::path& proc) {
    if (holder.host.empty() || holder.host != self.host) {
        return false;
    }
    if (!holder.machine.empty() && !self.machine.empty() && holder.machine != self.machine) {
        return false; // a machine (or a container) that happens to have the same name
    }
    const bool bootsKnown = !holder.boot.empty() && !self.boot.empty();
    if (bootsKnown && holder.boot != self.boot) {
        // A boot ago on this very machine; a machine of the same name may be writing.
        return !holder.machine.empty() && holder.machine == self.machine;
    }
    if (!holder.processes.empty() && !self.processes.empty() &&
        holder.processes != self.processes) {
        // Its number is of another namespace, which no look of ours can tell about (a boot
        // since, above, still tells).
        return false;
    }
    if (holder.process <= 0 || holder.process > std::numeric_limits<pid_t>::max()) {
        return false;
    }
    if (::kill(static_cast<pid_t>(holder.process), 0) != 0 && errno == ESRCH) {
        return true;
    }
    // A process of that number runs (perhaps another user's): it is the holder unless it
    // started at another time.
    if (!bootsKnown || holder.started.empty()) {
        return false;
    }
    const std::string started = startOf(proc, std::to_string(holder.process));
    return !started.empty() && started != holder.started;
}

std::filesystem::path WritingMarker::of(const std::filesystem::path& listFile) {
    const std::filesystem::path folder =
        listFile.has_parent_path() ? listFile.parent_path() : std::filesystem::path(".");
    return folder / ("." + listFile.filename().string() + ".brivo-writing");
}

Result<std::optional<WritingMarker>> WritingMarker::tryTake(const std::filesystem::path& list,
                                                            const std::filesystem::path& named,
                                                            std::string& holder) {
    const std::filesystem::path marker = of(list);
    const WriterIdentity self = WriterIdentity::ofThisProcess();
    const auto cannotMake = [&](int err) {
        return Error("cannot write " + named.string() + ": cannot make its marker " +
                         marker.string() + ": " + std::strerror(err) + "; nothing was written",
                     ErrorKind::Io)
            .withPath(named);
    };
    for (int tries = 0; tries < 4; ++tries) {
        struct stat st {};
        const int fd = makeExclusively(marker, list, self.text(), st);
        if (fd >= 0) {
            // A taker killed after breaking a marker leaves its breaker: it goes now.
            removeIfEnded(marker.string() + ".breaking", self);
            return std::optional<WritingMarker>(WritingMarker(marker, fd, st.st_dev, st.st_ino));
        }
        if (errno != EEXIST) {
            return cannotMake(errno);
        }
        // Someone holds it: who, and whether they have ended.
        struct stat judged {};
        FileHandle held;
        const auto identity = readMarker(marker, judged, held);
        if (!identity && errno == ENOENT) {
            continue; // just released
        }
        holder = identity ? identity->shown : std::string();
        if (!identity || !hasEnded(*identity, self)) {
            return std::optional<WritingMarker>();
        }
        // Its holder has ended: the marker is removed by whoever holds the right to break it.
        breakStale(list, marker, judged, self);
    }
    return std::optional<WritingMarker>();
}

WritingMarker::WritingMarker(WritingMarker&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)),
      m_device(other.m_device), m_inode(other.m_inode) {
    other.m_path.clear();
}

WritingMarker::~WritingMarker() {
    if (stillHeld()) {
        ::unlink(m_path.c_str());
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool WritingMarker::stillHeld() const {
    return heldCheck()();
}

std::function<bool()> WritingMarker::heldCheck() const {
    return [path = m_path, device = m_device, inode = m_inode] {
        struct stat st {};
        return !path.empty() && ::lstat(path.c_str(), &st) == 0 && st.st_dev == device &&
               st.st_ino == inode;
    };
}

} // namespace lists
