#include "question_list.h"

#include "file_source.h"
#include "seen_texts.h"
#include "windows1252.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace lists {
namespace {

std::uintptr_t pageSize() {
    return static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
}
std::uintptr_t pageUp(std::uintptr_t at) {
    return (at + pageSize() - 1) & ~(pageSize() - 1);
}
std::uintptr_t pageDown(std::uintptr_t at) {
    return at & ~(pageSize() - 1);
}

// The whole pages of a text's room past its end (and its terminator) go back to the system.
void releaseUnusedPages(std::string& text) {
    const auto base = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t from = pageUp(base + text.size() + 1);
    const std::uintptr_t to = pageDown(base + text.capacity());
    if (to > from) {
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
}

// Writes into the list's own text from its start, so that an operation that only removes bytes
// and adds a line at the end rewrites the text where it lies: every byte it copies from the
// text comes from at or after the place it goes to.
class InPlaceSink : public ByteSink {
public:
    explicit InPlaceSink(std::string& text) : m_text(text) {}

    Result<void> write(std::string_view bytes) override {
        const char* begin = m_text.data();
        const bool inText = bytes.data() >= begin && bytes.data() < begin + m_text.size();
        if (inText) {
            if (bytes.data() != m_text.data() + m_at) { // bytes that stay where they are
                std::memmove(m_text.data() + m_at, bytes.data(), bytes.size());
            }
        } else {
            if (m_at + bytes.size() > m_text.size()) {
                m_text.resize(m_at + bytes.size());
            }
            std::memcpy(m_text.data() + m_at, bytes.data(), bytes.size());
        }
        m_at += bytes.size();
        return {};
    }
    // The bytes from where the writing is up to `upTo` have been read and are not read again:
    // their whole pages go back to the system, a megabyte or more at a time. The writing
    // fills them again as it comes to them.
    void releaseUpTo(std::size_t upTo) {
        constexpr std::uintptr_t kAtLeast = std::uintptr_t{1} << 20;
        const auto base = reinterpret_cast<std::uintptr_t>(m_text.data());
        const std::uintptr_t from = std::max(pageUp(base + m_at), m_released);
        const std::uintptr_t to = pageDown(base + upTo);
        if (to >= from + kAtLeast) {
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
            m_released = to;
        }
    }
    // The text ends where the writing ended; the pages past it that the text no longer needs
    // go back to the system, so that a list made shorter holds less memory.
    void finish() {
        m_text.resize(m_at);
        releaseUnusedPages(m_text);
    }

private:
    std::string& m_text;
    std::size_t m_at = 0;
    std::uintptr_t m_released = 0; // the end of the pages released so far
};

class NullSink : public ByteSink {
public:
    Result<void> write(std::string_view) override { return {}; }
};

// Takes the 0-based number and reports it from 1: n = 5 in a list of 5 gives "there is no record 6
// in a list of 5".
Error noSuchRecord(std::size_t n, std::size_t count) {
    return Error("there is no record " + std::to_string(n + 1) + " in a list of " +
                     std::to_string(count),
                 ErrorKind::NoSuchRecord)
        .withRecord(n + 1);
}

// A record line must read as one record laid out as the editor writes it, so that it can
// neither shift the records after it nor read differently once written.
Result<void> checkLine(std::string_view line) {
    RecordReader reader(line);
    RawRecord record;
    auto read = reader.next(record);
    if (!read || !*read || !isAsWritten(record, line)) {
        return Error("not a record line as the editor writes it", ErrorKind::NotAsWritten);
    }
    return {};
}

// Reads and deciphers a list into a text on a thread of its own, while the records are read
// from what it has filled so far: deciphering and reading records each take about half of the
// time of reading a list, and so they overlap. The text has room for the whole file before the
// thread starts, so it never moves; the thread alone touches the string until it has ended,
// and the reader sees only bytes the thread has said are filled.
class DecipheringAhead : public ByteSource {
public:
    DecipheringAhead(FileSource& file, std::string& text) : m_file(file), m_text(text) {
        m_text.clear();
        m_text.reserve(static_cast<std::size_t>(file.size()) + 1);
        adviseHugePages(m_text);
        m_base = m_text.data();
        m_thread = std::thread([this] { fill(); });
    }
    DecipheringAhead(const DecipheringAhead&) = delete;
    DecipheringAhead& operator=(const DecipheringAhead&) = delete;
    ~DecipheringAhead() override { (void)finish(); }

    Result<std::size_t> read(char* into, std::size_t size) override {
        std::size_t state = m_state.load(std::memory_order_acquire);
        while ((state & ~kDone) == m_read && (state & kDone) == 0) {
            m_state.wait(state, std::memory_order_acquire);
            state = m_state.load(std::memory_order_acquire);
        }
        const std::size_t ready = state & ~kDone;
        if (ready == m_read && m_error) {
            return *m_error;
        }
        const std::size_t n = std::min(size, ready - m_read);
        std::memcpy(into, m_base + m_read, n);
        m_read += n;
        return n;
    }
    std::uint64_t size() const override { return m_file.size(); }

    // Waits for the thread; the text then holds every byte it filled.
    Result<void> finish() {
        m_stop.store(true, std::memory_order_relaxed);
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_error) {
            return *m_error;
        }
        return {};
    }

private:
    static void adviseHugePages(std::string& text) {
#if defined(MADV_HUGEPAGE)
        // Written once, front to back: in huge pages, a few hundred faults, not tens of
        // thousands.
        constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
        const auto first =
            (reinterpret_cast<std::uintptr_t>(text.data()) + kHugePage - 1) & ~(kHugePage - 1);
        const auto last =
            (reinterpret_cast<std::uintptr_t>(text.data()) + text.capacity()) & ~(kHugePage - 1);
        if (last > first) {
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        }
#else
        (void)text;
#endif
    }

    void fill() {
        constexpr std::size_t kPiece = RecordStream::kPieceSize;
        // The size the file had when opened, which the text has room for: a text read into
        // the larger room of a list held before must still stop there.
        const auto room = static_cast<std::size_t>(m_file.size());
        std::size_t filled = 0;
        while (!m_stop.load(std::memory_order_relaxed)) {
            const std::size_t want = std::min(kPiece, room - filled);
            if (want == 0) {
                // A file longer than when it was opened was written in place meanwhile.
                char probe;
                auto more = m_file.read(&probe, 1);
                if (!more || *more != 0) {
                    m_error =
                        more ? Error("the list changed while it was read", ErrorKind::ChangedOnDisk)
                             : more.error();
                }
                break;
            }
            m_text.resize(filled + want);
            auto n = m_file.read(m_text.data() + filled, want);
            if (!n) {
                m_error = n.error();
                break;
            }
            filled += *n;
            if (*n == 0) {
                // A file shorter than when it was opened was cut or written in place meanwhile.
                m_error = Error("the list changed while it was read", ErrorKind::ChangedOnDisk);
                break;
            }
            m_state.store(filled, std::memory_order_release);
            m_state.notify_one();
        }
        m_text.resize(filled);
        m_state.store(filled | kDone, std::memory_order_release);
        m_state.notify_one();
    }

    FileSource& m_file;
    std::string& m_text;
    const char* m_base = nullptr;
    std::size_t m_read = 0; // the reader's
    // The bytes filled so far, and kDone once the thread has ended: one word, so that a reader
    // waiting for it to change wakes for either.
    static constexpr std::size_t kDone = std::size_t{1} << (8 * sizeof(std::size_t) - 1);
    std::atomic<std::size_t> m_state{0};
    std::atomic<bool> m_stop{false};
    std::optional<Error> m_error; // the thread's, seen once kDone is
    std::thread m_thread;
};

// Hands what is written to it to a thread of its own, which writes it on (enciphering it, when
// it goes to a list's file), so that the scan that decides what stays and the cipher overlap.
// A few batches are on their way at most. A failure of the writing is told by the next write
// and by finish().
class WritingBehind : public ByteSink {
public:
    explicit WritingBehind(ByteSink& to) : m_to(to), m_thread([this] { run(); }) {}
    WritingBehind(const WritingBehind&) = delete;
    WritingBehind& operator=(const WritingBehind&) = delete;
    ~WritingBehind() override { (void)finish(); }

