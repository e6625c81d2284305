/*
 * Holds a question list in memory and keeps it in step with its file. Reading turns the file's
 * plain text into records; writing goes the other way, through plainOf and then store. The editing
 * methods change a copy of the records and hand it to store, which replaces the members once the
 * file is written. A size and time stamp, renewed at each read or write, lets changedOnDisk notice
 * a change made elsewhere. mergeLists works on two files directly and touches no open document.
 */
#include "editor/authoring/list_document.h"

#include "lists/file_io.h"
#include "lists/working_copy.h"

#include <fstream>
#include <system_error>
#include <unordered_set>

namespace editor {

namespace {

// All or nothing: one malformed record discards those already read, and the error carries the path
// so that the user knows which file is meant.
lists::Result<std::vector<lists::QuestionRecord>> readRecords(const std::filesystem::path& path,
                                                              std::string_view key) {
    auto plain = lists::readListPlain(path, key);
    if (!plain) {
        return plain.error();
    }
    // A file of one byte holds no record: the editor takes it as an empty list.
    if (plain->size() <= 1) {
        plain->clear();
    }
    std::vector<lists::QuestionRecord> records;
    lists::RecordReader reader(*plain);
    lists::RawRecord raw;
    for (;;) {
        auto more = reader.next(raw);
        if (!more) {
            return lists::Error{path.string() + ": " + more.error().message};
        }
        if (!*more) {
            break;
        }
        records.push_back(lists::decodeRecord(raw));
    }
    return records;
}

// Stops at the first record that cannot be written as list text, before any file is opened for
// writing.
lists::Result<std::string> plainOf(const std::vector<lists::QuestionRecord>& records) {
    std::string plain;
    for (const auto& record : records) {
        if (auto added = lists::appendRecord(plain, record); !added) {
            return added.error();
        }
    }
    return plain;
}

} // namespace

// Both values must be readable; a file that is missing or cannot be examined has no stamp.
std::optional<ListDocument::Stamp> ListDocument::stampOf(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    return Stamp{size, time};
}

lists::Result<void> ListDocument::create(const std::filesystem::path& path) {
    if (auto written = lists::writeFileAtomically(path, {}); !written) {
        return written.error();
    }
    // The members change after the write has succeeded, so a failed create keeps the previous list
    // open.
    m_path = path;
    m_records.clear();
    m_stamp = stampOf(path);
    return {};
}

lists::Result<void> ListDocument::load(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        if (auto written = lists::writeFileAtomically(path, {}); !written) {
            return written.error();
        }
    }
    // Taken before the read on purpose. If another program writes during the read, the kept stamp
    // is the older one and changedOnDisk reports the difference; a stamp taken afterwards would
    // hide it.
    const auto stamp = stampOf(path);
    auto records = readRecords(path, m_key);
    if (!records) {
        return records.error();
    }
    m_path = path;
    m_records = std::move(records).value();
    m_stamp = stamp;
    return {};
}

lists::Result<void> ListDocument::reload() {
    // Passes the member itself as the new path; load then assigns it to itself, which leaves a
    // path unchanged.
    return load(m_path);
}

bool ListDocument::changedOnDisk() const {
    // A file deleted since it was stamped also counts as changed, because no stamp differs from a
    // stored one. Without an open list the answer is false.
    return isOpen() && stampOf(m_path) != m_stamp;
}

QString ListDocument::questionText(std::size_t n) const {
    // Unchecked access: n must be below count().
    return QString::fromStdString(m_records[n].questionText());
}

std::array<std::size_t, 15> ListDocument::countByLevel() const {
    std::array<std::size_t, 15> counts{};
    for (const auto& record : m_records) {
        // A record whose level is not a number, or lies outside 1 to 15, is left out, so the
        // fifteen counts may add up to less than count().
        const auto level = record.number(lists::Level);
        if (level && *level >= 1 && *level <= 15) {
            ++counts[static_cast<std::size_t>(*level - 1)];
        }
    }
    return counts;
}

// The order gives the guarantee the editing methods rest on: convert, write, then adopt the
// records. A failure in the first two steps returns with the members untouched.
lists::Result<void> ListDocument::store(std::vector<lists::QuestionRecord> records) {
    auto plain = plainOf(records);
    if (!plain) {
        return plain.error();
    }
    if (auto stored = lists::storePlainBytesAsList(std::move(plain).value(), m_path, m_key);
        !stored) {
        return stored.error();
    }
    m_records = std::move(records);
    // Stamped again after the write, otherwise the editor's own change would look like someone
    // else's.
    m_stamp = stampOf(m_path);
    return {};
}

lists::Result<void> ListDocument::append(const lists::QuestionRecord& record) {
    auto records = m_records;
    records.push_back(record);
    return store(std::move(records));
}

lists::Result<void> ListDocument::replace(std::size_t n, const lists::QuestionRecord& record) {
    auto records = m_records;
    // n must be below count(). Replacing entry 0 of A, B, C with X gives B, C, X, so the later
    // entries move up by one.
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(n));
    records.push_back(record);
    return store(std::move(records));
}

lists::Result<void> ListDocument::remove(std::size_t n) {
    auto records = m_records;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(n));
    return store(std::move(records));
}

lists::Result<std::optional<std::size_t>>
ListDocument::removeDuplicates(const std::function<bool(std::size_t)>& progress) {
    std::vector<lists::QuestionRecord> unique;
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (!progress(i)) {
            return std::optional<std::size_t>();
        }
        // The first record with a given text stays and the order is kept: texts A, B, A leave A, B
        // and a count of 1. The comparison is exact, so a difference in case or spacing makes two
        // questions distinct. Answers and level play no part.
        if (seen.insert(m_records[i].questionText()).second) {
            unique.push_back(m_records[i]);
        }
    }
    // Counted before unique is moved into store, which leaves it without dependable contents.
    const std::size_t removed = m_records.size() - unique.size();
    if (auto stored = store(std::move(unique)); !stored) {
        return stored.error();
    }
    return std::optional<std::size_t>(removed);
}

lists::Result<void> mergeLists(const std::filesystem::path& first,
                               const std::filesystem::path& second, std::string_view keyBytes) {
    // Both files are read in full before the first is written, so a failure in either leaves both
    // as they were. A document that has the first file open keeps its old records until it
    // reloads.
    auto into = readRecords(first, keyBytes);
    if (!into) {
        return into.error();
    }
    auto from = readRecords(second, keyBytes);
    if (!from) {
        return from.error();
    }
    into->insert(into->end(), from->begin(), from->end());
    auto plain = plainOf(*into);
    if (!plain) {
        return plain.error();
    }
    return lists::storePlainBytesAsList(std::move(plain).value(), first, keyBytes);
}

} // namespace editor
