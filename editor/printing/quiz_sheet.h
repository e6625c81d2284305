#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <string_view>

class SvgPicture;

namespace editor {

class EasyPrint;

// The print dialog's estimate of the pages `questionCount` questions take: 12 on the first
// page, 14 on every further one.
long long printPages(long long questionCount);

// A date as the sheet's header shows it, "dddd, dd mmmm yyyy" in the language of `locale`:
// "martedì, 22 dicembre 2026" in Italian.
QString sheetDate(const QDate& date, const QLocale& locale);

// What one quiz sheet holds.
struct QuizSheet {
    std::string_view plain; // the list's plain text, as its working copy holds it
    QString title;
    QString date;
    long long printCount = 0; // how many questions, from the first
    const SvgPicture* logo = nullptr;
};

// Prints the quiz sheet through `sheetPrinter` and sends it to the printer: on the first page
// the logo, the title, the date and a double rule, then every question numbered from 1 with
// its four answers in two columns, a new page whenever a question would end below 280 mm.
// Returns why the sheet could not be printed (then nothing is printed), or empty text.
QString printQuizSheet(EasyPrint& sheetPrinter, const QuizSheet& sheet);

} // namespace editor
