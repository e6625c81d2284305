/*
 * Turns the text of an INI file into the list cipher's key bytes. The loader reads the whole file
 * under a size limit and passes its text to the parser, which cuts it into lines, follows section
 * headings and returns at the first entry with the key's name. Nothing is kept between calls, and
 * each failure comes back as an Error for the caller to show.
 */
#include "cipher_key.h"

#include "file_io.h"
#include "windows1252.h"

namespace lists {
namespace {

// Lines are cut at LF alone, so CR counts as a blank here and a CR LF file parses like an LF one.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Folds only A to Z, whatever the locale; other bytes must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[k]) != lower(b[k])) {
            return false;
        }
    }
    return true;
}

} // namespace

Result<std::string> parseListCipherKey(std::string_view iniText, std::string_view origin) {
    if (iniText.substr(0, 3) == "\xEF\xBB\xBF") {
        iniText.remove_prefix(3);
    }
    // Starts true so that an entry before any section heading counts as one in [General].
    bool inGeneral = true;
    while (!iniText.empty()) {
        const auto end = iniText.find('\n');
        const std::string_view line = trim(iniText.substr(0, end));
        iniText = end == std::string_view::npos ? std::string_view{} : iniText.substr(end + 1);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        // Both tests can hold only on two or more characters, so size() - 2 cannot wrap.
        if (line.front() == '[' && line.back() == ']') {
            inGeneral = equalsIgnoringCase(trim(line.substr(1, line.size() - 2)), "General");
            continue;
        }
        // The first equals sign splits the line, so a key may hold more of them: ListCipherKey=a=b
        // gives a=b.
        const auto equals = line.find('=');
        if (!inGeneral || equals == std::string_view::npos ||
            !equalsIgnoringCase(trim(line.substr(0, equals)), kCipherKeyName)) {
            continue;
        }
        std::string_view value = trim(line.substr(equals + 1));
        // One pair of quotes comes off after trimming, which lets a key keep outer blanks. The
        // size test stops a lone quote from serving as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // The first matching entry decides: an empty one is an error even if a filled one follows.
        if (value.empty()) {
            return Error{std::string(origin) + ": ListCipherKey is empty; lists need a key",
                         ErrorKind::NoKey};
        }
        auto bytes = utf8ToWindows1252(value);
        if (!bytes) {
            return Error{std::string(origin) + ": ListCipherKey: " + bytes.error().message,
                         ErrorKind::Unencodable};
        }
        return std::move(bytes).value();
    }
    return Error{std::string(origin) + ": no ListCipherKey entry", ErrorKind::NoKey};
}

Result<std::string> loadListCipherKey(const std::filesystem::path& iniFile) {
    if (iniFile.empty()) {
        return Error("cannot find the program's folder, and so its key file (is /proc mounted?); "
                     "name the key file with --config FILE",
                     ErrorKind::Io);
    }
    auto text = readWholeFile(iniFile, kMaxKeyFileSize);
    if (!text) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone keeps the error
        // from reading instead of this advice.
        if (text.error().kind == ErrorKind::Io &&
            !std::filesystem::exists(std::filesystem::symlink_status(iniFile, ec))) {
            return Error("cannot read the list key: " + iniFile.string() +
                             " does not exist; make it with the line\n  ListCipherKey=KEY\n"
                             "where KEY is the key the lists were made with, or name another "
                             "file with --config FILE",
                         ErrorKind::Io)
                .withPath(iniFile);
        }
        return text.error();
    }
    return parseListCipherKey(*text, iniFile.string());
}

} // namespace lists
