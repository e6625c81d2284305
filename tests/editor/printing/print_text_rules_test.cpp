/*
 * Checks the rules that turn text into a printed sheet: finding and clipping lines, counting
 * pages, reading a list of levels and writing the date. Clipping is measured against a
 * deliberately slow reference that drops one character at a time, with made-up letter widths in
 * place of a real font. The page tests hold two ways of counting against the same expected
 * numbers. No state passes from one test to another.
 */
#include "editor/printing/print_text_rules.h"
#include "editor/printing/quiz_sheet.h"

#include <QHash>
#include <QTest>

using namespace editor;
using namespace Qt::StringLiterals;

namespace {

// A width for each letter, so that clipping can be checked against removing one character at
// a time.
float widthOf(const QString& text) {
    // A letter not listed is 2 wide. Every width is a multiple of a half, so the float sums are
    // exact and a text exactly as wide as the limit can be compared without rounding trouble.
    static const QHash<QChar, float> widths = {{u'W', 3}, {u'i', 1}, {u' ', 0.5f}};
    float width = 0;
    for (const QChar c : text) {
        width += widths.value(c, 2);
    }
    return width;
}

// The reference for the clip tests. The widest must be zero or more: the loop relies on the empty
// text, which measures 0, to stop it.
QString clipOneAtATime(QString text, printtext::ClipFrom from, float widest) {
    while (widthOf(text) > widest) {
        text = from == printtext::ClipFrom::End ? text.chopped(1) : text.mid(1);
    }
    return text;
}

} // namespace

