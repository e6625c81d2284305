#include "editor/printing/quiz_sheet.h"

#include "editor/printing/easy_print.h"
#include "lists/record.h"

#include <algorithm>
#include <cmath>

namespace editor {

namespace {

// Millimetres from the edge of the sheet.
constexpr float leftMargin = 15;
constexpr float kQuestionX = leftMargin + 17;
constexpr float kRightColumnX = leftMargin + 50;
constexpr float kAnswerIndent = 5;
constexpr int kWidestLine = 130;
// Between a long answer of the left column and the answer beside it.
constexpr float kColumnGap = 2;

// A text on its one line of the sheet. A line break, which a list written by another program
// may hold inside a quoted text, would start a line over the next one (or, for a lone line
// feed, at the printer's left edge); it prints as the space the editor's fields show for it.
QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void printHeader(EasyPrint& sheetPrinter, const QuizSheet& sheet, float printWidth) {
    sheetPrinter.PrintPicture(leftMargin, 12, *sheet.logo, 0, 0);
    sheetPrinter.setFontItalic(false);
    sheetPrinter.setFontBold(true);
    sheetPrinter.setFontSize(20);
    sheetPrinter.setFontName(QStringLiteral("Tahoma"));
    QString title = oneLine(sheet.title);
    sheetPrinter.PrintLeft(44, 24, title, 0, 0);
    sheetPrinter.setFontItalic(true);
    sheetPrinter.setFontSize(10);
    QString date = sheet.date;
    sheetPrinter.PrintRight(printWidth + leftMargin, 34, date, 0, 0);
    sheetPrinter.setDrawStyle(0);
    sheetPrinter.setDrawWidth(1);
    float notRounded = 0;
    sheetPrinter.PrintShape(15, 40, printWidth, 0, notRounded);
    sheetPrinter.PrintShape(15, 41, printWidth, 0, notRounded);
}

// The body font; returns `lineStep`, the printed width of "Abc" in it.
float setBodyFont(EasyPrint& sheetPrinter) {
    sheetPrinter.setFontBold(false);
    sheetPrinter.setFontItalic(false);
    sheetPrinter.setFontSize(8);
    return sheetPrinter.TextWidth(QStringLiteral("Abc"));
}

void printLine(EasyPrint& sheetPrinter, float x, float y, QString text, float indent) {
    sheetPrinter.PrintLeft(x, y, text, indent, kWidestLine);
}

// Two answers side by side. An answer of the left column that reaches the right one (an option
// may be 28 characters, wider than the column) pushes its neighbour to the right rather than
// being printed over by it; the neighbour still ends where its column ends, on the sheet.
void printAnswerPair(EasyPrint& sheetPrinter, float y, QString left, QString right) {
    sheetPrinter.PrintLeft(kQuestionX, y, left, kAnswerIndent, kWidestLine);
    const float leftEnd = kQuestionX + kAnswerIndent + sheetPrinter.TextWidth(left);
    const float x = std::max(kRightColumnX, leftEnd + kColumnGap - kAnswerIndent);
    // At least 31 mm, since the left answer ends by 167 mm.
    const int widest = kWidestLine - static_cast<int>(std::ceil(x - kRightColumnX));
    sheetPrinter.PrintLeft(x, y, right, kAnswerIndent, widest);
}

} // namespace

long long printPages(long long questionCount) {
    if (questionCount <= 12) {
        return 1;
    }
    return (questionCount - 12 + 13) / 14 + 1;
}

QString sheetDate(const QDate& date, const QLocale& locale) {
    return locale.toString(date, QStringLiteral("dddd, dd MMMM yyyy"));
}

QString printQuizSheet(EasyPrint& sheetPrinter, const QuizSheet& sheet) {
    const float printWidth = sheetPrinter.PageWidth() - 15 - leftMargin;
    try {
        printHeader(sheetPrinter, sheet, printWidth);
        float lineStep = setBodyFont(sheetPrinter);
        float top = 50;
        float limit = 230;
        float y = 0;
        lists::RecordReader reader(sheet.plain);
        lists::RawRecord raw;
        // Records past the last one printed are not read: a damaged end of the list does not
        // stop the first questions from printing.
        for (long long n = 1; n <= sheet.printCount; ++n) {
            const auto read = reader.next(raw);
            if (!read) {
                sheetPrinter.KillDoc();
                return QString::fromStdString(read.error().message);
            }
            if (!*read) {
                break;
            }
            if (y + 4 * lineStep > limit) {
                sheetPrinter.NewPage();
                y = 0;
                top = 20;
                limit = 260;
                lineStep = setBodyFont(sheetPrinter);
            }
            const lists::QuestionRecord record = lists::decodeRecord(raw);
            const auto answer = [&](std::size_t k, const char* letter) {
                return QLatin1String(letter) + oneLine(QString::fromStdString(record.answer(k)));
            };
            printLine(sheetPrinter, kQuestionX, top + y,
                      QString::number(n) + QStringLiteral(". ") +
                          oneLine(QString::fromStdString(record.questionText())),
                      0);
            y = y + lineStep;
            printAnswerPair(sheetPrinter, top + y, answer(0, "A. "), answer(1, "B. "));
            y = y + lineStep;
            printAnswerPair(sheetPrinter, top + y, answer(2, "C. "), answer(3, "D. "));
            y = y + lineStep;
            printLine(sheetPrinter, kQuestionX, top + y, QString(), kAnswerIndent);
            y = y + lineStep;
        }
        sheetPrinter.EndDoc();
    } catch (const PrinterError& error) {
        sheetPrinter.KillDoc();
        return error.description();
    }
    return {};
}

} // namespace editor