    Result<void> write(std::string_view bytes) override {
        m_filling.append(bytes);
        if (m_filling.size() >= kBatch) {
            return handOver(false);
        }
        return {};
    }
    // Writes what is left and waits for the thread.
    Result<void> finish() {
        if (m_thread.joinable()) {
            (void)handOver(true);
            m_thread.join();
        }
        if (m_error) {
            return *m_error;
        }
        return {};
    }

private:
    static constexpr std::size_t kBatch = std::size_t{256} << 10;
    static constexpr std::size_t kOnTheirWay = 2;

    Result<void> handOver(bool last) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_batches.size() < kOnTheirWay || m_error; });
        if (m_error) {
            return *m_error;
        }
        m_batches.push_back(std::move(m_filling));
        m_last = last;
        if (!m_spare.empty()) {
            m_filling = std::move(m_spare.back());
            m_spare.pop_back();
        }
        m_filling.clear();
        m_filling.reserve(kBatch + kBatch / 4);
        m_changed.notify_all();
        return {};
    }

    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_batches.empty() || m_last; });
            if (m_batches.empty()) {
                return;
            }
            std::string batch = std::move(m_batches.front());
            m_batches.pop_front();
            lock.unlock();
            auto written = m_to.write(batch);
            lock.lock();
            m_spare.push_back(std::move(batch));
            if (!written) {
                m_error = written.error();
                m_changed.notify_all();
                return;
            }
            m_changed.notify_all();
        }
    }

    ByteSink& m_to;
    std::string m_filling; // the writer's side alone
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_batches;
    std::vector<std::string> m_spare;
    bool m_last = false;
    std::optional<Error> m_error;
    std::thread m_thread; // last: it starts once the rest is made
};

} // namespace