// Qt Test pairs each function with the one of the same name plus _data and runs it once per row,
// so the two must be renamed together.
class PrintTextRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Lines count from 0. A carriage return ends a line and takes one line feed right after it
    // along; a line past the end compares equal to an empty one.
    void linesAreFoundByWalkingFromTheStart_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("line");
        QTest::newRow("first of two") << "Prima riga\r\nSeconda riga" << 0 << "Prima riga";
        QTest::newRow("second of two") << "Prima riga\r\nSeconda riga" << 1 << "Seconda riga";
        QTest::newRow("spaces stripped") << "  uno  \r\n   due  " << 1 << "due";
        QTest::newRow("first line stripped too") << "  uno  \r\ndue" << 0 << "uno";
        QTest::newRow("tabs are not spaces") << "\tuno \rdue" << 0 << "\tuno";
        QTest::newRow("lone carriage return") << "uno\rdue" << 1 << "due";
        QTest::newRow("text ending with CR has an empty last line") << "uno\r" << 1 << "";
        QTest::newRow("empty line between") << "uno\r\r\ntre" << 1 << "";
        QTest::newRow("line after an empty one") << "uno\r\r\ntre" << 2 << "tre";
        QTest::newRow("only one line feed is skipped") << "uno\r\n\ndue" << 1 << "\ndue";
        QTest::newRow("a lone line feed stays") << "a\nb\rc" << 0 << "a\nb";
        QTest::newRow("beyond the last line") << "uno\r\ndue" << 2 << "";
    }
    void linesAreFoundByWalkingFromTheStart() {
        QFETCH(QString, text);
        QFETCH(int, k);
        QFETCH(QString, line);
        QCOMPARE(printtext::line(text, k), line);
    }

    // Unlike line(), a lone line feed ends a line here too, though carriageReturns() leaves it
    // out: three breaks, two returns. Empty text still gives one empty line.
    void thePrinterBreaksAtEveryKindOfLineEnd() {
        QCOMPARE(printtext::printerLines(u"a\r\nb\rc\nd"_s), QStringList({"a", "b", "c", "d"}));
        QCOMPARE(printtext::printerLines(u"a\r\n"_s), QStringList({"a", ""}));
        QCOMPARE(printtext::printerLines(QString()), QStringList({""}));
        QCOMPARE(printtext::carriageReturns(u"a\r\nb\rc\nd"_s), 2);
    }

    // A null QString() as the kept text asks for the reference's result, so a row that expects
    // nothing must write "" instead.
    void clippingKeepsWhatRemovingOneCharacterAtATimeKeeps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<float>("widest");
        QTest::addColumn<QString>("kept");
        QTest::newRow("fits whole") << "Wi Wi" << false << 100.0f << "Wi Wi";
        QTest::newRow("end") << "WiWiW" << false << 5.0f << "Wi";
        QTest::newRow("start") << "WiWiW" << true << 5.0f << "iW";
        QTest::newRow("exactly the width") << "WiW" << false << 7.0f << "WiW";
        QTest::newRow("narrower than any letter") << "WiW" << false << 0.5f << "";
        QTest::newRow("narrower than any letter, from the start") << "WiW" << true << 0.5f << "";
        QTest::newRow("empty text") << "" << false << 0.0f << "";
        // Each "Wi Wa " is 10 wide: seven make 70, then "Wi " brings it to 74.5, and the next W
        // would pass 77.
        QTest::newRow("long text, end")
            << QString(u"Wi Wa "_s).repeated(40) << false << 77.0f << QString();
        // From this side the kept tail is "i Wa " and seven repeats, exactly 77 wide.
        QTest::newRow("long text, start")
            << QString(u"Wi Wa "_s).repeated(40) << true << 77.0f << QString();
    }
    void clippingKeepsWhatRemovingOneCharacterAtATimeKeeps() {
        QFETCH(QString, text);
        QFETCH(bool, fromStart);
        QFETCH(float, widest);
        QFETCH(QString, kept);
        const auto from = fromStart ? printtext::ClipFrom::Start : printtext::ClipFrom::End;
        const QString expected = kept.isNull() ? clipOneAtATime(text, from, widest) : kept;
        const auto fits = [&](const QString& piece) { return widthOf(piece) <= widest; };
        QCOMPARE(printtext::clip(text, from, fits), expected);
        // Whatever the guess the search starts from, it ends at the same place.
        for (qsizetype guess = 0; guess <= text.size() + 1; ++guess) {
            // The guesses run to one past the text's length, so clip() must also take a guess
            // larger than the text.
            QCOMPARE(printtext::clip(text, from, fits, guess), expected);
        }
    }

    // The middle character is two UTF-16 units, so the text has four. Pieces of up to two units
    // fit, but two from either end would split the pair, so just one letter is kept.
    void clippingNeverCutsACharacterInTwo() {
        const QString text = u"a\U0001F600b"_s; // a, a character outside the basic plane, b
        const auto threeUnits = [](const QString& piece) { return piece.size() <= 2; };
        QCOMPARE(printtext::clip(text, printtext::ClipFrom::End, threeUnits), u"a"_s);
        QCOMPARE(printtext::clip(text, printtext::ClipFrom::Start, threeUnits), u"b"_s);
    }

    // The first page holds 12 questions and the others 14, so pages fill at 12, 26 and 40. No
    // questions still count as one page.
    void pageCountEstimate_data() {
        QTest::addColumn<long long>("questions");
        QTest::addColumn<long long>("pages");
        QTest::newRow("none") << 0LL << 1LL;
        QTest::newRow("one") << 1LL << 1LL;
        QTest::newRow("a full first page") << 12LL << 1LL;
        QTest::newRow("one more") << 13LL << 2LL;
        QTest::newRow("a full second page") << 26LL << 2LL;
        QTest::newRow("a third page") << 27LL << 3LL;
        QTest::newRow("forty") << 40LL << 3LL;
        QTest::newRow("forty-one") << 41LL << 4LL;
        // 9988 questions remain after the first page; at 14 a page they need 714 more.
        QTest::newRow("ten thousand") << 10000LL << 715LL;
    }
    void pageCountEstimate() {
        QFETCH(long long, questions);
        QFETCH(long long, pages);
        QCOMPARE(printPages(questions), pages);
        // The count from the measured line gives the same with the sheet's Tahoma.
        QCOMPARE(sheetPages(questions, 4.544f), pages);
    }

    void aWiderFontTakesMorePagesAndTheCountSaysSo() {
        // 5.2 mm lines: 11 questions on the first page (230 / 20.8), 12 on the others.
        QCOMPARE(sheetPages(11, 5.2f), 1LL);
        QCOMPARE(sheetPages(12, 5.2f), 2LL);
        // 11 and 12 fill two pages exactly, so question 24 opens the third.
        QCOMPARE(sheetPages(23, 5.2f), 2LL);
        QCOMPARE(sheetPages(24, 5.2f), 3LL);
    }

    // An empty text succeeds with no level set, which differs from a failed read. One bad part,
    // such as the 16 in "14-16", refuses the whole text.
    void levelsAreReadFromAShortList_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QList<int>>("levels");
        QTest::newRow("empty: every level") << "" << true << QList<int>();
        QTest::newRow("one") << "15" << true << QList<int>{15};
        // Blanks may follow a comma, but not surround the dash of a range.
        QTest::newRow("a range with blanks inside") << "1-3, 8;10 - 11" << false << QList<int>();
        QTest::newRow("ranges, commas and blanks")
            << "1-3, 8;10-11" << true << QList<int>{1, 2, 3, 8, 10, 11};
        QTest::newRow("no level 0") << "0" << false << QList<int>();
        QTest::newRow("no level 16") << "14-16" << false << QList<int>();
        QTest::newRow("backwards") << "5-3" << false << QList<int>();
        QTest::newRow("a word") << "facili" << false << QList<int>();
    }
    void levelsAreReadFromAShortList() {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(QList<int>, levels);
        const auto read = levelsFromText(text);
        QCOMPARE(read.has_value(), reads);
        if (read) {
            // Bit n stands for level n, so "1-3, 8;10-11" gives 2+4+8+256+1024+2048 = 3342.
            std::bitset<16> expected;
            for (const int level : levels) {
                expected.set(static_cast<std::size_t>(level));
            }
            QCOMPARE(read->to_ulong(), expected.to_ulong());
        }
    }

    // The locale is passed in, so the result doesn't hang on the machine's own settings. The day
    // has two digits, as in 03.
    void theDateIsWrittenInTheLocalesLanguage() {
        const QLocale italian(QLocale::Italian, QLocale::Italy);
        QCOMPARE(sheetDate(QDate(2026, 12, 22), italian), u"martedì, 22 dicembre 2026"_s);
        QCOMPARE(sheetDate(QDate(2027, 1, 3), italian), u"domenica, 03 gennaio 2027"_s);
        QCOMPARE(sheetDate(QDate(2026, 12, 22), QLocale(QLocale::English, QLocale::UnitedKingdom)),
                 u"Tuesday, 22 December 2026"_s);
    }
};

// Starts a QCoreApplication only, so tests here can't use widgets.
QTEST_GUILESS_MAIN(PrintTextRulesTest)
#include "print_text_rules_test.moc"
