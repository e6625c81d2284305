#pragma once

#include "file_io.h"
#include "list_operations.h"
#include "list_writer.h"
#include "record.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lists {

// A list held in memory for the editor: its plain text and where each record starts.
//
// Representation: `m_text` is the plain text exactly as read (or as last written); record k
// occupies [m_starts[k], m_starts[k + 1]), the last one [m_starts.back(), m_end), each with the
// separator after its level. The last record's separator starts at m_appendPoint; what follows
// m_end is a tail the reader skips. Building the index is one pass over the records while
// another thread deciphers the list ahead of it, so a list opens in less than the time of
// reading it, and record n, its fields and its question text come from its own bytes at once,
// without copying the list (a list box can show a million entries through a model that asks
// for a row's text).
//
// Memory: the text, four bytes a record, and during a removal of duplicates a table of eight
// bytes a slot (about two a record) that refers to the texts where they lie; the pages an edit
// no longer needs go back to the system.
//
// Invariants: reading m_text gives exactly count() records at those offsets; m_levels counts
// their levels; a list read from a file has the FileStamp of the file it last read or wrote.
//
// Edits (append, remove, replace, removeDuplicates) are the list operations of
// list_operations.h. On a list tied to a file each one first takes the list's lock, checks
// that the file is still the one read (else ErrorKind::ChangedOnDisk: the caller reloads),
// writes the whole new list beside it and renames it into place, and only then changes the
// list in memory, which so always matches the file. On failure neither changes, except that an
// edit whose rename landed but whose flush failed (ErrorKind::NotDurable) changes both and
// says so. A list made from plain text changes in memory only.
class QuestionList {
public:
    // Reads the list at `path`, refusing a damaged one with the record that does not read. A
    // file of 0 or 1 bytes is an empty list, as the editor has always treated it.
    // `room` is memory the text may be read into, such as the text of a list no longer
    // needed (takePlain()): memory the system has given once costs no time to give again.
    static Result<QuestionList> load(const std::filesystem::path& path, std::string_view keyBytes,
                                     std::string room = {});
    // Makes `path` an empty list ("Nuova lista"), replacing what it held.
    static Result<QuestionList> create(const std::filesystem::path& path, std::string_view keyBytes,
                                       const ListWriteOptions& options = {});
    // Plain text tied to no file.
    static Result<QuestionList> fromPlain(std::string plain);

    std::size_t count() const { return m_starts.size(); }
    // Record n (0-based, below count()): its bytes, its items, its decoded fields.
    std::string_view recordBytes(std::size_t n) const;
    RawRecord rawRecord(std::size_t n) const;
    QuestionRecord record(std::size_t n) const;
    // The question text of record n, UTF-8.
    std::string questionText(std::size_t n) const;
    // Record n as a line that append() takes back: its bytes up to its separator, CR LF ended.
    std::string line(std::size_t n) const;
    void appendLine(std::size_t n, std::string& text) const;
    const LevelCounts& levelCounts() const { return m_levels; }

    const std::string& plain() const { return m_text; }
    std::string takePlain() && { return std::move(m_text); }
    const std::filesystem::path& path() const { return m_path; }
    const FileStamp& stamp() const { return m_stamp; }
    // Whether the file is no longer the one this list was read from or last wrote (another
    // program replaced, changed or removed it); a list tied to no file never changes.
    bool changedOnDisk() const;

    // `line` is a record line as recordLine() makes it; anything else is refused
    // (ErrorKind::NotAsWritten). Records are numbered from 0; a number past the end is refused
    // (ErrorKind::NoSuchRecord).
    Result<void> append(std::string_view line, const ListWriteOptions& options = {});
    Result<void> remove(std::size_t n, const ListWriteOptions& options = {});
    // The editor's edit: record n gone and `line` appended last, as one write.
    Result<void> replace(std::size_t n, std::string_view line,
                         const ListWriteOptions& options = {});
    // Keeps the first record of each question text; the number removed. With none, nothing is
    // written. `progress` hears (records compared, count()) and may stop the removal, which
    // then leaves the list and its file as they were.
    Result<std::size_t> removeDuplicates(const Progress& progress = {},
                                         const ListWriteOptions& options = {});
    // The same in two steps, so that what goes can be shown before it goes: prepare makes the
    // list without the repeats, on a list tied to a file written beside it under the list's
    // lock, held until the removal is committed or destroyed; commit puts it in place (the
    // file must still be the one read) and then changes the memory. A removal destroyed
    // uncommitted leaves the list and its file as they were. The list must not change between
    // the two. prepare only reads the list, so it may run on another thread.
    class DuplicateRemoval {
    public:
        // The records left out (ascending, 0-based).
        const std::vector<std::uint32_t>& removed() const { return m_removed; }
        // The question texts that stood more than once.
        std::size_t repeatedTexts() const { return m_repeatedTexts; }