Result<void> QuestionList::indexFrom(RecordStream& stream) {
    Starts starts;
    std::uint64_t appendPoint = 0;
    std::uint64_t end = 0;
    LevelCounts levels;
    RawRecord record;
    for (;;) {
        auto more = stream.next(record);
        if (!more) {
            return more.error();
        }
        if (!*more) {
            break;
        }
        starts.push_back(static_cast<std::uint32_t>(stream.recordStart()));
        appendPoint = stream.separatorAt();
        end = stream.recordEnd();
        levels.add(record);
    }
    m_starts = std::move(starts);
    m_appendPoint = appendPoint;
    m_end = end;
    m_levels = levels;
    return {};
}

Result<QuestionList> QuestionList::load(const std::filesystem::path& path,
                                        std::string_view keyBytes, std::string room) {
    auto source = FileSource::openList(path, keyBytes);
    if (!source) {
        return source.error();
    }
    if (auto fits = source->fitsInMemory(); !fits) {
        return fits.error();
    }
    QuestionList list;
    list.m_text = std::move(room);
    list.m_text.clear();
    if (!source->readsAsEmptyList()) {
        DecipheringAhead ahead(*source, list.m_text);
        RecordStream stream(ahead);
        stream.refuseNoise();
        auto indexed = list.indexFrom(stream);
        // A file that changed while read is told as such, not as the damage it left.
        const auto filled = ahead.finish();
        if (!filled) {
            return namedAfterList(filled.error(), path);
        }
        if (!indexed) {
            return namedAfterList(std::move(indexed.error()), path);
        }
    }
    releaseUnusedPages(list.m_text); // of a larger list's room
    list.m_path = path;
    list.m_key = keyBytes;
    list.m_stamp = source->stamp();
    return list;
}

