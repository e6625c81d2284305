/*
 * Lays out a quiz as numbered questions with four lettered answers in two columns, optionally in
 * several shuffled versions, with an answer key after each. sheetRecords chooses the records and
 * versionOrder permutes them; the scan for cut lines and the printout both start from these two,
 * so a number means the same question in both. Page totals are found beforehand by repeating the
 * layout's arithmetic, so the page rule must change in both places together. CutScan and
 * QuizSheetPrintout keep their progress in members: the caller repeats scanSome or printSome until
 * it returns true.
 */
#include "editor/printing/quiz_sheet.h"

#include "editor/printing/easy_print.h"
#include "editor/printing/print_text_rules.h"
#include "lists/question_list.h"
#include "lists/record.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>

namespace editor {

namespace {

// Millimetres from the edge of the sheet.
constexpr float leftMargin = 15;
constexpr float kTitleX = 44;
constexpr float kQuestionX = leftMargin + 17;
constexpr float kRightColumnX = leftMargin + 50;
constexpr float kAnswerIndent = 5;
constexpr int kWidestLine = 130;
// Between a long answer of the left column and the answer beside it.
constexpr float kColumnGap = 2;
// The title shrinks from the sheet's 20 points to no less than this before it is cut short.
constexpr int kSmallestTitleSize = 10;
constexpr float kNameLineY = 43.5f;
constexpr float kPageNumberY = 284;
constexpr float kKeyTop = 30;
constexpr float kKeyColumn = 25;
constexpr int kKeyColumns = 6;
constexpr float kPageEnd = 280;

// A text on its one line of the sheet. A line break, which a list written by another program
// may hold inside a quoted text, would start a line over the next one (or, for a lone line
// feed, at the printer's left edge); it prints as the space the editor's fields show for it.
QString oneLine(QString text) {
    // The pair goes first: replaced one character at a time, CR LF would leave two spaces instead
    // of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

const char* const kLetters[4] = {"A. ", "B. ", "C. ", "D. "};

QString versionName(int version) {
    return QStringLiteral("Versione %1").arg(QChar(u'A' + version));
}

// The body font; returns `lineStep`, the printed width of "Abc" in it.
float setBodyFont(EasyPrint& sheetPrinter) {
    // The family is left as it is, so measuredLineStep or startVersion must have set it before.
    // The width returned serves as the height of a body line, in the page counts and the printing
    // alike.
    sheetPrinter.setFontBold(false);
    sheetPrinter.setFontItalic(false);
    sheetPrinter.setFontSize(8);
    return sheetPrinter.TextWidth(QStringLiteral("Abc"));
}

float measuredLineStep(EasyPrint& sheetPrinter) {
    sheetPrinter.setFontName(QStringLiteral("Tahoma"));
    return setBodyFont(sheetPrinter);
}

long long keyRowsPerPage(float lineStep) {
    // Whole rows only: a 4 mm step gives 250 / 4 = 62. The minimum of 1 keeps keyPages and
    // printKeyEntries from dividing by zero when a step is taller than the page.
    return std::max(1LL, static_cast<long long>((kPageEnd - kKeyTop) / lineStep));
}

long long keyPages(long long questions, float lineStep) {
    // Rounded up: with 62 rows a page holds 372 entries, so 373 questions take 2 pages. An empty
    // key still counts as 1, because startKey opens a page whether or not there are entries.
    const long long perPage = keyRowsPerPage(lineStep) * kKeyColumns;
    return std::max(1LL, (questions + perPage - 1) / perPage);
}

// Where the right answer of a pair starts, and the widest it may print, after the left one.
std::pair<float, int> rightAnswerPlace(float leftWidth) {
    // A left answer up to 31 mm wide leaves the right one at 65 mm. One of 40 mm ends at 77, so x
    // becomes 77 + 2 - 5 = 74: the indent is passed to PrintLeft as well, so it is taken off here.
    // The 9 mm shift comes off the width too, leaving 121; ceil rounds the loss up so that the
    // column's end is not passed.
    const float leftEnd = kQuestionX + kAnswerIndent + leftWidth;
    const float x = std::max(kRightColumnX, leftEnd + kColumnGap - kAnswerIndent);
    // At least 31 mm, since the left answer ends by 167 mm.
    return {x, kWidestLine - static_cast<int>(std::ceil(x - kRightColumnX))};
}

} // namespace

long long printPages(long long questionCount) {
    if (questionCount <= 12) {
        return 1;
    }
    // Adding 13 before the division rounds up: 26 questions give 27 / 14 + 1 = 2 pages, 27 give 28
    // / 14 + 1 = 3.
    return (questionCount - 12 + 13) / 14 + 1;
}

long long sheetPages(long long questionCount, float lineStep) {
    // The printout's own arithmetic, step by step, so that the count is what prints.
    long long pages = 1;
    float y = 0;
    float limit = 230;
    for (long long n = 0; n < questionCount; ++n) {
        // The same test as in printQuestion, with the limits that startVersion and newPage set. At
        // a step of 4.5 mm twelve questions fill 216 mm and the thirteenth would reach 234, past
        // 230; later pages hold fourteen, 252 of 260.
        if (y + 4 * lineStep > limit) {
            ++pages;
            y = 0;
            limit = 260;
        }
        // Added line by line as printQuestion does, because four float additions may round
        // differently from a single one of 4 * lineStep and so move a page break.
        for (int line = 0; line < 4; ++line) {
            y = y + lineStep;
        }
    }
    return pages;
}

QString sheetDate(const QDate& date, const QLocale& locale) {
    return locale.toString(date, QStringLiteral("dddd, dd MMMM yyyy"));
}

std::optional<std::bitset<16>> levelsFromText(const QString& text) {
    std::bitset<16> levels;
    // Blanks separate items, so a range must be typed without them: "1 - 5" splits into "1", "-"
    // and "5", and the lone dash is refused.
    static const QRegularExpression separator(QStringLiteral("[\\s,;]+"));
    static const QRegularExpression item(QStringLiteral("^(\\d{1,2})(?:-(\\d{1,2}))?$"));
    for (const QString& part : text.split(separator, Qt::SkipEmptyParts)) {
        const auto match = item.match(part);
        if (!match.hasMatch()) {
            return std::nullopt;
        }
        const int from = match.captured(1).toInt();
        const int to = match.captured(2).isEmpty() ? from : match.captured(2).toInt();
        // Refuses 0, a number above 15 and a backward range such as 5-2; one bad item discards the
        // whole text. Overlapping ranges just set the same bits again.
        if (from < 1 || to > 15 || from > to) {
            return std::nullopt;
        }
        for (int level = from; level <= to; ++level) {
            levels.set(static_cast<std::size_t>(level));
        }
    }
    return levels;
}

std::vector<std::size_t> sheetRecords(const QuizSheet& sheet) {
    std::vector<std::size_t> records;
    if (!sheet.list) {
        return records;
    }
    const std::size_t count = sheet.list->count();
    const bool everyLevel = sheet.options.levels.none();
    // printCount limits the records kept, not those looked at, so with a level filter the loop may
    // run well past the first printCount records.
    for (std::size_t k = 0; k < count && static_cast<long long>(records.size()) < sheet.printCount;
         ++k) {
        if (!everyLevel) {
            // Once levels are chosen, a record whose level is missing or outside 1 to 15 is left
            // out; with none chosen the level is not read and such a record prints. The range
            // check also keeps test() from throwing on an index beyond its 16 bits.
            const auto level = sheet.list->record(k).number(lists::Level);
            if (!level || *level < 1 || *level > 15 ||
                !sheet.options.levels.test(static_cast<std::size_t>(*level))) {
                continue;
            }
        }
        records.push_back(k);
    }
    return records;
}

VersionOrder versionOrder(const SheetOptions& options, std::size_t count, int version) {
    VersionOrder order;
    order.questions.resize(count);
    std::iota(order.questions.begin(), order.questions.end(), std::size_t{0});
    order.answers.assign(count, {0, 1, 2, 3});
    if (options.versions > 1) {
        // Seed, version and count decide the shuffles, so a second call gives the scan and the
        // print the same order. One generator serves the questions first and then the answers;
        // adding or moving a draw changes what a given seed prints. answers[i] belongs to the
        // question printed in position i, not to record i.
        std::mt19937_64 random(options.seed + static_cast<std::uint64_t>(version));
        std::shuffle(order.questions.begin(), order.questions.end(), random);
        for (auto& answers : order.answers) {
            std::shuffle(answers.begin(), answers.end(), random);
        }
    }
    return order;
}

std::vector<long long> cutQuestions(EasyPrint& sheetPrinter, const QuizSheet& sheet, int version) {
    CutScan scan(sheetPrinter, sheet, version);
    while (!scan.scanSome(SIZE_MAX)) {
    }
    return scan.takeCut();
}

// m_order needs the size of m_records, so the records must stay declared before it in the class.
// The family name is read back after it is set, so that scanSome compares with the name the
// printer reports.
CutScan::CutScan(EasyPrint& sheetPrinter, const QuizSheet& sheet, int version)
    : m_printer(sheetPrinter), m_list(sheet.list), m_records(sheetRecords(sheet)),
      m_order(versionOrder(sheet.options, m_records.size(), version)) {
    measuredLineStep(m_printer);
    m_font = m_printer.FontName();
}

bool CutScan::scanSome(std::size_t questions) {
    // The body font again only when something else changed it between two slices: setting it
    // asks the font database, which would cost a third more than the measures themselves.
    if (m_printer.FontName() != m_font || m_printer.FontSize() != 8 || m_printer.FontBold() ||
        m_printer.FontItalic()) {
        measuredLineStep(m_printer);
    }
    // Compared by subtraction, since m_next + questions could wrap round for the SIZE_MAX that
    // cutQuestions passes.
    const std::size_t end =
        m_records.size() - m_next <= questions ? m_records.size() : m_next + questions;
    for (; m_next < end; ++m_next) {
        const auto n = static_cast<long long>(m_next) + 1;
        const auto question = QuizSheetPrintout::question(
            *m_list, m_records[m_order.questions[m_next]], m_order.answers[m_next]);
        const auto answer = [&](std::size_t a) {
            return QLatin1String(kLetters[a]) + question.answers[a];
        };
        // The strings and widths must match those of printQuestion, number and letter prefixes
        // included, or the report would differ from the print. The first line found cut settles
        // the question, and the rest is not measured.
        bool isCut =
            !m_printer.fits(QString::number(n) + QStringLiteral(". ") + question.text, kWidestLine);
        for (std::size_t pair = 0; pair < 2 && !isCut; ++pair) {
            const QString left = answer(2 * pair);
            if (!m_printer.fits(left, kWidestLine)) {
                isCut = true;
                break;
            }
            // The room for a right answer depends on its left neighbour, which is known to fit by
            // now.
            const int widest = rightAnswerPlace(m_printer.TextWidth(left)).second;
            isCut = !m_printer.fits(answer(2 * pair + 1), static_cast<float>(widest));
        }
        if (isCut) {
            m_cut.push_back(n);
        }
    }
    return m_next == m_records.size();
}

long long printoutPages(EasyPrint& sheetPrinter, const QuizSheet& sheet) {
    const float lineStep = measuredLineStep(sheetPrinter);
    const auto questions = static_cast<long long>(sheetRecords(sheet).size());
    const long long versions = std::max(1, sheet.options.versions);
    // Versions and keys start on pages of their own: 30 questions at 12 and 14 to a page take 3
    // pages, so two versions with a one-page key make 2 * (3 + 1) = 8.
    return versions * (sheetPages(questions, lineStep) +
                       (sheet.options.answerKey ? keyPages(questions, lineStep) : 0));
}

// Only a reference to the sheet is kept, so the sheet must outlive the printout, while the records
// are chosen once, here. A page 210 mm wide leaves a print width of 180, with the right edge at
// 195.
QuizSheetPrintout::QuizSheetPrintout(EasyPrint& sheetPrinter, const QuizSheet& sheet)
    : m_printer(sheetPrinter), m_sheet(sheet), m_records(sheetRecords(sheet)) {
    m_printWidth = m_printer.PageWidth() - 15 - leftMargin;
}

QuizSheetPrintout::Question QuizSheetPrintout::question(const lists::QuestionList& list,
                                                        std::size_t record,
                                                        const std::array<int, 4>& answerOrder) {
    const lists::QuestionRecord fields = list.record(record);
    Question question;
    question.text = oneLine(QString::fromStdString(fields.questionText()));
    const auto right = fields.number(lists::CorrectAnswer).value_or(0);
    for (std::size_t a = 0; a < 4; ++a) {
        const auto from = static_cast<std::size_t>(answerOrder[a]);
        question.answers[a] = oneLine(QString::fromStdString(fields.answer(from)));
        // The list numbers the right answer from 1, answerOrder from 0. With the order {2, 0, 3,
        // 1} and right answer 3, position 0 holds index 2, so correct becomes 1, letter A. A
        // missing number or one outside 1 to 4 matches no position and leaves correct at 0.
        if (right == answerOrder[a] + 1) {
            question.correct = static_cast<int>(a) + 1;
        }
    }
    return question;
}

QuizSheetPrintout::Question QuizSheetPrintout::questionAt(std::size_t position) const {
    return question(*m_sheet.list, m_records[m_order.questions[position]],
                    m_order.answers[position]);
}

// Resets what belongs to one version and prints its heading, before the version's first question.
// The logo is dereferenced here, so the sheet must have one. m_keyNext is reset in startKey
// instead.
void QuizSheetPrintout::startVersion() {
    const bool shuffled = m_sheet.options.versions > 1;
    m_order = versionOrder(m_sheet.options, m_records.size(), m_version);
    m_next = 0;
    m_key.clear();
    m_sheetPage = 1;

    if (m_version > 0) {
        m_printer.NewPage();
    }
    m_printer.PrintPicture(leftMargin, 12, *m_sheet.logo, 0, 0);
    m_printer.setFontItalic(false);
    m_printer.setFontBold(true);
    float titleRoom = m_printWidth + leftMargin - kTitleX;
    m_printer.setFontName(QStringLiteral("Tahoma"));
    if (shuffled) {
        m_printer.setFontSize(14);
        QString version = versionName(m_version);
        // Measured while the font is still at 14 points, the size the version prints in; its width
        // and a 4 mm gap come off the title's room.
        titleRoom -= m_printer.TextWidth(version) + 4;
        m_printer.PrintRight(m_printWidth + leftMargin, 24, version, 0, 0);
    }
    // A title too long for the sheet is printed smaller, and cut short only below 10 points.
    QString title = oneLine(m_sheet.title);
    int size = 20;
    m_printer.setFontSize(size);
    while (size > kSmallestTitleSize && !m_printer.fits(title, titleRoom)) {
        m_printer.setFontSize(--size);
    }
    if (!m_printer.fits(title, titleRoom)) {
        const QString ellipsis(QChar(0x2026));
        // The ellipsis is measured together with each piece, so that the two fit as printed.
        title = printtext::clip(title, printtext::ClipFrom::End,
                                [&](const QString& piece) {
                                    return m_printer.fits(piece + ellipsis, titleRoom);
                                }) +
                ellipsis;
    }
    m_printer.PrintLeft(kTitleX, 24, title, 0, 0);
    m_printer.setFontItalic(true);
    m_printer.setFontSize(10);
    QString date = m_sheet.date;
    m_printer.PrintRight(m_printWidth + leftMargin, 34, date, 0, 0);
    m_printer.setDrawStyle(0);
    m_printer.setDrawWidth(1);
    float notRounded = 0;
    m_printer.PrintShape(15, 40, m_printWidth, 0, notRounded);
    m_printer.PrintShape(15, 41, m_printWidth, 0, notRounded);
    // Must come before sheetPages and printQuestion, which both count in steps of this width.
    m_lineStep = setBodyFont(m_printer);
    if (m_sheet.options.nameLine) {
        QString line = QStringLiteral("Nome: ______________________________   Classe: __________"
                                      "   Data: ________________");
        // At 43.5 mm the line lies between the double rule at 41 and the questions at 50, so it
        // takes no room from them and the page counts need not know of it.
        m_printer.PrintLeft(kQuestionX, kNameLineY, line, 0, 0);
    }
    m_sheetPages = sheetPages(static_cast<long long>(m_records.size()), m_lineStep);
    // m_y runs from m_top, not from the page's edge, so top and limit add up to 280 mm here as 20
    // and 260 do in newPage.
    m_top = 50;
    m_limit = 230;
    m_y = 0;
    m_versionStarted = true;
}

void QuizSheetPrintout::printPageNumber() {
    if (!m_sheet.options.pageNumbers) {
        return;
    }
    // Both numbers cover the current version's sheet alone: the key's pages are not counted, and
    // startVersion begins again at 1.
    QString text = QStringLiteral("pag. %1 di %2").arg(m_sheetPage).arg(m_sheetPages);
    m_printer.PrintCentre(leftMargin + m_printWidth / 2, kPageNumberY, text, 0);
}

void QuizSheetPrintout::newPage() {
    m_printer.NewPage();
    m_y = 0;
    m_top = 20;
    m_limit = 260;
    m_lineStep = setBodyFont(m_printer);
}

void QuizSheetPrintout::printQuestion(const Question& question, long long number) {
    // A question moves to the next page whole, its blank line being one of the four. The page
    // number must be printed before newPage, while the old page is still current, and m_sheetPage
    // raised only after that.
    if (m_y + 4 * m_lineStep > m_limit) {
        printPageNumber();
        newPage();
        ++m_sheetPage;
    }
    QString line = QString::number(number) + QStringLiteral(". ") + question.text;
    m_printer.PrintLeft(kQuestionX, m_top + m_y, line, 0, kWidestLine);
    m_y = m_y + m_lineStep;
    for (std::size_t pair = 0; pair < 2; ++pair) {
        // An answer of the left column that reaches the right one (an option may be 28
        // characters, wider than the column) pushes its neighbour to the right rather than
        // being printed over by it; the neighbour still ends where its column ends.
        QString left = QLatin1String(kLetters[2 * pair]) + question.answers[2 * pair];
        m_printer.PrintLeft(kQuestionX, m_top + m_y, left, kAnswerIndent, kWidestLine);
        const auto [x, widest] = rightAnswerPlace(m_printer.TextWidth(left));
        QString right = QLatin1String(kLetters[2 * pair + 1]) + question.answers[2 * pair + 1];
        m_printer.PrintLeft(x, m_top + m_y, right, kAnswerIndent, widest);
        m_y = m_y + m_lineStep;
    }
    QString blank;
    m_printer.PrintLeft(kQuestionX, m_top + m_y, blank, kAnswerIndent, kWidestLine);
    m_y = m_y + m_lineStep;
}

void QuizSheetPrintout::startKey() {
    m_printer.NewPage();
    m_printer.setFontItalic(false);
    m_printer.setFontBold(true);
    m_printer.setFontSize(12);
    QString heading = QStringLiteral("Soluzioni");
    if (m_sheet.options.versions > 1) {
        heading += QStringLiteral(" - ") + versionName(m_version).toLower();
    }
    heading += QStringLiteral(": ") + oneLine(m_sheet.title);
    // The heading starts 17 mm inside the left margin, so 17 comes off its width.
    m_printer.PrintLeft(kQuestionX, 20, heading, 0, static_cast<int>(m_printWidth - 17));
    m_keyLineStep = setBodyFont(m_printer);
    m_keyNext = 0;
}

std::size_t QuizSheetPrintout::printKeyEntries(std::size_t most) {
    const long long rows = keyRowsPerPage(m_keyLineStep);
    const std::size_t end = std::min(m_key.size(), m_keyNext + most);
    const std::size_t first = m_keyNext;
    for (; m_keyNext < end; ++m_keyNext) {
        const std::size_t k = m_keyNext;
        // Entries run down a column, then on to the next one. With 62 rows, index 130 goes to
        // column 130 / 62 = 2 and row 6, and index 372 starts a new page. Index 0 does not, since
        // startKey has just opened one.
        const auto onPage = static_cast<long long>(k) % (rows * kKeyColumns);
        if (k > 0 && onPage == 0) {
            m_printer.NewPage();
            setBodyFont(m_printer);
        }
        const float x = kQuestionX + static_cast<float>(onPage / rows) * kKeyColumn;
        const float y = kKeyTop + static_cast<float>(onPage % rows) * m_keyLineStep;
        const int right = m_key[k];
        QString entry = QStringLiteral("%1. %2").arg(k + 1).arg(
            right > 0 ? QString(QChar(u'A' + right - 1)) : QStringLiteral("-"));
        m_printer.PrintLeft(x, y, entry, 0, static_cast<int>(kKeyColumn) - 1);
    }
    return m_keyNext - first;
}

// Takes each version through its heading, its questions, the foot and key heading, and the key
// entries. Members record the phase, so a call can stop when its budget is used up and the next
// one resumes there. True is returned for a failure too, so the caller must look at error().
bool QuizSheetPrintout::printSome(long long questions) {
    if (m_done) {
        return true;
    }
    try {
        const int versions = std::max(1, m_sheet.options.versions);
        while (questions > 0) {
            if (!m_versionStarted) {
                startVersion();
            }
            if (m_next < m_records.size()) {
                const Question question = questionAt(m_next);
                // Kept as 1 to 4, or 0 for none, in printed order; printKeyEntries turns it into a
                // letter or a dash.
                m_key.push_back(question.correct);
                ++m_next;
                printQuestion(question, static_cast<long long>(m_next));
                --questions;
                continue;
            }
            // The flag keeps the foot and the key's heading from printing again when the loop
            // comes back here after a batch of entries.
            if (!m_sheetEnded) {
                printPageNumber();
                m_sheetEnded = true;
                if (m_sheet.options.answerKey) {
                    startKey();
                }
            }
            // The key a few entries at a time too (eight to a question), so that a long one
            // does not hold up a slice.
            if (m_sheet.options.answerKey && m_keyNext < m_key.size()) {
                // The cap of 1 << 40 keeps the multiplication by 8 from overflowing. The cost is
                // rounded up, so 20 entries use 3 questions of the budget and a single entry uses
                // 1.
                const auto most = static_cast<std::size_t>(std::min(questions, 1LL << 40)) * 8;
                questions -= static_cast<long long>((printKeyEntries(most) + 7) / 8);
                continue;
            }
            m_sheetEnded = false;
            m_versionStarted = false;
            if (++m_version >= versions) {
                // All versions form one document, so it is closed only after the last.
                m_printer.EndDoc();
                m_done = true;
                return true;
            }
        }
    } catch (const PrinterError& error) {
        // m_done is set for a failure as well, so later calls return at once and do not go on with
        // the abandoned document.
        m_printer.KillDoc();
        m_error = error.description();
        m_done = true;
        return true;
    }
    return false;
}

QString printQuizSheet(EasyPrint& sheetPrinter, const QuizSheet& sheet) {
    QuizSheetPrintout printout(sheetPrinter, sheet);
    while (!printout.printSome(1000)) {
    }
    return printout.error();
}

} // namespace editor
