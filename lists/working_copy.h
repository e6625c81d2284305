#pragma once

#include "list_writer.h"
#include "result.h"

#include <filesystem>
#include <string_view>

namespace lists {

// Scratch files, by the folder they live in. Each is made empty by the operation that needs it
// and deleted by that operation before it returns.
namespace scratch {
inline constexpr std::string_view kGameWorkingCopy = "78978.tmp";
inline constexpr std::string_view kEditorWorkingCopy = "789787845893s.tmp";
inline constexpr std::string_view kEditorWithoutDeleted = "34.tmp";
inline constexpr std::string_view kEditorBeingDeletedFrom = "ggg.txt";
inline constexpr std::string_view kMergeFirst = "file1.ss";
inline constexpr std::string_view kMergeSecond = "file2.ss";
// These two live in the private scratch folder rather than the program folder.
inline constexpr std::string_view kDedupeScanned = "aa.s";
inline constexpr std::string_view kDedupeUnique = "ppp.kk";
inline constexpr std::string_view kEditorNames[] = {
    kEditorWorkingCopy, kEditorWithoutDeleted, kEditorBeingDeletedFrom, kMergeFirst, kMergeSecond,
    kDedupeScanned,     kDedupeUnique};
} // namespace scratch

// The editor treats a file of 0 or 1 bytes as an empty list; the game reads every byte.
enum class ShortFileRule { EditorTreatsAsEmpty, GameReadsAll };

// Reads the whole file at `source`, transforms it with the list cipher under `keyBytes` and
// writes the result to `workingCopy` (readable by its owner only), replacing what it held.
// The cipher is its own inverse, so this deciphers a list or enciphers a plain file;
// `source` may be the working copy itself.
Result<void> cryptFileToWorkingCopy(const std::filesystem::path& source,
                                    const std::filesystem::path& workingCopy,
                                    std::string_view keyBytes, ShortFileRule rule);

// Makes the plain text at `plainPath` the new content of the list at `listPath`: the text is
// enciphered a piece at a time into a ListWriter, which holds the list's lock and replaces the
// list atomically, so the old list stays byte for byte until the complete new one is on disk.
// Enciphered bytes never land in a scratch file.
Result<void> storePlainAsList(const std::filesystem::path& plainPath,
                              const std::filesystem::path& listPath, std::string_view keyBytes,
                              const ListWriteOptions& options = {});

// The same for plain text already in memory.
Result<void> storePlainBytesAsList(std::string_view plain, const std::filesystem::path& listPath,
                                   std::string_view keyBytes, const ListWriteOptions& options = {});

// Reads and deciphers a whole list into memory.
Result<std::string> readListPlain(const std::filesystem::path& listPath, std::string_view keyBytes);

} // namespace lists
