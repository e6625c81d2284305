#pragma once

#include "result.h"

#include <string>
#include <string_view>

namespace lists {

// Lists hold text as Windows-1252 bytes so that they move between machines; the programs work
// in UTF-8. The mapping is a bijection: the five bytes Windows-1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, so every byte a list can
// hold comes back unchanged after a round trip.

std::string windows1252ToUtf8(std::string_view bytes);

// Whether the byte reads as a control character (U+0000-U+001F, U+007F, and the five undefined
// bytes, which read as U+0081, U+008D, U+008F, U+0090, U+009D): the game shows them as boxes.
constexpr bool isControlByte(unsigned char b) {
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Fails on malformed UTF-8 and on a character Windows-1252 cannot hold (ErrorKind::Unencodable),
// naming the character and its position (1-based, in characters) in the message and in the
// error's `character` and `position`. Never substitutes a replacement byte.
Result<std::string> utf8ToWindows1252(std::string_view utf8);

// Number of characters (code points) in valid UTF-8 text.
std::size_t utf8Length(std::string_view utf8);

} // namespace lists
