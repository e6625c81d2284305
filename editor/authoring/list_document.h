#pragma once

#include "lists/record.h"
#include "lists/result.h"

#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace editor {

// The current question list as the editor holds it: the records of the file at `path()`, read
// once, and the size and time stamp the file had then, so that a change made behind the
// editor's back is seen before the editor shows or rewrites a record. Every write replaces the
// list file in one atomic step; on failure the file and this document stay as they were.
class ListDocument {
public:
    explicit ListDocument(std::string keyBytes) : m_key(std::move(keyBytes)) {}

    bool isOpen() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }

    // Makes `path` the current list, emptied (a new list).
    lists::Result<void> create(const std::filesystem::path& path);
    // Makes `path` the current list and reads it; a missing file is created empty.
    lists::Result<void> load(const std::filesystem::path& path);
    // Reads the current list again.
    lists::Result<void> reload();
    // Whether the file is no longer the one read (its size or time stamp differ).
    bool changedOnDisk() const;

    std::size_t count() const { return m_records.size(); }
    QString questionText(std::size_t n) const;
    const lists::QuestionRecord& record(std::size_t n) const { return m_records[n]; }
    // Questions per level 1..15 (index 0 is level 1).
    std::array<std::size_t, 15> countByLevel() const;

    lists::Result<void> append(const lists::QuestionRecord& record);
    // Removes record n and appends `record` as the last one, in one write.
    lists::Result<void> replace(std::size_t n, const lists::QuestionRecord& record);
    lists::Result<void> remove(std::size_t n);

    // Removes every record whose question text repeats an earlier one. `progress` is told how
    // many records were compared and may return false to stop: the list is then left as it was
    // and nothing is returned.
    lists::Result<std::optional<std::size_t>>
    removeDuplicates(const std::function<bool(std::size_t done)>& progress);

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stampOf(const std::filesystem::path& path);
    lists::Result<void> store(std::vector<lists::QuestionRecord> records);

    std::string m_key;
    std::filesystem::path m_path;
    std::vector<lists::QuestionRecord> m_records;
    std::optional<Stamp> m_stamp;
};

// Appends every record of the list `second` to the list `first`; `second` is not changed.
lists::Result<void> mergeLists(const std::filesystem::path& first,
                               const std::filesystem::path& second, std::string_view keyBytes);

} // namespace editor