Result<QuestionList> QuestionList::create(const std::filesystem::path& path,
                                          std::string_view keyBytes,
                                          const ListWriteOptions& options) {
    auto writer = ListWriter::create(path, keyBytes, options);
    if (!writer) {
        return writer.error();
    }
    // A new list whose rename landed is the list, even if the disk may not keep it.
    if (auto committed = writer->commit();
        !committed && committed.error().kind != ErrorKind::NotDurable) {
        return committed.error();
    }
    QuestionList list;
    list.m_path = path;
    list.m_key = keyBytes;
    list.m_stamp = writer->stamp();
    return list;
}

Result<QuestionList> QuestionList::fromPlain(std::string plain) {
    QuestionList list;
    list.m_text = std::move(plain);
    RecordStream stream(list.m_text);
    if (auto indexed = list.indexFrom(stream); !indexed) {
        return indexed.error();
    }
    return list;
}

std::string_view QuestionList::recordBytes(std::size_t n) const {
    // With starts 0, 40, 85 and m_end 130, record 1 is bytes 40 to 84 and record 2 is 85 to 129. n
    // must be below count(), as m_starts[n] is not checked.
    const std::uint64_t end = n + 1 < m_starts.size() ? m_starts[n + 1] : m_end;
    return std::string_view(m_text).substr(m_starts[n], end - m_starts[n]);
}

RawRecord QuestionList::rawRecord(std::size_t n) const {
    // A record read from its own bytes reads as it did within the list: it ends with the
    // separator after its level, or at the end of the text.
    RecordReader reader(recordBytes(n), n);
    RawRecord record;
    (void)reader.next(record);
    return record;
}

QuestionRecord QuestionList::record(std::size_t n) const {
    return decodeRecord(rawRecord(n));
}

std::string QuestionList::questionText(std::size_t n) const {
    return windows1252ToUtf8(rawRecord(n).items[QuestionText].text);
}

std::string QuestionList::line(std::size_t n) const {
    std::string text;
    appendLine(n, text);
    return text;
}

void QuestionList::appendLine(std::size_t n, std::string& text) const {
    text += recordBytes(n).substr(0, separatorOffset(n));
    text += "\r\n";
}

bool QuestionList::changedOnDisk() const {
    if (m_path.empty()) {
        return false;
    }
    const auto now = stampOf(m_path);
    // A file whose stamp cannot be had, such as a deleted one, counts as changed.
    return !now || *now != m_stamp;
}

