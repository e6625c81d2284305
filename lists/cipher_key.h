#pragma once

#include "result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lists {

// The list cipher key is configuration, not code: one INI file beside the programs,
// "brivo.ini", holds it under the key ListCipherKey (in [General] or before any section), as
// UTF-8 text. The game, the editor and the list tool read the same file, so a list written by
// one is readable by the others.
inline constexpr std::string_view kCipherKeyFileName = "brivo.ini";
inline constexpr std::string_view kCipherKeyName = "ListCipherKey";

// A key file is a few lines; a larger one is refused unread.
inline constexpr std::uintmax_t kMaxKeyFileSize = std::uintmax_t{64} << 10;

// Returns the key's Windows-1252 bytes. Refuses a missing file (saying how to make one), a file
// larger than kMaxKeyFileSize (TooLarge), a missing entry or an empty key (NoKey) and a key with
// a character Windows-1252 cannot hold (Unencodable), each with a message that names the file.
// An empty path stands for a program folder that could not be found.
Result<std::string> loadListCipherKey(const std::filesystem::path& iniFile);

// Parses the text of such a file; `origin` names it in messages.
Result<std::string> parseListCipherKey(std::string_view iniText, std::string_view origin);

} // namespace lists
