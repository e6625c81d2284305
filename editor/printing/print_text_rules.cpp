/*
 * Cuts printed text into lines under two different rules. line() ends a line at a carriage return
 * and strips spaces, while printerLines() also breaks at a lone line feed and keeps spaces, so the
 * same text can give different lines.
 */
#include "editor/printing/print_text_rules.h"

namespace editor::printtext {

qsizetype carriageReturns(const QString& text) {
    return text.count(QLatin1Char('\r'));
}

QString trimSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' ')) {
        ++first;
    }
    while (last > first && text.at(last - 1) == QLatin1Char(' ')) {
        --last;
    }
    return text.mid(first, last - first);
}

QString line(const QString& text, qsizetype k) {
    QString rest = text;
    for (qsizetype found = 0;; ++found) {
        const qsizetype cr = rest.indexOf(QLatin1Char('\r'));
        // Tested before the missing carriage return below, so that the last line, which has none
        // after it, is still returned.
        if (found == k) {
            return trimSpaces(cr < 0 ? rest : rest.left(cr));
        }
        if (cr < 0) {
            return {};
        }
        qsizetype next = cr + 1;
        if (next < rest.size() && rest.at(next) == QLatin1Char('\n')) {
            ++next;
        }
        rest = trimSpaces(rest.mid(next));
    }
}

QStringList printerLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
            start = i + 1;
        }
    }
    // Added even when nothing is left: "a\r\n" gives "a" and an empty line, and empty text gives
    // one empty line.
    lines << text.mid(start);
    return lines;
}

} // namespace editor::printtext