    private:
        friend class QuestionList;
        std::optional<ListWriter> m_writer;
        std::vector<std::uint32_t> m_removed;
        LevelCounts m_levels; // of the records removed
        std::size_t m_repeatedTexts = 0;
    };
    // `onRemoved` hears each record left out and its question text, which lasts while the
    // list is unchanged.
    using OnRemoved = std::function<void(std::size_t, std::string_view)>;
    Result<DuplicateRemoval> prepareDuplicateRemoval(const Progress& progress = {},
                                                     const ListWriteOptions& options = {},
                                                     const OnRemoved& onRemoved = {}) const;
    // `leaving` hears each record that goes, with its bytes up to its separator, while the
    // list in memory is rewritten: the memory those bytes took goes back to the system as the
    // rewriting passes it, so that a caller keeping them (an undo) holds them only once.
    using Leaving = std::function<void(std::size_t, std::string_view)>;
    Result<void> commit(DuplicateRemoval removal, const Leaving& leaving = {});
    // The editor's undo and redo, which put records back where they were, as one write: the
    // records numbered `out` (ascending) left out, and the record lines `in` put in at their
    // places in the list that results (ascending; a place past the end puts a line last).
    // Each line must read as one record, as line() and recordLine() make them, and lie
    // outside the list's own text.
    using Placed = std::vector<std::pair<std::size_t, std::string_view>>;
    Result<void> edit(const std::vector<std::size_t>& out, const Placed& in,
                      const ListWriteOptions& options = {});

private:
    // Where each record starts in the text. The text is never longer than kMaxFileSize (a list
    // longer is neither read nor written), so four bytes a record say it.
    using Starts = std::vector<std::uint32_t>;
    static_assert(kMaxFileSize <= UINT32_MAX);
    QuestionList() = default;
    // Which records an operation keeps: all but `removed`, or those `mask` marks. Asked of
    // every record, so a plain call rather than a function object.
    struct Keeps {
        std::size_t removed = SIZE_MAX;
        const std::vector<bool>* mask = nullptr;
        bool operator()(std::size_t k) const { return mask ? (*mask)[k] : k != removed; }
    };
    // Refuses an edit that would make the list longer than it can be read back: `added` bytes
    // at most put in, `taken` taken out.
    Result<void> checkGrowth(std::size_t added, std::size_t taken = 0) const;
    Result<void> indexFrom(RecordStream& stream);

    // The record's separator, as an offset into its bytes.
    // `end`, when not 0, is where its text ends (the records after it moved).
    std::size_t separatorOffset(std::size_t n, std::uint64_t end = 0) const;
    // Writes the list without record `removed` (when it is below count()) and with `line`
    // appended (when it is not empty), to the file and then into memory.
    Result<void> rewrite(std::size_t removed, std::string_view line,
                         const ListWriteOptions& options);
    // Whether record k starts with a blank, so that the copier may write it anew.
    bool startsBlank(std::size_t k) const;
    // Records k..last, one after another in the text, copied as one block (their separators
    // between them as they are) into memory; `starts` collects where each starts.
    // `end`, when not 0, is where the text of record `last` ends (the records after it moved).
    Result<void> copyRun(RecordCopier& copier, std::size_t k, std::size_t last, Starts* starts,
                         std::uint64_t end = 0) const;
    // The list operations' bytes for the records `keep` keeps and `line` appended, to
    // `copier`; `starts` collects where each record starts in them.
    // `leaving`, when given, hears each record not kept before its bytes may be overwritten.
    Result<void> emit(RecordCopier& copier, const Keeps& keep, std::string_view line,
                      Starts* starts, const std::function<void(std::size_t)>& leaving = {}) const;
    // The same bytes put in place of the text, which they never overtake, and the index
    // made anew from where the copier put each record.
    void rewriteInMemory(const Keeps& keep, std::string_view line, const Leaving& leaving = {});
    // Records 0..stay-1, ending at `stayEnd`, go first as one block (into memory, where they
    // stay while the records after them moved up).
    Result<void> emitEdit(RecordCopier& copier, const std::vector<std::size_t>& out,
                          const Placed& in, Starts* starts, std::size_t stay = 0,
                          std::uint64_t stayEnd = 0) const;
    Result<ListWriter> beginWrite(const ListWriteOptions& options) const;
    Result<void> endWrite(ListWriter& writer);
    // The new text, as `emitTo` makes it, written to the list's file under its lock in one
    // atomic step (nothing for a list in memory only); NotDurable when the rename landed.
    Result<void> writeFile(const std::function<Result<void>(RecordCopier&)>& emitTo,
                           const ListWriteOptions& options);

    std::filesystem::path m_path;
    std::string m_key;
    FileStamp m_stamp;
    std::string m_text;
    Starts m_starts;
    std::uint64_t m_appendPoint = 0;
    std::uint64_t m_end = 0;
    LevelCounts m_levels;
};

} // namespace lists
