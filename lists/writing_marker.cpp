#include "writing_marker.h"

#include "file_io.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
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

} // namespace

WriterIdentity WriterIdentity::ofThisProcess(const std::filesystem::path& proc) {
    WriterIdentity self;
    std::string user;
    if (const passwd* entry = ::getpwuid(::geteuid())) {
        user = entry->pw_name;
    } else {
        user = std::to_string(::geteuid());
    }
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) {
        host[0] = '\0';
    }
    self.host = oneLine(host);
    self.process = ::getpid();
    self.shown = oneLine(user + "@" + self.host + ", process " + std::to_string(self.process));
    self.machine = oneLine(firstLineOf("/etc/machine-id"));
    self.boot = oneLine(firstLineOf(proc / "sys/kernel/random/boot_id"));
    if (!self.boot.empty()) {
        self.started = oneLine(startOf(proc, std::to_string(self.process)));
    }
    return self;
}

std::string WriterIdentity::text() const {
    return shown + "\nhost " + host + "\nprocess " + std::to_string(process) + "\nmachine " +
           machine + "\nboot " + boot + "\nstarted " + started + "\n";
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
            holder.shown = line;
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
    const bool bootsKnown = !holder.boot.empty() && !self.boot.empty();
    if (bootsKnown && holder.boot != self.boot) {
        // A boot ago on this very machine; a machine of the same name may be writing.
        return !holder.machine.empty() && holder.machine == self.machine;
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
    for (int tries = 0; tries < 4; ++tries) {
        const int fd =
            ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const std::string text = self.text();
            struct stat st {};
            const bool written =
                ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                ::fstat(fd, &st) == 0;
            const int err = errno;
            if (::close(fd) != 0 || !written) {
                ::unlink(marker.c_str());
                return Error("cannot write " + named.string() + ": cannot make its marker " +
                                 marker.string() + ": " + std::strerror(err) +
                                 "; nothing was written",
                             ErrorKind::Io)
                    .withPath(named);
            }
            return std::optional<WritingMarker>(WritingMarker(marker, st.st_dev, st.st_ino));
        }
        if (errno != EEXIST) {
            return Error("cannot write " + named.string() + ": cannot make its marker " +
                             marker.string() + ": " + std::strerror(errno) +
                             "; nothing was written",
                         ErrorKind::Io)
                .withPath(named);
        }
        // Someone holds it: who, and whether they have ended.
        const int held = ::open(marker.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (held < 0 && errno == ENOENT) {
            continue; // just released
        }
        struct stat judged {};
        std::string text(1024, '\0');
        ssize_t n = -1;
        if (held >= 0) {
            if (::fstat(held, &judged) == 0 && S_ISREG(judged.st_mode)) {
                n = ::read(held, text.data(), text.size());
            }
            ::close(held);
        }
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        const auto identity = WriterIdentity::parse(text);
        holder = identity ? identity->shown : std::string();
        if (!identity || !hasEnded(*identity, self)) {
            return std::optional<WritingMarker>();
        }
        // Its holder has ended. Every taker renames the marker aside, to a name of its own,
        // and only the one that finds there the very file it judged goes on.
        const std::filesystem::path aside = marker.string() + ".stale." +
                                            std::to_string(self.process) + "." +
                                            std::to_string(takeOvers.fetch_add(1));
        if (::rename(marker.c_str(), aside.c_str()) != 0) {
            continue; // another taker was first
        }
        struct stat renamed {};
        if (::lstat(aside.c_str(), &renamed) == 0 && renamed.st_dev == judged.st_dev &&
            renamed.st_ino == judged.st_ino) {
            ::unlink(aside.c_str()); // the dead writer's marker, and no one else's
            continue;
        }
        // Another taker's fresh marker: put back. If a third writer made one meanwhile, the
        // one renamed here no longer names a holder, who finds that out before writing.
        if (::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, marker.c_str(), RENAME_NOREPLACE) != 0) {
            ::unlink(aside.c_str());
        }
    }
    return std::optional<WritingMarker>();
}

WritingMarker::WritingMarker(WritingMarker&& other) noexcept
    : m_path(std::move(other.m_path)), m_device(other.m_device), m_inode(other.m_inode) {
    other.m_path.clear();
}

WritingMarker::~WritingMarker() {
    if (stillHeld()) {
        ::unlink(m_path.c_str());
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
