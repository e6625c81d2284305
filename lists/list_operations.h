#pragma once

#include "byte_source.h"
#include "list_writer.h"
#include "question_rules.h"
#include "record.h"
#include "record_stream.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lists {

// The operations on lists that the editor and `domande` share, once. They keep every record's
// bytes as they were read: a record is removed by cutting out its bytes and appended after the
// separator of the one before it, so the other records of a list come back byte for byte.
//
// The tail rule: after the last record a list may hold what the reader skips (blank lines,
// spaces), and the last record may end without a line end or with a comma after its level.
// Before anything follows it, such a tail would read as items of the next record and shift its
// fields. So the last record of what an operation writes always ends with CR LF, and what the
// reader skipped after it is dropped.

// Questions per level: [1..15], and in [0] the records with no level from 1 to 15, which the
// game never draws.
struct LevelCounts {
    std::array<std::size_t, kLevelCount + 1> perLevel{};

    void add(const RawRecord& record, long long sign = 1);
    // The place in perLevel that counts the record.
    static std::size_t slotOf(const RawRecord& record);
    std::size_t total() const;
    std::size_t operator[](int level) const { return perLevel[static_cast<std::size_t>(level)]; }
};

// Called now and then with the records done and the records in all; returning false stops the
// operation, which then changes nothing and fails with ErrorKind::Cancelled.
using Progress = std::function<bool(std::size_t done, std::size_t total)>;

// Writes records to a sink under the tail rule: each record's bytes go out as they were read,
// the separator after its level held back until another record of the same list follows; the
// last record of a list, before an appended line, another list or the end, ends with CR LF.
//
// Two things cannot keep their bytes. A record of seven empty items separated by line ends
// alone is a record while one follows it, and blank lines after the list once it is last, so
// it is written as six commas, which read as the same seven empty items anywhere. And a lone
// CR after a record, once the record after it is cut out, would join a line feed that starts
// the next one into one line end, so it becomes CR LF there.
class RecordCopier {
public:
    explicit RecordCopier(ByteSink& sink) : m_sink(sink) {}

    // Where the last record copied or appended starts in what was written, and where the
    // separator after its level starts (the end of what was written, while it is held back).
    std::uint64_t lastStart() const { return m_lastStart; }
    std::uint64_t lastSeparatorAt() const { return m_lastSeparatorAt; }

    // `bytes` are a whole record as read, its separator starting at `separatorAt`.
    Result<void> copy(std::string_view bytes, std::size_t separatorAt);
    // The record a stream read last.
    Result<void> copy(const RecordStream& stream);
    // The records copied so far were a whole list; what follows comes from elsewhere.
    void endOfList();
    // A record line (CR LF ended) after what was copied.
    Result<void> append(std::string_view line);
    // Ends the last record copied.
    Result<void> finish();

private:
    Result<void> release(bool lineEnd);
    Result<void> write(std::string_view bytes);

    ByteSink& m_sink;
    std::string m_heldSeparator;
    bool m_holding = false;
    std::uint64_t m_written = 0;
    std::uint64_t m_lastStart = 0;
    std::uint64_t m_lastSeparatorAt = 0;
};

// Every record of `from`, in order, to `to`; the number of records.
Result<std::size_t> copyRecords(RecordStream& from, RecordCopier& to);

struct DuplicateScan {
    Progress progress;     // told of every 1024th record
    std::size_t total = 0; // the records in all, for `progress`, when known
    // Hears the 0-based number and the question text of each record left out; the text lasts
    // while the stream's text does when the stream keeps it (RecordStream::keepsText), else
    // only during the call.
    std::function<void(std::size_t, std::string_view)> onRemoved;
    std::size_t expected = 0;             // about how many distinct texts to make room for at once
    LevelCounts* removedLevels = nullptr; // when given, counts the levels of those left out
    std::size_t* repeatedTexts = nullptr; // when given, counts the texts that stand twice or more
};

// The records of `from` whose question text no earlier record has (compared exactly: the same
// characters, case and spaces), in order, to `to`: the first record with a text keeps its place
// and its fields. The number of records left out.
Result<std::size_t> removeDuplicates(RecordStream& from, RecordCopier& to,
                                     const DuplicateScan& scan = {});

// On plain text in memory. Records are numbered from 0.
Result<std::string> appendRecord(std::string_view plain, std::string_view line);
Result<std::string> deleteRecord(std::string_view plain, std::size_t n);
// The editor's edit: record n gone, `line` appended last, as one operation.
Result<std::string> replaceRecord(std::string_view plain, std::size_t n, std::string_view line);
Result<std::string> mergeLists(std::string_view first, std::string_view second);
struct Deduplicated {
    std::string plain;
    std::size_t removed = 0;
};
Result<Deduplicated> removeDuplicates(std::string_view plain, const Progress& progress = {});
Result<LevelCounts> countByLevel(std::string_view plain);

// Names the list in the message of an error met reading it; a list that does not read is
// most often one made with another key, and the message says so.
Error namedAfterList(Error error, const std::filesystem::path& list);

// On list files, each holding the writers' lock of the list it replaces from its read to its
// rename. A damaged list, or one that is noise (checkCouldBeWritten), first or second, is
// refused before anything is replaced.
//
// Appends the records of `second` to `first`; `second` is not changed. The number of records
// appended. A list of 0 or 1 bytes holds no records, as the editor reads it everywhere else.
// `keyBytes` is the configured key; the default list is read and written under its own
// (keyForList).
Result<std::size_t> mergeListFiles(const std::filesystem::path& first,
                                   const std::filesystem::path& second, std::string_view keyBytes,
                                   const ListWriteOptions& options = {});
// Removes the duplicate questions of the list; a list without any is left byte for byte. The
// number of records removed. Memory: the distinct question texts, a few pieces, and the
// keystream between the reading and the writing (the bytes removed so far, up to
// SharedKeystream::kMaxKept chunks). Lists larger than kMaxFileSize are refused.
Result<std::size_t> removeDuplicatesInFile(const std::filesystem::path& list,
                                           std::string_view keyBytes,
                                           const ListWriteOptions& options = {});

} // namespace lists
