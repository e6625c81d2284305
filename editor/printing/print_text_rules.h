#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The text rules of the printing class, apart from the printer so that they can be tested as
// tables: how a text with carriage returns is cut into lines, and how a line is clipped to a
// width.
namespace editor::printtext {

// The number of carriage returns in `text`: a text with n of them prints as n + 1 lines.
qsizetype carriageReturns(const QString& text);

// Line `k` (from 0) of a multi-line text, found by walking from the start: each line runs to
// the next carriage return or the end; one line feed right after a carriage return is skipped;
// what is left is stripped of leading and trailing spaces before the next line is looked for,
// and the line itself is returned stripped of them. A line feed elsewhere stays in its line.
// Beyond the last line the result is empty.
QString line(const QString& text, qsizetype k);

// Spaces only, as the printing class strips them; tabs and line feeds stay.
QString trimSpaces(const QString& text);

// The lines the printer itself makes of a text it prints or measures: it breaks at CR LF, at a
// lone CR and at a lone LF.
QStringList printerLines(const QString& text);

enum class ClipFrom { End, Start };

// The longest part of `text` that `fits`, losing characters from its end or from its start,
// as removing one character at a time until it fits would find (an empty text always fits).
// The width of a text grows with every character added, so the answer is found by search:
// from `guess` characters kept (how many the caller expects to fit, from the text's width),
// in steps that double until the answer is passed, and then by halving; without a guess by
// halving alone. A character outside the basic plane is never cut in two.
template <class Fits>
QString clip(const QString& text, ClipFrom from, Fits fits, qsizetype guess = -1) {
    if (text.isEmpty()) {
        return text;
    }
    // Where a character starts, and the end: the places the text may be cut.
    std::vector<qsizetype> cuts;
    cuts.reserve(static_cast<std::size_t>(text.size()) + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text.at(i).isLowSurrogate() || i == 0 || !text.at(i - 1).isHighSurrogate()) {
            cuts.push_back(i);
        }
    }
    cuts.push_back(text.size());
    // The part that keeps `kept` of the text's characters; it is wider the more it keeps.
    const std::size_t whole = cuts.size() - 1;
    const auto piece = [&](std::size_t kept) {
        return from == ClipFrom::End ? text.left(cuts[kept]) : text.mid(cuts[whole - kept]);
    };
    // `good` fits (keeping nothing always does), `bad` does not.
    std::size_t good = 0;
    std::size_t bad = whole;
    if (guess <= 0 || static_cast<std::size_t>(guess) >= whole) {
        if (fits(text)) {
            return text;
        }
    } else if (const auto start = static_cast<std::size_t>(guess); fits(piece(start))) {
        // The whole text is measured only if everything short of it fits.
        good = start;
        for (std::size_t step = 1;; step *= 2) {
            const std::size_t probe = std::min(good + step, whole);
            if (!fits(piece(probe))) {
                bad = probe;
                break;
            }
            if (probe == whole) {
                return text;
            }
            good = probe;
        }
    } else {
        bad = start;
        for (std::size_t step = 1; bad - good > step; step *= 2) {
            if (fits(piece(bad - step))) {
                good = bad - step;
                break;
            }
            bad -= step;
        }
    }
    while (bad - good > 1) {
        const std::size_t middle = (good + bad) / 2;
        (fits(piece(middle)) ? good : bad) = middle;
    }
    return piece(good);
}

} // namespace editor::printtext
