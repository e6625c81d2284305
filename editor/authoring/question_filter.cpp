/*
 * Searches a list's Windows-1252 bytes for a text, blind to case and accents, and returns the
 * matching record numbers in ascending order. A table built once maps bytes to their bare
 * lower-case letters; the wanted text is folded through it up front, and the record's bytes are
 * folded while they are compared. The records are cut into slices searched in parallel, and a
 * slice keeps its own hits, so the threads write to nothing in common and joining the slices in
 * order needs no sort.
 */
#include "editor/authoring/question_filter.h"

#include "lists/windows1252.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <string>

namespace editor {

namespace {

// Each Windows-1252 byte as the letter it is without case and accent, so that a list's bytes
// are compared where they lie, with no text decoded.
using Fold = std::array<unsigned char, 256>;

const Fold& fold() {
    static const Fold table = [] {
        Fold t{};
        for (int b = 0; b < 256; ++b) {
            t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
            const QString decoded = QString::fromStdString(
                lists::windows1252ToUtf8(std::string(1, static_cast<char>(b))));
            if (decoded.size() != 1) {
                continue;
            }
            // É (0xC9) decomposes into E and an accent, so its first character folds to e (0x65).
            const QString bare = decoded.normalized(QString::NormalizationForm_KD);
            QChar c = (bare.isEmpty() ? decoded : bare).front().toCaseFolded();
            if (c.unicode() >= 0x80) {
                c = decoded.front().toCaseFolded();
            }
            // A letter that does not encode back to one byte leaves the byte standing for itself,
            // as set at the top of the loop.
            if (const auto back = lists::utf8ToWindows1252(QString(c).toStdString());
                back && back->size() == 1) {
                t[static_cast<std::size_t>(b)] = static_cast<unsigned char>((*back)[0]);
            }
        }
        return t;
    }();
    return table;
}

// The needle must be folded already: only the text's bytes go through the table here.
bool holds(std::string_view text, const std::string& needle, const Fold& f) {
    if (needle.size() > text.size()) {
        return false;
    }
    const auto same = [&f](char a, char b) {
        return f[static_cast<unsigned char>(a)] == static_cast<unsigned char>(b);
    };
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(), same) != text.end();
}

} // namespace

std::optional<std::vector<std::uint32_t>> filterRecords(const lists::QuestionList& list,
                                                        const QString& text, int level) {
    const QString wanted = text.trimmed();
    // No value means that nothing filters, while an empty vector means that a filter is on and no
    // record passes it.
    if (wanted.isEmpty() && level == 0) {
        return std::nullopt;
    }
    const Fold& f = fold();
    std::string needle;
    if (const auto encoded = lists::utf8ToWindows1252(wanted.toStdString())) {
        needle = *encoded;
        for (char& c : needle) {
            c = static_cast<char>(f[static_cast<unsigned char>(c)]);
        }
    } else {
        return std::vector<std::uint32_t>{}; // a character no list can hold matches nothing
    }
    struct Slice {
        std::size_t from, to;
        std::vector<std::uint32_t> found;
    };
    constexpr std::size_t kSlice = 16384;
    std::vector<Slice> slices;
    // 40000 records make three slices: 0 to 16384, 16384 to 32768 and 32768 to 40000, the end not
    // included.
    for (std::size_t from = 0; from < list.count(); from += kSlice) {
        slices.push_back({from, std::min(list.count(), from + kSlice), {}});
    }
    // The call returns when all slices are done, so the lambda may hold the locals by reference.
    QtConcurrent::blockingMap(slices, [&](Slice& slice) {
        for (std::size_t n = slice.from; n < slice.to; ++n) {
            const lists::RawRecord record = list.rawRecord(n);
            if (level != 0 && record.items[lists::Level].wholeNumber() != level) {
                continue;
            }
            // With no text wanted, the level alone decides. Otherwise the fields are searched one
            // by one, so a match cannot run from one into the next.
            bool hit = needle.empty();
            for (std::size_t k = lists::QuestionText; !hit && k <= lists::Answer4; ++k) {
                hit = holds(record.items[k].text, needle, f);
            }
            if (hit) {
                slice.found.push_back(static_cast<std::uint32_t>(n));
            }
        }
    });
    std::vector<std::uint32_t> shown;
    for (const Slice& slice : slices) {
        shown.insert(shown.end(), slice.found.begin(), slice.found.end());
    }
    return shown;
}

} // namespace editor
