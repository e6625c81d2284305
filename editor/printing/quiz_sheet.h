#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

class SvgPicture;

namespace lists {
class QuestionList;
}

namespace editor {

class EasyPrint;

// The print dialog's estimate of the pages `questionCount` questions take: 12 on the first
// page, 14 on every further one.
long long printPages(long long questionCount);

// The pages `questionCount` questions take when a body line is `lineStep` mm high, counted
// with the printout's own rule; 12 and 14 to a page with the sheet's Tahoma.
long long sheetPages(long long questionCount, float lineStep);

// A date as the sheet's header shows it, "dddd, dd mmmm yyyy" in the language of `locale`:
// "martedì, 22 dicembre 2026" in Italian.
QString sheetDate(const QDate& date, const QLocale& locale);

// What a teacher may add to the sheet; all off, the sheet is the plain quiz sheet.
struct SheetOptions {
    bool answerKey = false;   // a page of solutions after each sheet
    bool pageNumbers = false; // "pag. 2 di 22" at the foot of each sheet page
    bool nameLine = false;    // "Nome / Classe / Data" under the rules
    std::bitset<16> levels;   // the levels to print (1..15); none set: every level
    int versions = 1;         // more than 1: each version shuffled, lettered A, B, ...
    std::uint64_t seed = 0;   // the shuffle's, so that the preview and the print agree
};

// The levels typed as "1-5, 8, 10-15" (blanks, commas or semicolons between them); none set
// for an empty text, which prints every level; nothing for a text that is not such a list.
std::optional<std::bitset<16>> levelsFromText(const QString& text);

// What one quiz sheet holds.
struct QuizSheet {
    const lists::QuestionList* list = nullptr;
    QString title;
    QString date;
    long long printCount = 0; // how many questions, from the first (of the chosen levels)
    const SvgPicture* logo = nullptr;
    SheetOptions options;
};

// The records a sheet prints, in the list's order: the first `printCount` of the chosen levels.
std::vector<std::size_t> sheetRecords(const QuizSheet& sheet);

// The order in which version `version` (0 for A) of a sheet of `count` records prints them,
// as positions among them, with the order of each one's answers (0..3): shuffled with the
// sheet's seed when it has several versions, else the list's own.
struct VersionOrder {
    std::vector<std::size_t> questions;
    std::vector<std::array<int, 4>> answers;
};
VersionOrder versionOrder(const SheetOptions& options, std::size_t count, int version);

// The numbers (as version `version` prints them, from 1, in ascending order) of the questions
// whose question or answer lines the 130 mm rule cuts short, measured in the body font of
// `sheetPrinter`.
std::vector<long long> cutQuestions(EasyPrint& sheetPrinter, const QuizSheet& sheet,
                                    int version = 0);

// The same scan a few questions at a time, so that a window can scan a long list in slices
// between its events. `sheetPrinter` and the sheet's list outlive it.
class CutScan {
public:
    CutScan(EasyPrint& sheetPrinter, const QuizSheet& sheet, int version);
    // Measures up to `questions` more questions; true once every one is measured.
    bool scanSome(std::size_t questions);
    const std::vector<long long>& cut() const { return m_cut; }
    std::vector<long long> takeCut() { return std::move(m_cut); }

private:
    EasyPrint& m_printer;
    const lists::QuestionList* m_list;
    std::vector<std::size_t> m_records;
    VersionOrder m_order;
    std::size_t m_next = 0;
    std::vector<long long> m_cut;
    QString m_font; // the body font's family on this printer
};

// The pages the whole printout takes: every version's sheet and, when asked for, its key.
long long printoutPages(EasyPrint& sheetPrinter, const QuizSheet& sheet);

// Prints a quiz sheet through `sheetPrinter` a few questions at a time, so that a long
// printout can be made in slices: on the first page the logo, the title, the date and a
// double rule, then every question numbered from 1 with its four answers in two columns, a
// new page whenever a question would end below 280 mm; with the teacher's options, the
// answer key, page numbers, the name line and the versions as SheetOptions says.
class QuizSheetPrintout {
public:
    QuizSheetPrintout(EasyPrint& sheetPrinter, const QuizSheet& sheet);
    // Lays out up to `questions` more questions (a key page counts as many); true once the
    // whole printout is laid out. A printer error ends it with error() set.
    bool printSome(long long questions);
    bool done() const { return m_done; }
    // Why the printout stopped, or empty.
    const QString& error() const { return m_error; }

    // One question as a sheet prints it, its answers in the version's order.
    struct Question {
        QString text;
        std::array<QString, 4> answers;
        int correct = 0; // 1..4, 0 when the list holds none
    };
    static Question question(const lists::QuestionList& list, std::size_t record,
                             const std::array<int, 4>& answerOrder);

private:
    Question questionAt(std::size_t position) const;
    void startVersion();
    void printQuestion(const Question& question, long long number);
    // The key's page and heading; its entries follow, up to `most` at each call.
    void startKey();
    std::size_t printKeyEntries(std::size_t most);
    void printPageNumber();
    void newPage();

    EasyPrint& m_printer;
    const QuizSheet& m_sheet;
    std::vector<std::size_t> m_records;
    float m_printWidth = 0;
    float m_lineStep = 0;
    float m_top = 50;
    float m_limit = 230;
    float m_y = 0;
    int m_version = 0;
    bool m_versionStarted = false;
    std::size_t m_next = 0;    // the position of the next question in this version
    VersionOrder m_order;      // this version's order of m_records positions and of the answers
    std::vector<int> m_key;    // the right letter (0..3) of each question printed, in order
    bool m_sheetEnded = false; // this version's questions are all printed
    std::size_t m_keyNext = 0; // the next entry of the key to print
    float m_keyLineStep = 0;
    long long m_sheetPage = 0;
    long long m_sheetPages = 0;
    bool m_done = false;
    QString m_error;
};

// Prints the whole quiz sheet through `sheetPrinter` and sends it to the printer. Returns why
// the sheet could not be printed (then nothing is printed), or empty text.
QString printQuizSheet(EasyPrint& sheetPrinter, const QuizSheet& sheet);

} // namespace editor
