#pragma once

#include "list_writer.h"
#include "result.h"

#include <filesystem>
#include <string_view>

namespace lists {

// The plain scratch files earlier versions made, by the folder they lived in: nothing makes them
// any more (lists are deciphered in memory only), but a run of such a version that was killed
// may have left one, which the programs remove at start.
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