std::size_t QuestionList::separatorOffset(std::size_t n, std::uint64_t end) const {
    if (n + 1 == m_starts.size()) {
        return static_cast<std::size_t>(m_appendPoint - m_starts[n]);
    }
    const std::string_view bytes =
        end == 0 ? recordBytes(n) : std::string_view(m_text).substr(m_starts[n], end - m_starts[n]);
    return bytes.size() - (bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n" ? 2 : 1);
}

bool QuestionList::startsBlank(std::size_t k) const {
    const char first = m_text[m_starts[k]];
    return first == ' ' || first == '\t' || first == '\r' || first == '\n';
}

Result<void> QuestionList::copyRun(RecordCopier& copier, std::size_t k, std::size_t last,
                                   Starts* starts, std::uint64_t end) const {
    const std::size_t separatorAt =
        static_cast<std::size_t>(m_starts[last] - m_starts[k]) + separatorOffset(last, end);
    if (end == 0) {
        end = last + 1 < m_starts.size() ? m_starts[last + 1] : m_end;
    }
    const std::string_view bytes = std::string_view(m_text).substr(m_starts[k], end - m_starts[k]);
    if (auto copied = copier.copy(bytes, separatorAt); !copied) {
        return copied;
    }
    if (starts != nullptr) {
        for (std::size_t j = k; j <= last; ++j) {
            starts->push_back(
                static_cast<std::uint32_t>(copier.lastStart() + (m_starts[j] - m_starts[k])));
        }
    }
    return {};
}

Result<void> QuestionList::emit(RecordCopier& copier, const Keeps& keep, std::string_view line,
                                Starts* starts,
                                const std::function<void(std::size_t)>& leaving) const {
    for (std::size_t k = 0; k < m_starts.size(); ++k) {
        if (!keep(k)) {
            if (leaving) {
                leaving(k);
            }
            continue;
        }
        // Into memory, records kept one after another go as one block: between them the
        // copier would give back their own separators, unchanged. A record that starts blank
        // may be one the copier writes anew, and goes alone.
        std::size_t last = k;
        if (starts != nullptr && !startsBlank(k)) {
            while (last + 1 < m_starts.size() && keep(last + 1) && !startsBlank(last + 1)) {
                ++last;
            }
        }
        if (auto copied = copyRun(copier, k, last, starts); !copied) {
            return copied;
        }
        k = last;
    }
    if (!line.empty()) {
        if (auto appended = copier.append(line); !appended) {
            return appended;
        }
        if (starts != nullptr) {
            starts->push_back(static_cast<std::uint32_t>(copier.lastStart()));
        }
    }
    return copier.finish();
}

void QuestionList::rewriteInMemory(const Keeps& keep, std::string_view line,
                                   const Leaving& leaving) {
    Starts starts;
    starts.reserve(m_starts.size() + 1);
    InPlaceSink sink(m_text);
    RecordCopier inMemory(sink);
    std::function<void(std::size_t)> hand;
    if (leaving) {
        // Nothing is written at or after the start of a record not yet passed, so a record
        // that goes is whole when it is handed on, and once it is, the text before the next
        // record is not read again.
        hand = [&](std::size_t k) {
            leaving(k, recordBytes(k).substr(0, separatorOffset(k)));
            sink.releaseUpTo(k + 1 < m_starts.size() ? m_starts[k + 1] : m_end);
        };
    }
    (void)emit(inMemory, keep, line, &starts, hand); // writing to memory cannot fail
    sink.finish();
    m_appendPoint = starts.empty() ? 0 : inMemory.lastSeparatorAt();
    m_starts = std::move(starts);
    m_end = m_text.size();
}

Result<void> QuestionList::writeFile(const std::function<Result<void>(RecordCopier&)>& emitTo,
                                     const ListWriteOptions& options) {
    if (m_path.empty()) {
        return {};
    }
    auto writer = beginWrite(options);
    if (!writer) {
        return writer.error();
    }
    RecordCopier toFile(*writer);
    if (auto written = emitTo(toFile); !written) {
        return written;
    }
    return endWrite(*writer);
}

Result<ListWriter> QuestionList::beginWrite(const ListWriteOptions& options) const {
    // The returned writer carries the lock, which so covers the stamp check, the writing and the
    // commit without a gap.
    auto writer = ListWriter::create(m_path, m_key, options);
    if (!writer) {
        return writer.error();
    }
    // Under the lock, the list must still be the one in memory, or a write would undo the other
    // program's.
    const auto now = stampOf(m_path);
    if (!now || *now != m_stamp) {
        return Error(m_path.string() + " was changed by another program since it was read",
                     ErrorKind::ChangedOnDisk)
            .withPath(m_path);
    }
    return writer;
}

Result<void> QuestionList::endWrite(ListWriter& writer) {
    auto committed = writer.commit();
    if (!committed && committed.error().kind != ErrorKind::NotDurable) {
        return committed;
    }
    // The file we put in place, not the one at the path now: a program that takes no lock may
    // already have replaced ours. Once the rename landed the list is ours even if the disk
    // may not keep it (NotDurable), so the caller changes the memory too.
    m_stamp = writer.stamp();
    return committed;
}

Result<void> QuestionList::checkGrowth(std::size_t added, std::size_t taken) const {
    // What the edit takes out makes room for what it adds: a list at its largest can still
    // be made shorter. While an edit is made in memory the list lies `added` bytes further
    // on, which four bytes a record must still say.
    if (m_end + added > kMaxFileSize + taken || m_end + added > UINT32_MAX) {
        return Error("the list would grow larger than a list can be read", ErrorKind::TooLarge)
            .withPath(m_path);
    }
    return {};
}

Result<void> QuestionList::rewrite(std::size_t removed, std::string_view line,
                                   const ListWriteOptions& options) {
    // Besides the line, the copier adds at most a line end after the last record.
    const std::size_t taken = removed < count() ? recordBytes(removed).size() : 0;
    if (auto fits = checkGrowth(line.size() + 2, taken); !fits) {
        return fits;
    }
    const Keeps keep{removed};
    // The file first, the memory after: a failure leaves both as they were.
    const Result<void> landed =
        writeFile([&](RecordCopier& toFile) { return emit(toFile, keep, line, nullptr); }, options);
    if (!landed && landed.error().kind != ErrorKind::NotDurable) {
        return landed;
    }
    if (removed < count()) {
        m_levels.add(rawRecord(removed), -1);
    }
    if (!line.empty()) {
        RecordReader reader(line);
        RawRecord record;
        (void)reader.next(record);
        m_levels.add(record);
    }
    rewriteInMemory(keep, line);
    return landed;
}

Result<void> QuestionList::append(std::string_view line, const ListWriteOptions& options) {
    if (auto checked = checkLine(line); !checked) {
        return checked;
    }
    // No record has the number count(), so all are kept: in a list of 3, k stops at 2.
    return rewrite(count(), line, options);
}

Result<void> QuestionList::remove(std::size_t n, const ListWriteOptions& options) {
    if (n >= count()) {
        return noSuchRecord(n, count());
    }
    return rewrite(n, {}, options);
}

Result<void> QuestionList::replace(std::size_t n, std::string_view line,
                                   const ListWriteOptions& options) {
    if (n >= count()) {
        return noSuchRecord(n, count());
    }
    if (auto checked = checkLine(line); !checked) {
        return checked;
    }
    return rewrite(n, line, options);
}

Result<std::size_t> QuestionList::removeDuplicates(const Progress& progress,
                                                   const ListWriteOptions& options) {
    auto removal = prepareDuplicateRemoval(progress, options);
    if (!removal) {
        return removal.error();
    }
    const std::size_t removed = removal->removed().size();
    if (removed == 0) {
        return removed; // nothing written
    }
    if (auto committed = commit(std::move(removal).value()); !committed) {
        return committed.error();
    }
    return removed;
}

Result<QuestionList::DuplicateRemoval>
QuestionList::prepareDuplicateRemoval(const Progress& progress, const ListWriteOptions& options,
                                      const OnRemoved& onRemoved) const {
    DuplicateRemoval removal;
    NullSink nowhere;
    if (!m_path.empty()) {
        auto begun = beginWrite(options);
        if (!begun) {
            return begun.error();
        }
        removal.m_writer.emplace(std::move(begun).value());
    }
    // One pass over the records as indexed, deciding each; the copy of those that stay is
    // enciphered into the temporary on another thread as the pass goes. The set refers to the
    // texts where they lie. A record that starts with its question's quote has as question the
    // text up to the next quote, as the reader takes it (a quoted text has no escape), so that
    // such a record is not read again; any other is.
    std::optional<WritingBehind> behind;
    if (removal.m_writer) {
        behind.emplace(*removal.m_writer);
    }
    RecordCopier toFile(behind ? static_cast<ByteSink&>(*behind) : nowhere);
    SeenTexts seen(m_text);
    seen.reserve(count());
    const auto questionOf = [this](std::size_t n) {
        const std::string_view bytes = recordBytes(n);
        if (!bytes.empty() && bytes.front() == '"') {
            if (const std::size_t close = bytes.find('"', 1); close != std::string_view::npos) {
                return bytes.substr(1, close - 1);
            }
        }
        return rawRecord(n).items[QuestionText].text;
    };
    // Each record is looked up two records after its question was found: meanwhile its slot of
    // the set, and then the text in that slot, are fetched from memory.
    struct Waiting {
        std::string_view question;
        std::size_t hash = 0;
    };
    std::array<Waiting, 2> waiting; // [n % 2]: record n
    const auto decide = [&](std::size_t n) -> Result<void> {
        const Waiting& record = waiting[n % 2];
        const SeenTexts::Met met = seen.meet(record.question, record.hash);
        if (met == SeenTexts::Met::First) {
            return toFile.copy(recordBytes(n), separatorOffset(n));
        }
        if (met == SeenTexts::Met::Again) {
            ++removal.m_repeatedTexts;
        }
        ++removal.m_levels.perLevel[LevelCounts::slotOf(rawRecord(n))];
        removal.m_removed.push_back(static_cast<std::uint32_t>(n));
        if (onRemoved) {
            onRemoved(n, record.question); // a view into m_text
        }
        return {};
    };
    for (std::size_t n = 0; n < count(); ++n) {
        if (progress && n % 1024 == 0 && !progress(n, count())) {
            return Error("removing duplicates was cancelled", ErrorKind::Cancelled);
        }
        const std::string_view question = questionOf(n);
        const std::size_t hash = SeenTexts::hashOf(question);
        seen.prefetch(hash);
        if (n >= 1) {
            seen.prefetchText(waiting[(n - 1) % 2].hash);
        }
        if (n >= 2) {
            if (auto decided = decide(n - 2); !decided) {
                return decided.error();
            }
        }
        waiting[n % 2] = {question, hash};
    }
    for (std::size_t n = count() >= 2 ? count() - 2 : 0; n < count(); ++n) {
        if (auto decided = decide(n); !decided) {
            return decided.error();
        }
    }
    if (auto finished = toFile.finish(); !finished) {
        return finished.error();
    }
    if (behind) {
        if (auto written = behind->finish(); !written) {
            return written.error();
        }
    }
    return removal;
}

Result<void> QuestionList::commit(DuplicateRemoval removal, const Leaving& leaving) {
    Result<void> landed;
    if (removal.m_writer) {
        landed = endWrite(*removal.m_writer);
        if (!landed && landed.error().kind != ErrorKind::NotDurable) {
            return landed;
        }
    }
    std::vector<bool> keep(count(), true);
    for (const std::uint32_t k : removal.m_removed) {
        keep[k] = false;
    }
    for (std::size_t slot = 0; slot < m_levels.perLevel.size(); ++slot) {
        m_levels.perLevel[slot] -= removal.m_levels.perLevel[slot];
    }
    rewriteInMemory(Keeps{SIZE_MAX, &keep}, {}, leaving);
    return landed;
}

Result<void> QuestionList::emitEdit(RecordCopier& copier, const std::vector<std::size_t>& out,
                                    const Placed& in, Starts* starts, std::size_t stay,
                                    std::uint64_t stayEnd) const {
    auto left = out.begin();
    auto put = in.begin();
    std::size_t placed = 0;
    if (stay > 0) {
        if (auto copied = copyRun(copier, 0, stay - 1, starts, stayEnd); !copied) {
            return copied;
        }
        placed = stay;
    }
    const auto putIn = [&](bool all) -> Result<void> {
        for (; put != in.end() && (all || put->first == placed); ++put, ++placed) {
            if (auto appended = copier.append(put->second); !appended) {
                return appended;
            }
            if (starts != nullptr) {
                starts->push_back(static_cast<std::uint32_t>(copier.lastStart()));
            }
        }
        return {};
    };
    for (std::size_t k = stay; k < m_starts.size(); ++k) {
        if (left != out.end() && *left == k) {
            ++left;
            continue;
        }
        if (put != in.end() && put->first == placed) { // asked of every record: no call else
            if (auto putting = putIn(false); !putting) {
                return putting;
            }
        }
        // Into memory, a run of records with nothing taken out or put in between goes as one.
        std::size_t last = k;
        if (starts != nullptr && !startsBlank(k)) {
            while (last + 1 < m_starts.size() && (left == out.end() || *left != last + 1) &&
                   (put == in.end() || put->first != placed + (last + 1 - k)) &&
                   !startsBlank(last + 1)) {
                ++last;
            }
        }
        if (auto copied = copyRun(copier, k, last, starts); !copied) {
            return copied;
        }
        placed += last + 1 - k;
        k = last;
    }
    if (auto putting = putIn(true); !putting) {
        return putting;
    }
    return copier.finish();
}

Result<void> QuestionList::edit(const std::vector<std::size_t>& out, const Placed& in,
                                const ListWriteOptions& options) {
    // A line must read as one record, laid out as it may have been in the list it came from.
    for (const auto& [place, line] : in) {
        RecordReader reader(line);
        RawRecord record;
        const auto first = reader.next(record);
        const auto second = first && *first ? reader.next(record) : first;
        if (!first || !*first || !second || *second) {
            return Error("not one record line", ErrorKind::NotAsWritten);
        }
    }
    if (!out.empty() && out.back() >= count()) {
        return noSuchRecord(out.back(), count());
    }
    // The copier adds no more than the lines put in, a line end where a lone CR meets a
    // record that moved, and the CR LF that ends the last record.
    std::size_t room = 2 * (out.size() + in.size()) + 8;
    for (const auto& [place, line] : in) {
        room += line.size();
    }
    std::size_t taken = 0;
    for (const std::size_t k : out) {
        taken += recordBytes(k).size();
    }
    if (auto fits = checkGrowth(room, taken); !fits) {
        return fits;
    }
    const Result<void> landed = writeFile(
        [&](RecordCopier& toFile) { return emitEdit(toFile, out, in, nullptr); }, options);
    if (!landed && landed.error().kind != ErrorKind::NotDurable) {
        return landed;
    }
    // The memory takes the same bytes; records move both ways, so into a text of its own.
    for (const std::size_t k : out) {
        m_levels.add(rawRecord(k), -1);
    }
    for (const auto& [place, line] : in) {
        RecordReader reader(line);
        RawRecord record;
        (void)reader.next(record);
        m_levels.add(record);
    }
    if (in.empty()) { // records only leave: the text is rewritten where it lies
        std::vector<bool> keep(count(), true);
        for (const std::size_t k : out) {
            keep[k] = false;
        }
        rewriteInMemory(Keeps{SIZE_MAX, &keep}, {});
        return landed;
    }
    // Records move both ways, so the list is first moved up by room for what comes in, and then
    // written from the start of the text: what it copies always lies at or after where it goes.
    // The records before the first change that start with no blank are copied as they stand,
    // byte for byte, so they stay where they lie and only the text after them moves.
    std::size_t stay = count();
    if (!out.empty()) {
        stay = std::min(stay, out.front());
    }
    stay = std::min(stay, in.front().first);
    for (std::size_t k = 0; k < stay; ++k) {
        if (startsBlank(k)) {
            stay = k;
            break;
        }
    }
    const std::size_t listed = static_cast<std::size_t>(m_end);
    const std::size_t from = stay < count() ? m_starts[stay] : listed;
    m_text.resize(listed + room);
    std::memmove(m_text.data() + from + room, m_text.data() + from, listed - from);
    if (stay < count()) {
        for (std::size_t k = stay; k < count(); ++k) {
            m_starts[k] += static_cast<std::uint32_t>(room);
        }
        m_appendPoint += room;
        m_end += room;
    }
    Starts starts;
    starts.reserve(m_starts.size() + in.size());
    InPlaceSink sink(m_text);
    RecordCopier inMemory(sink);
    (void)emitEdit(inMemory, out, in, &starts, stay, from); // writing to memory cannot fail
    sink.finish();
    m_appendPoint = starts.empty() ? 0 : inMemory.lastSeparatorAt();
    m_starts = std::move(starts);
    m_end = m_text.size();
    return landed;
}

} // namespace lists
