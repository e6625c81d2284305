#pragma once

#include "result.h"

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

// Returns the key's Windows-1252 bytes. Refuses a missing file or entry, an empty key and a
// key with a character Windows-1252 cannot hold, each with a message that names the file.
Result<std::string> loadListCipherKey(const std::filesystem::path& iniFile);

// Parses the text of such a file; `origin` names it in messages.
Result<std::string> parseListCipherKey(std::string_view iniText, std::string_view origin);

} // namespace lists
