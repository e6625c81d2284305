/*
 * Converts text between Windows-1252 bytes and UTF-8, one character at a time by way of its code
 * point. One table serves both directions: indexed by byte when reading a list, searched by code
 * point when storing into one. Going to UTF-8 cannot fail, while the way back stops at the first
 * character that is malformed or has no byte, and returns an error instead of partial text.
 */
#include "windows1252.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace lists {
namespace {

// Code points of bytes 0x80..0x9F; every other byte is its own code point.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The lead byte tells the length and each later byte carries 6 bits: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Returns the byte, or -1 when there is none. U+20AC is entry 0 of the table and gives 0x80;
// U+0080 itself is not in the table and gives -1, as byte 0x80 already means the euro sign.
int encodeCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<int>(cp);
    }
    for (std::size_t k = 0; k < kHighControls.size(); ++k) {
        if (kHighControls[k] == cp) {
            return static_cast<int>(0x80 + k);
        }
    }
    return -1;
}

// Decodes one UTF-8 sequence at `pos`; returns false on malformed input.
bool decodeUtf8(std::string_view s, std::size_t& pos, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    // The smallest code point that needs this many bytes. A longer form than needed is refused
    // below: C0 80 decodes to 0, under the minimum of 0x80.
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        return false;
    }
    // The last byte of the sequence must lie inside the text: E2 82 alone has extra 2 and size 2,
    // so it is refused before any read past the end.
    if (pos + static_cast<std::size_t>(extra) >= s.size()) {
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[pos + k]);
        if ((c & 0xC0) != 0x80) {
            return false;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Also refuses values past the end of Unicode and the surrogates, which are not characters in
    // UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    // `pos` moves only on success; on failure it still points at the lead byte.
    pos += extra + 1;
    return true;
}

std::string describe(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

} // namespace

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // A first guess that leaves room for some accented letters, which take two bytes; the string
    // grows if there are more.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out.push_back(ch);
        } else if (b < 0xA0) {
            appendUtf8(out, kHighControls[b - 0x80]);
        } else {
            appendUtf8(out, b);
        }
    }
    return out;
}

Result<std::string> utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    // Counts characters, not bytes, for the error's position: in "è€" the euro sign is character
    // 2, though it starts at the third byte.
    std::size_t index = 1;
    for (; pos < utf8.size(); ++index) {
        const auto b = static_cast<unsigned char>(utf8[pos]);
        if (b < 0x80) {
            out.push_back(utf8[pos++]);
            continue;
        }
        char32_t cp = 0;
        if (!decodeUtf8(utf8, pos, cp)) {
            // U+FFFD stands in the error for a character that could not be decoded; it is not
            // written to the output.
            return Error("invalid UTF-8 at character " + std::to_string(index),
                         ErrorKind::Unencodable)
                .withCharacter(0xFFFD, index);
        }
        const int byte = encodeCodePoint(cp);
        if (byte < 0) {
            std::string ch;
            appendUtf8(ch, cp);
            return Error("the character '" + ch + "' (" + describe(cp) + ") at character " +
                             std::to_string(index) + " cannot be stored in a list (Windows-1252)",
                         ErrorKind::Unencodable)
                .withCharacter(cp, index);
        }
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

std::size_t utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    for (const char ch : utf8) {
        // Continuation bytes have the form 10xxxxxx, so counting the others counts characters:
        // "è€" is 5 bytes and gives 2.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

} // namespace lists
