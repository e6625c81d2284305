/*
 * Opens the print dialog on made-up question lists, works its controls as a user would, and checks
 * its captions, its boxes and the PDF that comes out. writeList() stores a list and loads it into
 * m_list, openDialog() builds the dialog over it with a printer writing to pdfPath(), and print()
 * presses "Stampa" and waits for the end; they are called in that order. Scanning for cut
 * questions and laying out the preview run in slices from timers, which the helpers fire by hand.
 * ScriptedPrompts records each box and gives the scripted answers.
 */
#include "editor/printing/easy_print.h"
#include "editor/printing/frm_ex_print.h"
#include "editor/printing/quiz_sheet.h"
#include "editor/printing/sheet_preview.h"
#include "lists/question_list.h"
#include "lists/record.h"
#include "lists/working_copy.h"
#include "platform/ui/fonts.h"
#include "printing/pdf_words.h"
#include "printing/test_lists.h"
#include "support/doubles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <unistd.h>

using namespace editor;
using namespace testlists;
using namespace Qt::StringLiterals;
using pdftext::kTolerance;

class PrintDialogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    // Made anew by init(), so that neither recorded boxes nor scripted answers and file names
    // carry over to the next test.
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Read by the printer factory when the dialog calls it. True makes the factory return null,
    // which stands for a computer with no printer.
    bool m_noPrinter = false;

    QString listPath() const { return m_folder.filePath(u"lista.dom"_s); }
    QString scratchFolder() const { return m_folder.filePath(u"scratch"_s); }
    QString pdfPath() const { return m_folder.filePath(u"foglio.pdf"_s); }
    // Empty until writeList() has run, and replaced by each later call. The dialog is given this
    // object, so a test writes its list before it opens the dialog.
    std::optional<lists::QuestionList> m_list;

    // The list as the editor holds it, read from its file.
    void writeList(const std::string& plain) {
        // By default a failed QVERIFY leaves just this helper and the test goes on with the old
        // m_list or none; openDialog() stops the run when the count then differs.
        QVERIFY(lists::storePlainBytesAsList(plain, listPath().toStdString(), kKey).ok());
        auto loaded = lists::QuestionList::load(listPath().toStdString(), kKey);
        QVERIFY(loaded.ok());
        m_list.emplace(std::move(loaded).value());
    }

    // "Stampa", and the printout it starts, to its end.
    static void print(frmExPrint& dialog) {
        // The spy is set up before the click so that it misses nothing. When the dialog refuses to
        // print, printing() is false after the click and no signal will come, so waiting would
        // only run into the two minutes.
        QSignalSpy ended(&dialog, &frmExPrint::printEnded);
        dialog.cmdStampa->click();
        if (dialog.printing()) {
            QVERIFY(ended.wait(120000));
        }
    }

    std::unique_ptr<frmExPrint> openDialog(int questionCount) {
        // An empty m_list would be dereferenced just below, and a list left by an earlier test
        // would give wrong pages and captions, so the run ends here instead.
        if (!m_list || m_list->count() != static_cast<std::size_t>(questionCount)) {
            qFatal("the list is not the one the test means");
        }
        auto dialog = std::make_unique<frmExPrint>(
            *m_prompts, listPath(), *m_list, [this]() -> std::unique_ptr<QPrinter> {
                if (m_noPrinter) {
                    return nullptr;
                }
                auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(pdfPath());
                return printer;
            });
        dialog->show();
        // The scan is finished here so that tests find the final caption and cut list. A test that
        // looks at the dialog during the scan builds its own.
        scanCuts(*dialog);
        return dialog;
    }

    // The scan for cuts, which runs in slices from its timer, to its end.
    static void scanCuts(frmExPrint& dialog) {
        // Each pass fires the timer's signal by name and so runs one slice without waiting for the
        // event loop; the loop ends when the scan stops its timer. timeout is a private signal of
        // QTimer, so it cannot simply be emitted from here.
        while (dialog.cutScan->isActive()) {
            QVERIFY(QMetaObject::invokeMethod(dialog.cutScan, "timeout"));
        }
    }
    static void endTypingPause(frmExPrint& dialog) {
        // Stands in for the user's pause in typing: firing the timer starts the new scan, which is
        // then run to its end.
        QVERIFY(QMetaObject::invokeMethod(dialog.rescanPause, "timeout"));
        scanCuts(dialog);
    }

    // A preview of `sheet` in a scroll area `width` pixels wide, laid out to its end.
    struct InView {
        InView(Prompts& prompts, const QuizSheet& sheet, int width) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            pages = new SheetPreview(printer, prompts, sheet);
            // With a resizable widget the preview follows the width of the view, so resizing the
            // view resizes the pages. setWidget() takes ownership of the preview, so nothing here
            // deletes it.
            view.setWidgetResizable(true);
            view.setWidget(pages);
            view.resize(width, 600);
            view.show();
            while (!pages->laidOut()) {
                QMetaObject::invokeMethod(pages->layoutTick, "timeout");
            }
        }
        // Declared before the view, so it is destroyed after it and after the preview the view
        // owns, which was built on this printer.
        QPrinter printer{QPrinter::HighResolution};
        QScrollArea view;
        SheetPreview* pages = nullptr;
    };

    // Prints a list of `count` questions, all of them or the first `firstN`, and reads it back.
    pdftext::Document printList(int count, int firstN = -1) {
        writeList(plainList(count));
        auto dialog = openDialog(count);
        // Zero is a choice of its own; just a negative firstN leaves "all questions" picked. The
        // option is clicked first because the count field is disabled until then.
        if (firstN >= 0) {
            dialog->Option1->click();
            dialog->Text3->setText(QString::number(firstN));
        }
        print(*dialog);
        return pdftext::read(pdfPath());
    }

private Q_SLOTS:
    void initTestCase() {
        // The sheet's date is in the program's language, which the test fixes.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        fonts::loadProgramFonts();
        QVERIFY(m_folder.isValid());
        // The home ctest gives may not exist yet when this test runs first in a new build.
        QVERIFY(QDir().mkpath(QDir::homePath()));
    }
    void init() {
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_noPrinter = false;
        QFile::remove(pdfPath());
        // One test puts a folder at this path to make printing fail, and QFile::remove() does not
        // delete folders.
        QDir(pdfPath()).removeRecursively();
        QDir(scratchFolder()).removeRecursively();
        QDir().mkpath(scratchFolder());
    }

    // The page counts follow from the sheet's layout, twelve questions on the first page and
    // fourteen on each later one: 40 is 12 + 14 + 14, three pages, and the 15 proposed in the
    // field is 12 + 3, two pages. The paper code 9 is A4.
    void theDialogShowsTheListAndStartsWithAllQuestions() {
        writeList(plainList(40));
        auto dialog = openDialog(40);
        QCOMPARE(dialog->windowTitle(), u"Stampa..."_s);
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->size(), QSize(391, 319));
        QCOMPARE(dialog->Label1->text(), u"Lista da Stampare:"_s);
        QCOMPARE(dialog->Text1->text(), listPath());
        QVERIFY(dialog->Text1->isReadOnly());
        QCOMPARE(dialog->Label3->text(), u"Intestazione foglio:"_s);
        QCOMPARE(dialog->Text2->text(), u"Test: <INSERIRE TITOLO TEST>"_s);
        QCOMPARE(dialog->Frame2->title(), u"Stampa..."_s);
        QCOMPARE(dialog->Option1->text(), u"Le prime              domande (2 pagine)"_s);
        QCOMPARE(dialog->Option2->text(), u"Tutte le 40 domande (3 pagine)"_s);
        QVERIFY(dialog->Option2->isChecked());
        QCOMPARE(dialog->Text3->text(), u"15"_s);
        QVERIFY(!dialog->Text3->isEnabled());
        QCOMPARE(dialog->printCount(), 40);
        QCOMPARE(dialog->cmdStampa->text(), u"Stampa"_s);
        QCOMPARE(dialog->Command1->text(), u"Annulla"_s);
        QCOMPARE(dialog->cmdStampa->geometry(), QRect(299, 100, 75, 27));
        QCOMPARE(dialog->Text3->geometry(), QRect(73, 15, 29, 21));
        QCOMPARE(dialog->focusWidget(), dialog->cmdStampa);
        // The preview button sits in the free space above "Stampa".
        const QRect preview = dialog->cmdAnteprima->geometry();
        QVERIFY(preview.bottom() < dialog->cmdStampa->geometry().top());
        QVERIFY(preview.top() > dialog->Text2->geometry().bottom());
        QCOMPARE(dialog->sheetPrinter().PaperSize(), 9);
    }

    // The rows stand on either side of each page's limit: 12 fill the first page and 13 need a
    // second; 12 + 14 = 26 fill two and 27 need a third. The caption keeps the plural "pagine"
    // even for one page.
    void theAllQuestionsCaptionCountsThePages_data() {
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("caption");
        QTest::newRow("12") << 12 << "Tutte le 12 domande (1 pagine)";
        QTest::newRow("13") << 13 << "Tutte le 13 domande (2 pagine)";
        QTest::newRow("26") << 26 << "Tutte le 26 domande (2 pagine)";
        QTest::newRow("27") << 27 << "Tutte le 27 domande (3 pagine)";
    }
    void theAllQuestionsCaptionCountsThePages() {
        QFETCH(int, questions);
        QFETCH(QString, caption);
        writeList(plainList(questions));
        QCOMPARE(openDialog(questions)->Option2->text(), caption);
    }

    // The count is the number the field starts with, spaces before it skipped: " 7 domande" gives
    // 7 and "otto" gives 0, for which the caption still says one page. Picking "Tutte" disables
    // the field and brings back the list's 40, whatever was typed.
    void theFirstNChoiceEnablesItsCount() {
        writeList(plainList(40));
        auto dialog = openDialog(40);
        dialog->Option1->click();
        QVERIFY(dialog->Text3->isEnabled());
        QCOMPARE(dialog->printCount(), 15);
        dialog->Text3->setText(u"20"_s);
        QCOMPARE(dialog->Option1->text(), u"Le prime              domande (2 pagine)"_s);
        dialog->Text3->setText(u"30"_s);
        QCOMPARE(dialog->Option1->text(), u"Le prime              domande (3 pagine)"_s);
        QCOMPARE(dialog->printCount(), 30);
        dialog->Text3->setText(u"otto"_s);
        QCOMPARE(dialog->Option1->text(), u"Le prime              domande (1 pagine)"_s);
        QCOMPARE(dialog->printCount(), 0);
        dialog->Text3->setText(u" 7 domande"_s);
        QCOMPARE(dialog->printCount(), 7);
        dialog->Option2->click();
        QVERIFY(!dialog->Text3->isEnabled());
        QCOMPARE(dialog->printCount(), 40);
        QVERIFY(m_prompts->boxes.empty());
    }

    // A number with too many digits must count as too large; were it read as 0 or wrapped around,
    // it would pass as a valid count.
    void aCountAboveTheListsSizeIsRefusedAndReplaced_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("one too many") << "41";
        QTest::newRow("more digits than a number holds") << "99999999999999999999999";
    }
    void aCountAboveTheListsSizeIsRefusedAndReplaced() {
        QFETCH(QString, typed);
        writeList(plainList(40));
        auto dialog = openDialog(40);
        dialog->Option1->click();
        // Setting the text is enough to raise the box, since the check runs when the field
        // changes. The dialog then writes 40 into the field itself, and that change must not raise
        // a second box.
        dialog->Text3->setText(typed);
        QCOMPARE(m_prompts->boxes.size(), std::size_t{1});
        const auto& box = m_prompts->boxes.front();
        QCOMPARE(box.text,
                 u"Il numero massimo di domande disponibili per questa lista di domande è 40."_s);
        QCOMPARE(box.title, u"Attenzione:"_s);
        QCOMPARE(box.icon, Prompts::Icon::Critical);
        QCOMPARE(box.buttons, Prompts::Buttons::Ok);
        QCOMPARE(dialog->Text3->text(), u"40"_s);
        QCOMPARE(dialog->Option1->text(), u"Le prime              domande (3 pagine)"_s);
        QCOMPARE(dialog->printCount(), 40);
    }

    void theSheetHeaderStandsWhereTheLayoutPutsIt() {
        // The test sets an Italian language of its own, whatever the machine's.
        QCOMPARE(sheetDate(QDate(2026, 12, 22), QLocale()), u"martedì, 22 dicembre 2026"_s);
        // The date is taken before and after printing, and either may be on the sheet, so a run
        // that passes midnight does not fail.
        const QString before = sheetDate(QDate::currentDate(), QLocale());
        const auto pdf = printList(40);
        const QString after = sheetDate(QDate::currentDate(), QLocale());

        const auto title = pdf.find(u"Test:"_s, 0);
        QVERIFY(qAbs(title.xMin - 44) < kTolerance);
        QVERIFY(qAbs(title.yMin - 24) < kTolerance);
        QCOMPARE(pdf.lineStartingWith(u"Test:"_s, 0), u"Test: <INSERIRE TITOLO TEST>"_s);

        // The first word of the date, comma included as in "martedì,", is what the PDF holds as
        // one word, so it can be looked up to find the whole line.
        const QString weekday = before.section(u' ', 0, 0);
        const auto dateStart = pdf.find(weekday, 0);
        const QString date = pdf.lineStartingWith(weekday, 0);
        QVERIFY2(date == before || date == after, qPrintable(date));
        QVERIFY(qAbs(dateStart.yMin - 34) < kTolerance);
        // The date is aligned to the right, so it is the end of its last word, the year, that must
        // lie at 195.
        const auto dateEnd = pdf.find(date.section(u' ', -1), 0);
        QVERIFY(qAbs(dateEnd.xMax - 195) < kTolerance);

        const QImage page = pdftext::renderPage(pdfPath());
        // The logo at its own size, a 100-dot picture at 96 dots per inch, from (15, 12).
        const QRectF logo = pdftext::inkBox(page, {10, 8, 33, 31}, 240);
        // The ink starts 0.53 mm in, which is two dots of 25.4 / 96 mm, and is 25.4 mm wide, 96 of
        // the 100 dots: the picture has two blank dots on each side. The area searched ends at x
        // 43 and y 39, short of the title at 44 and of the rule at 40.
        QVERIFY(qAbs(logo.left() - (15 + 0.53)) < kTolerance);
        QVERIFY(qAbs(logo.top() - (12 + 0.53)) < kTolerance);
        QVERIFY(qAbs(logo.width() - 25.4) < kTolerance);
        // The double rule at 40 and 41 mm, across the text width.
        for (const double x : {16.0, 100.0, 194.0}) {
            // The picture has 10 dots to the millimetre, so rows 400 and 410 are the two rules and
            // row 405 the gap between them. A thin rule may come out light grey, hence the limit
            // of 250, but the gap has to be pure white.
            QVERIFY(qGray(page.pixel(QPoint(int(x * 10), 400))) < 250);
            QVERIFY(qGray(page.pixel(QPoint(int(x * 10), 410))) < 250);
            QCOMPARE(qGray(page.pixel(QPoint(int(x * 10), 405))), 255);
        }
        // At 14 and 196 mm there must be no rule: it keeps to the text width, 15 to 195.
        QCOMPARE(qGray(page.pixel(QPoint(140, 400))), 255);
        QCOMPARE(qGray(page.pixel(QPoint(1960, 400))), 255);
    }

    // A question takes four line steps: its text, A and B, C and D, and an empty line, 4 * 4.544 =
    // 18.18 mm. From 50 mm the twelfth starts at 249.9 and ends at 263.6; a thirteenth would end
    // at 281.7, past the 280 mm checked below, so it opens the next page. From 20 mm the
    // fourteenth ends at 269.9 and a fifteenth would end at 288.1.
    void questionsAndAnswersStandInTheirColumnsPageAfterPage() {
        const auto pdf = printList(40);
        QCOMPARE(pdf.pages, 3);
        const auto first = pdf.find(u"1."_s, 0);
        QVERIFY(qAbs(first.xMin - 32) < kTolerance);
        QVERIFY(qAbs(first.yMin - 50) < kTolerance);
        QCOMPARE(pdf.lineStartingWith(u"1."_s, 0), u"1. "_s + question(1));
        const auto a = pdf.find(u"A."_s, 0);
        const auto b = pdf.find(u"B."_s, 0);
        const auto c = pdf.find(u"C."_s, 0);
        const auto d = pdf.find(u"D."_s, 0);
        // The step is taken from the printed page and then used to place the lines below, so that
        // one wrong line height does not show up as several unrelated failures.
        const double lineStep = a.yMin - first.yMin;
        QVERIFY(qAbs(lineStep - 4.544) < 0.05); // "Abc" in Tahoma 8
        QVERIFY(qAbs(a.xMin - 37) < kTolerance);
        QVERIFY(qAbs(b.xMin - 70) < kTolerance);
        QVERIFY(qAbs(b.yMin - a.yMin) < 0.01);
        QVERIFY(qAbs(c.xMin - 37) < kTolerance);
        QVERIFY(qAbs(d.xMin - 70) < kTolerance);
        QVERIFY(qAbs(c.yMin - (50 + 2 * lineStep)) < kTolerance);
        QCOMPARE(pdf.lineStartingWith(u"C."_s, 0), u"C. Risposta 1.3 D. Risposta 1.4"_s);
        QVERIFY(qAbs(pdf.find(u"2."_s, 0).yMin - (50 + 4 * lineStep)) < kTolerance);

        // Twelve on the first page, fourteen on the next, each later page starting at 20 mm.
        QCOMPARE(pdf.find(u"12."_s).page, 0);
        const auto thirteenth = pdf.find(u"13."_s);
        QCOMPARE(thirteenth.page, 1);
        QVERIFY(qAbs(thirteenth.xMin - 32) < kTolerance);
        QVERIFY(qAbs(thirteenth.yMin - 20) < kTolerance);
        QCOMPARE(pdf.find(u"26."_s).page, 1);
        QCOMPARE(pdf.find(u"27."_s).page, 2);
        QVERIFY(pdf.find(u"Test:"_s, 1).text.isEmpty()); // no header on later pages
        for (const auto& word : pdf.words) {
            QVERIFY2(word.yMax <= 280, qPrintable(word.text));
        }
    }

    // The caption gives an estimate made without printing; here the same counts are printed and
    // the real pages counted, so the two cannot drift apart unnoticed.
    void thePrintedPagesMatchTheEstimate_data() {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("pages");
        QTest::newRow("12") << 12 << 1;
        QTest::newRow("13") << 13 << 2;
        QTest::newRow("26") << 26 << 2;
        QTest::newRow("27") << 27 << 3;
        QTest::newRow("an empty list prints the header alone") << 0 << 1;
    }
    void thePrintedPagesMatchTheEstimate() {
        QFETCH(int, questions);
        QFETCH(int, pages);
        const auto pdf = printList(questions);
        QCOMPARE(pdf.pages, pages);
        QVERIFY(!pdf.find(u"Test:"_s, 0).text.isEmpty());
        // The number of the last question must be on the sheet. For the empty list this looks for
        // "0.", which must be missing.
        QCOMPARE(pdf.find(u"%1."_s.arg(questions)).text.isEmpty(), questions == 0);
    }

    void theFirstFiveOfFortyPrintOnOnePage() {
        const auto pdf = printList(40, 5);
        QCOMPARE(pdf.pages, 1);
        QCOMPARE(pdf.lineStartingWith(u"5."_s), u"5. "_s + question(5));
        QVERIFY(pdf.find(u"6."_s).text.isEmpty());
    }

    // The limit is checked when the field changes, so the 15 proposed at the start stays above a
    // list of five without a box. The caption counts the pages of 15, 12 + 3, while the printout
    // simply ends with the list's last question.
    void theUntouchedCountOfFifteenPrintsAShortListWhole() {
        writeList(plainList(5));
        auto dialog = openDialog(5);
        dialog->Option1->click();
        QCOMPARE(dialog->Option1->text(), u"Le prime              domande (2 pagine)"_s);
        QCOMPARE(dialog->printCount(), 15);
        print(*dialog);
        const auto pdf = pdftext::read(pdfPath());
        QVERIFY(!pdf.find(u"5."_s).text.isEmpty());
        QVERIFY(m_prompts->boxes.empty());
    }

    // A question starts at 32 with its number, so its line may reach 32 + 130 = 162. It must also
    // get past 157, which shows that it was cut at the limit and not well before it.
    void everyLineIsCutAt130Millimetres() {
        const QString longQuestion =
            u"Una domanda lunghissima, "_s.repeated(12) + u"FINE"_s; // far wider than 130 mm
        const QString longAnswer = u"Una risposta che non va mai a capo "_s.repeated(6);
        std::string plain;
        QVERIFY(
            appendRecord(plain, longQuestion, {longAnswer, longAnswer, longAnswer, longAnswer}));
        writeList(plain);
        auto dialog = openDialog(1);
        print(*dialog);
        const auto pdf = pdftext::read(pdfPath());
        const auto first = pdf.find(u"1."_s);
        double questionEnd = 0;
        for (const auto& word : pdf.words) {
            // Words belong to one printed line when their tops agree within 0.1 mm, far less than
            // the line step of about 4.5 mm.
            if (qAbs(word.yMin - first.yMin) < 0.1) {
                questionEnd = std::max(questionEnd, word.xMax);
            }
        }
        QVERIFY(questionEnd <= 32 + 130 + kTolerance);
        QVERIFY(questionEnd > 32 + 130 - 5);
        QVERIFY(pdf.find(u"FINE"_s).text.isEmpty());
        // The last word may be cut in its middle, so the line is compared as the beginning of the
        // full text and not word by word.
        QVERIFY((u"1. "_s + longQuestion).startsWith(pdf.lineStartingWith(u"1."_s)));
        // An answer is cut too, and never wraps: the rest of the sheet is its own two lines.
        const auto a = pdf.find(u"A."_s);
        const auto c = pdf.find(u"C."_s);
        double answerEnd = 0;
        for (const auto& word : pdf.words) {
            // Each word below the question has to stand on the line of A or on that of C. A
            // wrapped answer would put words on a line of its own and fail here.
            if (word.yMin > first.yMin + 0.1) {
                QVERIFY(qAbs(word.yMin - a.yMin) < 0.1 || qAbs(word.yMin - c.yMin) < 0.1);
            }
            // What lies left of "B." on this line is answer A with its letter, so the furthest end
            // found is that of A alone, at most 37 + 130 = 167.
            if (qAbs(word.yMin - a.yMin) < 0.1 && word.xMin < pdf.find(u"B."_s).xMin) {
                answerEnd = std::max(answerEnd, word.xMax);
            }
        }
        QVERIFY(answerEnd <= 37 + 130 + kTolerance);
        // The answer beside it, pushed right, still ends where its column would end, on the
        // sheet.
        QVERIFY(pdf.find(u"B."_s).xMin > 70);
        for (const auto& word : pdf.words) {
            QVERIFY2(word.xMax <= 70 + 130 + kTolerance, qPrintable(word.text));
        }
    }

    // "B." normally stands at 70. Answer A ends beyond that, so B moves to about 2 mm after it,
    // and the check allows 1.5 to 2.5. The shift is worked out for each line: the short "Sale"
    // leaves "D." at 70.
    void aLongAnswerPushesItsNeighbourRightInsteadOfRunningIntoIt() {
        std::string plain;
        QVERIFY(appendRecord(
            plain, u"Che cosa c'è sulla pizza?"_s,
            {u"Pomodoro e mozzarella fresca"_s, u"Cioccolato"_s, u"Sale"_s, u"Pepe"_s}));
        writeList(plain);
        print(*openDialog(1));
        const auto pdf = pdftext::read(pdfPath());
        const double leftEnd = pdf.find(u"fresca"_s).xMax;
        QVERIFY(leftEnd > 70);
        const double pushed = pdf.find(u"B."_s).xMin;
        QVERIFY2(pushed > leftEnd + 1.5 && pushed < leftEnd + 2.5, qPrintable(u"%1"_s.arg(pushed)));
        QVERIFY(qAbs(pdf.find(u"D."_s).xMin - 70) < kTolerance);
    }

    // All three kinds of break are tried: "\r\n" in the question and the title, "\n" in answer A
    // and a lone "\r" in answer B. EasyPrint would take a break for a new line, so the dialog's
    // printout has to replace it before the text gets there.
    void aLineBreakInATextPrintsAsASpaceOnItsOwnLine() {
        // A list written by another program may hold line breaks inside its quoted texts, and a
        // title pasted into the field may too, though the field shows them as spaces.
        writeList("\"Domanda su\r\ndue righe\",\"Uno\nDue\",\"Tre\rQuattro\",\"C\",\"D\",1,1\r\n");
        auto dialog = openDialog(1);
        dialog->Text2->setText(u"Verifica\r\nclasse terza"_s);
        print(*dialog);
        const auto pdf = pdftext::read(pdfPath());
        QCOMPARE(pdf.lineStartingWith(u"Verifica"_s), u"Verifica classe terza"_s);
        QCOMPARE(pdf.lineStartingWith(u"1."_s), u"1. Domanda su due righe"_s);
        QCOMPARE(pdf.lineStartingWith(u"A."_s), u"A. Uno Due B. Tre Quattro"_s);
        QCOMPARE(pdf.lineStartingWith(u"C."_s), u"C. C D. D"_s);
        // A text still broken in two could start its second line at the left of the sheet, so no
        // word may stand left of the number column at 32.
        for (const auto& word : pdf.words) {
            QVERIFY2(word.xMin > 30, qPrintable(word.text));
        }
    }

    // Every file under the test's folder but the list and the sheet.
    QStringList otherFiles() const {
        QStringList found;
        // Hidden files are listed too, since a temporary copy could well have a name that starts
        // with a dot.
        for (QDirIterator it(m_folder.path(), QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString file = it.next();
            // The list's lock file holds who wrote it last, never a question.
            if (file != listPath() && file != pdfPath() && !file.contains(u".page"_s) &&
                !file.endsWith(u".brivo-lock"_s)) {
                found << file;
            }
        }
        return found;
    }

    // Questions 2 and 4 are too long for the line. The caption counts only cuts among the
    // questions that will print, so the first three leave question 2 and the first one leaves
    // none, and its wording changes between plural, singular and none.
    void theDialogNamesTheQuestionsTheLineWillCut() {
        std::string plain;
        for (int n = 1; n <= 4; ++n) {
            const QString text =
                n % 2 == 0 ? u"Una domanda lunghissima, "_s.repeated(8) : question(n);
            QVERIFY(appendRecord(plain, text, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
        }
        writeList(plain);
        auto dialog = openDialog(4);
        QCOMPARE(dialog->cutQuestions(), (std::vector<long long>{2, 4}));
        QCOMPARE(dialog->Label4->text(),
                 u"Si stampa 1 pagina. 2 domande sono più lunghe della riga e saranno "
                 u"tagliate: 2, 4."_s);
        dialog->Option1->click();
        dialog->Text3->setText(u"3"_s);
        QCOMPARE(dialog->Label4->text(), u"Si stampa 1 pagina. 1 domanda è più lunga della riga "
                                         u"e sarà tagliata: 2."_s);
        dialog->Text3->setText(u"1"_s);
        QCOMPARE(dialog->Label4->text(),
                 u"Si stampa 1 pagina. Nessuna domanda supera i 130 mm della riga."_s);
    }

    // The scan for cuts runs in slices after the dialog shows, its pages told at once; Annulla
    // closes the dialog during it and stops it.
    void theDialogAnswersAtOnceWhileItScansForCuts() {
        std::string plain;
        for (int n = 1; n <= 40; ++n) {
            const QString text = n == 30 ? u"Una domanda lunghissima, "_s.repeated(8) : question(n);
            QVERIFY(appendRecord(plain, text, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
        }
        writeList(plain);
        // Built here and not by openDialog(), which would run the scan to its end before the first
        // check.
        auto dialog = std::make_unique<frmExPrint>(*m_prompts, listPath(), *m_list, [this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdfPath());
            return printer;
        });
        dialog->show();
        QVERIFY(dialog->cutScan->isActive());
        QCOMPARE(dialog->Label4->text(),
                 u"Si stampano 3 pagine. Si cercano le domande più lunghe della riga..."_s);
        dialog->Command1->click();
        QVERIFY(dialog->isHidden());
        QVERIFY(!dialog->cutScan->isActive());
        // Cancelling hides the dialog but does not destroy it, so it can be shown again. Thirty
        // questions take 12 + 14 + 4, three pages, and just include the long question 30, which
        // proves that the new scan gets to the end of the choice.
        dialog->show();
        dialog->Option1->click();
        dialog->Text3->setText(u"30"_s);
        scanCuts(*dialog);
        QCOMPARE(dialog->Label4->text(), u"Si stampano 3 pagine. 1 domanda è più lunga della riga "
                                         u"e sarà tagliata: 30."_s);
    }

    // Question n has level n, and question 2 is the long one. Once "1,3" is in force, level 2 is
    // left out and with it the one cut.
    void typingTheLevelsRescansForCutsOnlyOnceTypingPauses() {
        std::string plain;
        for (int n = 1; n <= 4; ++n) {
            const QString text = n == 2 ? u"Una domanda lunghissima, "_s.repeated(8) : question(n);
            QVERIFY(appendRecord(plain, text, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, 1, n));
        }
        writeList(plain);
        auto dialog = openDialog(4);
        const QString opened =
            u"Si stampa 1 pagina. 1 domanda è più lunga della riga e sarà tagliata: 2."_s;
        QCOMPARE(dialog->Label4->text(), opened);
        // After each keystroke the caption must still be the old one and the pause must be
        // running. A scan at every key would start again on each half-typed value such as "1,".
        for (const QString& typed : {u"1"_s, u"1,"_s, u"1,3"_s}) {
            dialog->Text4->setText(typed);
            QCOMPARE(dialog->Label4->text(), opened);
            QVERIFY(dialog->rescanPause->isActive());
        }
        endTypingPause(*dialog);
        QCOMPARE(dialog->Label4->text(),
                 u"Si stampa 1 pagina. Nessuna domanda supera i 130 mm della riga."_s);
        QVERIFY(dialog->cutQuestions().empty());
    }

    // The versions shuffle the questions, so one question has a different number in each. The
    // expected caption is built from the printed pages themselves, by finding which numbers stand
    // over a question that lost its end.
    void withVersionsTheCaptionNamesTheCutsAsEachVersionPrintsThem() {
        // Every text ends in FINE, so that a question printed whole shows five; the even
        // questions are too long for the line.
        std::string plain;
        for (int n = 1; n <= 8; ++n) {
            const QString text = n % 2 == 0 ? u"Una domanda lunghissima, "_s.repeated(8) + u"FINE"_s
                                            : question(n) + u" FINE"_s;
            QVERIFY(appendRecord(plain, text,
                                 {u"Prima FINE"_s, u"Seconda FINE"_s, u"c FINE"_s, u"d FINE"_s}));
        }
        writeList(plain);
        auto dialog = openDialog(8);
        dialog->Versioni->setValue(2);
        QVERIFY(dialog->rescanPause->isActive());
        endTypingPause(*dialog);
        const QString caption = dialog->Label4->text();
        print(*dialog);
        const auto pdf = pdftext::read(pdfPath());
        QCOMPARE(pdf.pages, 2);
        static const QRegularExpression numberWord(u"^\\d+\\.$"_s);
        QStringList each;
        // Eight questions fit on one page and no answer key is asked for, so the page index is
        // also the index of the version.
        for (const int version : {0, 1}) {
            std::vector<pdftext::Word> numbers;
            for (const auto& word : pdf.onPage(version)) {
                // A question's number is told from other words by its place, the column at 32 mm,
                // and its form, digits and a full stop.
                if (qAbs(word.xMin - 32) < 0.1 && numberWord.match(word.text).hasMatch()) {
                    numbers.push_back(word);
                }
            }
            QCOMPARE(numbers.size(), std::size_t{8});
            QStringList cut;
            for (std::size_t k = 0; k < numbers.size(); ++k) {
                // A question reaches down to the top of the next number. The last one has none
                // below it, so the limit is set far beyond the page.
                const double end = k + 1 < numbers.size() ? numbers[k + 1].yMin : 1e9;
                int whole = 0;
                for (const auto& word : pdf.onPage(version)) {
                    // The margin of 0.1 mm at both ends takes in the question's own line and
                    // leaves out the line of the next question.
                    whole += word.text == u"FINE"_s && word.yMin > numbers[k].yMin - 0.1 &&
                             word.yMin < end - 0.1;
                }
                // Five words are expected, one for the question and four for its short answers. A
                // smaller count means that the long question lost its end, and chopped(1) turns
                // its "4." into the "4" of the caption.
                if (whole < 5) {
                    cut << numbers[k].text.chopped(1);
                }
            }
            QCOMPARE(cut.size(), 4);
            each << u"versione %1: %2"_s.arg(QChar(u'A' + version)).arg(cut.join(u", "_s));
        }
        QCOMPARE(caption, u"Si stampano 2 pagine. Domande più lunghe della riga, che saranno "
                          u"tagliate: "_s +
                              each.join(u"; "_s) + u"."_s);
        // Versions are numbered from 0, so 1 is version B. Its numbers are separated by commas:
        // three commas mean four questions.
        QCOMPARE(dialog->cutQuestions(1).size(), std::size_t(each[1].count(u',') + 1));
        // However many versions, the caption keeps to its room, fewer numbers to each.
        for (const int versions : {5, 26}) {
            // The wrapped height of the text, measured in the label's own font, must not exceed
            // the label, or the end of the caption would be hidden.
            dialog->Versioni->setValue(versions);
            endTypingPause(*dialog);
            const QRect room = dialog->Label4->contentsRect();
            QVERIFY2(dialog->Label4->fontMetrics()
                             .boundingRect(room, Qt::TextWordWrap, dialog->Label4->text())
                             .height() <= room.height(),
                     qPrintable(dialog->Label4->text()));
        }
    }

    // The title may run from 44 to 195, which is 151 mm. The first row must come out whole, so it
    // has to be printed smaller; the second, 210 characters long, must be cut and end in an
    // ellipsis.
    void aLongTitleIsFittedToTheSheet_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("elided");
        QTest::newRow("64 characters, smaller")
            << u"Verifica di fine quadrimestre: storia, geografia e cittadinanza"_s << false;
        QTest::newRow("far too long, cut short") << u"Verifica lunghissima "_s.repeated(10) << true;
    }
    void aLongTitleIsFittedToTheSheet() {
        QFETCH(QString, title);
        QFETCH(bool, elided);
        writeList(plainList(3));
        auto dialog = openDialog(3);
        dialog->Text2->setText(title);
        print(*dialog);
        const auto pdf = pdftext::read(pdfPath());
        const auto first = pdf.find(u"Verifica"_s, 0);
        // Even in a smaller font the title keeps its left edge and the top of its line.
        QVERIFY(qAbs(first.xMin - 44) < kTolerance);
        QVERIFY(qAbs(first.yMin - 24) < kTolerance);
        double end = 0;
        for (const auto& word : pdf.onPage(0)) {
            if (qAbs(word.yMin - first.yMin) < 0.1) {
                end = std::max(end, word.xMax);
            }
        }
        QVERIFY2(end <= 195 + kTolerance, qPrintable(QString::number(end)));
        const QString printed = pdf.lineStartingWith(u"Verifica"_s, 0);
        QCOMPARE(printed.endsWith(u"..."_s), elided); // the ellipsis, read back in NFKC
        if (!elided) {
            QCOMPARE(printed, title);
        }
        // The rule under it stays where it was.
        QVERIFY(qAbs(pdf.find(u"1."_s, 0).yMin - 50) < kTolerance);
    }

    // A list whose question n has the right answer "Giusta n" among "Sbagliata n.k", at the
    // place and level given.
    void writeAnsweredList(const std::vector<std::pair<int, int>>& rightAndLevel) {
        std::string plain;
        // Places count from 1, as the record does. The pair {2, 1} for the first question puts
        // "Giusta 1" second, so its letter is B, between "Sbagliata 1.1" and "Sbagliata 1.3", at
        // level 1.
        int n = 0;
        for (const auto& [right, level] : rightAndLevel) {
            ++n;
            std::array<QString, 4> answers;
            for (int k = 1; k <= 4; ++k) {
                answers[std::size_t(k - 1)] =
                    k == right ? u"Giusta %1"_s.arg(n) : u"Sbagliata %1.%2"_s.arg(n).arg(k);
            }
            QVERIFY(appendRecord(plain, question(n), answers, right, level));
        }
        writeList(plain);
    }

    // The word printed right after `word` on its line.
    static QString nextWord(const pdftext::Document& pdf, const pdftext::Word& word) {
        // Starts out beyond any page so that the first candidate replaces it, after which the
        // nearest word to the right wins. When `word` is the last of its line, the result is an
        // empty text.
        pdftext::Word next;
        next.xMin = 1e9;
        for (const auto& other : pdf.onPage(word.page)) {
            if (qAbs(other.yMin - word.yMin) < 0.1 && other.xMin > word.xMax &&
                other.xMin < next.xMin) {
                next = other;
            }
        }
        return next.text;
    }

    // The right answers are in places 2, 4 and 1, so the key must read B, D, A. Three questions
    // need one page and the key one more.
    void theAnswerKeyFollowsTheSheetNumberToLetter() {
        writeAnsweredList({{2, 1}, {4, 1}, {1, 1}});
        auto dialog = openDialog(3);
        dialog->Text2->setText(u"Verifica"_s);
        dialog->Check1->click();
        // These 21 characters are the sentence about the pages; what the caption says of cuts
        // comes after them and is not at issue here.
        QCOMPARE(dialog->Label4->text().left(21), u"Si stampano 2 pagine."_s);
        print(*dialog);
        const auto pdf = pdftext::read(pdfPath());
        QCOMPARE(pdf.pages, 2);
        QVERIFY(qAbs(pdf.find(u"1."_s, 0).yMin - 50) < kTolerance); // the sheet as ever
        const auto heading = pdf.find(u"Soluzioni:"_s, 1);
        QVERIFY(qAbs(heading.xMin - 32) < kTolerance);
        QVERIFY(qAbs(heading.yMin - 20) < kTolerance);
        QCOMPARE(pdf.lineStartingWith(u"Soluzioni:"_s, 1), u"Soluzioni: Verifica"_s);
        const auto first = pdf.find(u"1."_s, 1);
        QVERIFY(qAbs(first.xMin - 32) < kTolerance);
        QVERIFY(qAbs(first.yMin - 30) < kTolerance);
        QCOMPARE(pdf.lineStartingWith(u"1."_s, 1), u"1. B"_s);
        QCOMPARE(pdf.lineStartingWith(u"2."_s, 1), u"2. D"_s);
        QCOMPARE(pdf.lineStartingWith(u"3."_s, 1), u"3. A"_s);
        // The key gives letters alone; the text of the right answer does not appear in it.
        QVERIFY(pdf.find(u"Giusta"_s, 1).text.isEmpty());
    }

    void aLongAnswerKeyIsMadeAPieceAtATimeOnThePagesPromised() {
        // 1,000 questions take four pages of key; a slice that laid them all out at once would
        // hold the window for as long as the key is long.
        writeList(plainList(1000));
        auto dialog = openDialog(1000);
        dialog->Check1->click();
        const QuizSheet sheet = dialog->quizSheet();
        EasyPrint& sheetPrinter = dialog->sheetPrinter();
        // The sheet itself takes 72 pages, 12 questions on the first and the other 988 at fourteen
        // to a page on 71 more; with the four of the key that makes 76.
        const long long promised = printoutPages(sheetPrinter, sheet);
        QCOMPARE(promised, 76LL);
        QVERIFY(dialog->Label4->text().startsWith(u"Si stampano 76 pagine."_s));
        QuizSheetPrintout printout(sheetPrinter, sheet);
        // The last slice ends the document (and the page count with it): it adds a page at most.
        int before = 0;
        int widestStep = 0;
        do {
            // The page is read before every slice, because after the last one Page() is back at 1
            // and the difference would mean nothing. printSome() returns true when the printout is
            // over, and that slice is left out of the measure.
            before = sheetPrinter.Page();
            if (printout.printSome(8)) {
                break;
            }
            widestStep = std::max(widestStep, sheetPrinter.Page() - before);
        } while (true);
        QVERIFY2(before >= 75, qPrintable(QString::number(before)));
        QVERIFY(printout.error().isEmpty());
        // No slice moved on by more than a page, the slices that make the key included; laying out
        // the key in one go would show here as a larger step.
        QCOMPARE(widestStep, 1);
        const auto pdf = pdftext::read(pdfPath());
        QCOMPARE(pdf.pages, 76);
        QCOMPARE(pdf.lineStartingWith(u"1000."_s, 75), u"1000. A"_s);
    }

    // The page number stands at 284 mm, below the 280 where questions end, so it takes no room
    // from them: 27 still opens the third page at 20 mm.
    void pageNumbersStandAtTheFootOfEverySheetPage() {
        writeList(plainList(27));
        auto dialog = openDialog(27);
        dialog->Check2->click();
        print(*dialog);
        const auto pdf = pdftext::read(pdfPath());
        QCOMPARE(pdf.pages, 3);
        for (int page = 0; page < 3; ++page) {
            const auto word = pdf.find(u"pag."_s, page);
            QCOMPARE(pdf.lineStartingWith(u"pag."_s, page), u"pag. %1 di 3"_s.arg(page + 1));
            QVERIFY(qAbs(word.yMin - 284) < kTolerance);
            QVERIFY(word.yMin > 280); // below the last question line
        }
        QVERIFY(qAbs(pdf.find(u"27."_s, 2).yMin - 20) < kTolerance);
    }

    // The rules lie at 40 and 41 mm and the first question at 50. The line for the name has to fit
    // in that gap, because the questions must not move and the number of pages must stay the same.
    void theNameLineStandsBetweenTheRulesAndTheFirstQuestion() {
        writeList(plainList(3));
        auto dialog = openDialog(3);
        dialog->Check3->click();
        print(*dialog);
        const auto pdf = pdftext::read(pdfPath());
        const auto name = pdf.find(u"Nome:"_s, 0);
        QVERIFY(qAbs(name.xMin - 32) < kTolerance);
        QVERIFY(qAbs(name.yMin - 43.5) < kTolerance);
        QVERIFY(name.yMax < 50);
        QVERIFY(!pdf.find(u"Classe:"_s, 0).text.isEmpty());
        QVERIFY(!pdf.find(u"Data:"_s, 0).text.isEmpty());
        QVERIFY(qAbs(pdf.find(u"1."_s, 0).yMin - 50) < kTolerance);
    }

    // The levels are 1, 2, 3, 2 and 12. "2, 10-15" takes questions 2, 4 and 5, which are numbered
    // again as 1, 2 and 3, so that the sheet shows no holes.
    void onlyTheChosenLevelsPrintNumberedFromOne() {
        writeAnsweredList({{1, 1}, {1, 2}, {1, 3}, {1, 2}, {1, 12}});
        auto dialog = openDialog(5);
        dialog->Text4->setText(u"2, 10-15"_s);
        print(*dialog);
        const auto pdf = pdftext::read(pdfPath());
        QCOMPARE(pdf.lineStartingWith(u"1."_s), u"1. "_s + question(2));
        QCOMPARE(pdf.lineStartingWith(u"2."_s), u"2. "_s + question(4));
        QCOMPARE(pdf.lineStartingWith(u"3."_s), u"3. "_s + question(5));
        QVERIFY(pdf.find(u"4."_s).text.isEmpty());
    }

    // The caption already tells of the mistake while it is typed. Pressing "Stampa" even so brings
    // the same sentence in a box and starts nothing, so print() returns without waiting.
    void levelsThatDoNotReadAreRefusedBeforePrinting() {
        writeList(plainList(3));
        auto dialog = openDialog(3);
        dialog->Text4->setText(u"2-20"_s);
        QCOMPARE(dialog->Label4->text(), u"Livelli non validi: scrivere per esempio 1-5, 8."_s);
        print(*dialog);
        QCOMPARE(m_prompts->boxes.size(), std::size_t{1});
        QCOMPARE(m_prompts->boxes.front().text,
                 u"Livelli non validi: scrivere per esempio 1-5, 8."_s);
        QVERIFY(dialog->isVisible());
        QVERIFY(!QFile::exists(pdfPath()));
    }

    // For each version the letter printed before every right answer is compared with the letter
    // its key gives for the same number. A key taken from the order of the list, or from the other
    // version, would not agree.
    void versionsAreShuffledAndEachKeyMatchesItsSheet() {
        writeAnsweredList({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {2, 1}, {3, 1}});
        auto dialog = openDialog(6);
        dialog->Versioni->setValue(2);
        dialog->Check1->click();
        print(*dialog);
        const auto pdf = pdftext::read(pdfPath());
        QCOMPARE(pdf.pages, 4); // sheet A, its key, sheet B, its key
        QStringList orders;
        for (const int version : {0, 1}) {
            // Each sheet is one page followed by its key, so version A is on pages 0 and 1 and
            // version B on pages 2 and 3.
            const int sheet = 2 * version;
            const QString letter = version == 0 ? u"A"_s : u"B"_s;
            const auto label = pdf.find(u"Versione"_s, sheet);
            QCOMPARE(pdf.lineStartingWith(u"Versione"_s, sheet), u"Versione "_s + letter);
            QVERIFY(qAbs(label.yMin - 24) < 1.5);
            QVERIFY(label.xMax <= 195 + kTolerance);
            QCOMPARE(
                pdf.lineStartingWith(u"Soluzioni"_s, sheet + 1),
                u"Soluzioni - versione %1: Test: <INSERIRE TITOLO TEST>"_s.arg(letter.toLower()));
            QStringList order;
            for (const auto& word : pdf.onPage(sheet)) {
                if (word.text != u"Giusta"_s) {
                    continue;
                }
                // The question it answers is the nearest above it; its letter is just before it.
                pdftext::Word number;
                for (const auto& other : pdf.onPage(sheet)) {
                    // Among the words in the number column above the answer, the one with the
                    // greatest yMin is the nearest. The 1 mm of distance keeps out anything on the
                    // answer's own line.
                    if (qAbs(other.xMin - 32) < 0.1 && other.yMin < word.yMin - 1 &&
                        other.yMin > number.yMin && other.text.endsWith(u'.')) {
                        number = other;
                    }
                }
                pdftext::Word before;
                for (const auto& other : pdf.onPage(sheet)) {
                    // The word that ends last before "Giusta" on the same line is the answer's
                    // letter, such as "B.", and its first character is what the key must show.
                    if (qAbs(other.yMin - word.yMin) < 0.1 && other.xMax <= word.xMin &&
                        other.xMax > before.xMax) {
                        before = other;
                    }
                }
                const QString right = before.text.left(1);
                const QString keyed = nextWord(pdf, pdf.find(number.text, sheet + 1));
                QCOMPARE(keyed, right);
                // Each entry joins the number, the question and the letter, as in "1. ... / B".
                // Sorting puts both versions in the same order of numbers, so they differ below
                // only if a question has moved or its right letter has changed.
                order << pdf.lineStartingWith(number.text, sheet) + u" / "_s + right;
            }
            // Six right answers must have been found; without this a sheet on which none was
            // recognised would pass without a comparison.
            QCOMPARE(order.size(), 6);
            order.sort();
            orders << order.join(u'|');
        }
        QVERIFY(orders[0] != orders[1]);
    }

    // The four ways the dialog can be left or fail: each must leave the folder with nothing beside
    // the list, its lock and the sheet.
    void noPlainCopyOfTheListIsEverWritten_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Stampa") << "Stampa";
        QTest::newRow("Annulla") << "Annulla";
        QTest::newRow("the close box") << "close";
        QTest::newRow("a failed print") << "failed";
    }
    void noPlainCopyOfTheListIsEverWritten() {
        QFETCH(QString, way);
        writeList(plainList(3));
        auto dialog = openDialog(3);
        QCOMPARE(otherFiles(), QStringList());
        dialog->Text2->setText(u"Verifica di storia"_s);
        if (way == u"Stampa"_s) {
            print(*dialog);
        } else if (way == u"Annulla"_s) {
            dialog->Command1->click();
        } else if (way == u"close"_s) {
            dialog->close();
        } else {
            // A folder in the place of the file makes the writing fail for any user, root
            // included, which taking away permissions would not do.
            QVERIFY(QDir().mkpath(pdfPath())); // the sheet's file cannot be written
            print(*dialog);
            QCOMPARE(m_prompts->boxes.size(), std::size_t{1});
            QVERIFY(
                m_prompts->boxes.front().text.startsWith(u"Il foglio non è stato stampato:\n"_s));
            QVERIFY(m_prompts->boxes.front().text.contains(pdfPath()));
            QCOMPARE(m_prompts->boxes.front().icon, Prompts::Icon::Critical);
        }
        // A failure leaves the dialog open as it was typed.
        QCOMPARE(dialog->isVisible(), way == u"failed"_s);
        QCOMPARE(dialog->Text2->text(), u"Verifica di storia"_s);
        QCOMPARE(otherFiles(), QStringList());
        // isFile() and not exists(), because in the failed row there is a folder at that path.
        QCOMPARE(QFileInfo(pdfPath()).isFile(), way == u"Stampa"_s);
    }

    // A temporary file system of 256 kB is filled up, then a sheet is printed over one saved
    // earlier. The old sheet must survive whole, so the new one cannot be written straight over
    // it.
    void aFullDiskIsNamedAndTheSheetSavedBeforeStaysByteForByte() {
        if (::geteuid() != 0) {
            QSKIP("mounting a small disk needs root");
        }
        const QString disk = m_folder.filePath(u"disco"_s);
        QVERIFY(QDir().mkpath(disk));
        QCOMPARE(QProcess::execute(
                     u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=256k"_s, u"tmpfs"_s, disk}),
                 0);
        // Runs on every way out, a failed check included. The files below are declared after it,
        // so they are closed before it; with a file still open on the disk, umount would refuse.
        const auto unmount = qScopeGuard([&] { QProcess::execute(u"umount"_s, {disk}); });
        // A good sheet saved earlier, and the rest of the disk filled.
        const QString sheet = QDir(disk).filePath(u"foglio.pdf"_s);
        const QByteArray good = "%PDF-1.4 a good sheet saved earlier\n" + QByteArray(20000, 'x');
        QFile earlier(sheet);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write(good) == good.size());
        earlier.close();
        QFile filler(QDir(disk).filePath(u"riempitivo"_s));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // write() may succeed into QFile's buffer even when the disk is full, so flush() is needed
        // to see the failure. The loop ends at the first block that does not reach the disk.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();

        writeList(plainList(40));
        auto dialog = std::make_unique<frmExPrint>(*m_prompts, listPath(), *m_list, [&] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(sheet);
            return printer;
        });
        dialog->show();
        print(*dialog);
        QCOMPARE(m_prompts->boxes.size(), std::size_t{1});
        QCOMPARE(m_prompts->boxes.front().text,
                 u"Il foglio non è stato stampato:\nIl disco è pieno: il file %1 non è stato "
                 u"salvato."_s.arg(sheet));
        QVERIFY(dialog->isVisible());
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), good);
        // The listing includes hidden files, so a half-written temporary file left behind by the
        // failure would show up here.
        QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden),
                 QStringList({u"foglio.pdf"_s, u"riempitivo"_s}));
    }

    // The title comes from the heading field and the subject names the number of questions and the
    // list's file name, without its folder. pdfinfo pads its labels with spaces, hence " +" in the
    // patterns.
    void theSavedPdfIsNamedAfterItsSheet() {
        writeList(plainList(3));
        auto dialog = openDialog(3);
        dialog->Text2->setText(u"Verifica di storia"_s);
        print(*dialog);
        QProcess info;
        info.start(u"pdfinfo"_s, {pdfPath()});
        QVERIFY(info.waitForFinished(60000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(text.contains(QRegularExpression(u"Title: +Verifica di storia\n"_s)),
                 qPrintable(text));
        QVERIFY2(
            text.contains(QRegularExpression(u"Subject: +3 domande dalla lista lista.dom\n"_s)),
            qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(u"Creator: +Brivo"_s)), qPrintable(text));
        QCOMPARE(pdftext::read(pdfPath()).pages, 1);
    }

    // The dialog opens on the whole list with "Stampa" as its default: on a long list Enter
    // asks before thousands of sheets go, and No (what Enter answers) starts nothing.
    void enterOnAVeryLongListAsksBeforePrinting() {
        writeList(plainList(15000));
        auto dialog = openDialog(15000);
        // The key goes to the widget that has the focus, "Stampa", and not to the button by name,
        // so this also fails if the dialog opens with the focus elsewhere. 15,000 questions would
        // take 1,072 pages.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        QCOMPARE(m_prompts->boxes.size(), std::size_t(1));
        QVERIFY2(m_prompts->boxes[0].text.endsWith(u"pagine. Stampare comunque?"_s),
                 qPrintable(m_prompts->boxes[0].text));
        QCOMPARE(m_prompts->boxes[0].defaultAnswer, Prompts::Answer::No);
        QVERIFY(!dialog->printing());
        QVERIFY(dialog->isVisible());
        QVERIFY(!QFile::exists(pdfPath()));
        // A short printout of the same list goes unasked.
        dialog->Option1->click();
        dialog->Text3->setText(u"40"_s);
        print(*dialog);
        QCOMPARE(m_prompts->boxes.size(), std::size_t(1));
        QCOMPARE(pdftext::read(pdfPath()).pages, 3);
    }

    void aLongPrintoutShowsItsProgressAndAnnullaDropsItWithNothingSent_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Annulla") << "Annulla";
        QTest::newRow("Escape") << "Escape";
    }
    // "Stampa" hands over to slices run from the event loop, so the dialog can be cancelled midway
    // by its button or by Escape. Cancelling must leave the dialog open, no file and no box, and
    // the dialog ready to print again.
    void aLongPrintoutShowsItsProgressAndAnnullaDropsItWithNothingSent() {
        QFETCH(QString, way);
        writeList(plainList(3000));
        auto dialog = openDialog(3000);
        QSignalSpy ended(dialog.get(), &frmExPrint::printEnded);
        QSignalSpy progressed(dialog->avanzamento, &QProgressBar::valueChanged);
        dialog->cmdStampa->click();
        // "Stampa" returns at once: the pages are made while the window answers.
        QVERIFY(dialog->printing());
        QVERIFY(dialog->avanzamento->isVisible());
        QVERIFY(!dialog->cmdStampa->isEnabled());
        QVERIFY(dialog->Command1->isEnabled());
        // The bar counts pages: 12 questions on the first, then 2,988 at fourteen to a page on 214
        // more, 215 in all.
        QCOMPARE(dialog->avanzamento->maximum(), 215);
        // Waiting lets the event loop run, and with it the printing. Going on at the third page
        // makes sure that the job is cancelled after real output and well before its end.
        while (dialog->avanzamento->value() < 3) {
            QVERIFY(progressed.wait(60000));
        }
        QVERIFY(dialog->printing());
        if (way == u"Annulla"_s) {
            dialog->Command1->click();
        } else {
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        }
        QVERIFY(!dialog->printing());
        // The signal is sent once for a cancelled job too, so code that waits for the end is not
        // left waiting.
        QCOMPARE(ended.size(), 1);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->cmdStampa->isEnabled());
        QVERIFY(!dialog->avanzamento->isVisible());
        QVERIFY(!QFile::exists(pdfPath()));
        QVERIFY(m_prompts->boxes.empty());
        // And the next "Stampa" prints the whole sheet.
        print(*dialog);
        QVERIFY(dialog->isHidden());
        QCOMPARE(pdftext::read(pdfPath()).pages, 215);
    }

    void theDialogIsModalOverTheEditorWindow() {
        writeList(plainList(3));
        // Declared before the dialog, its child, so the dialog is destroyed first and the window
        // does not try to delete an object on the stack.
        QWidget editorWindow;
        editorWindow.show();
        frmExPrint dialog(
            *m_prompts, listPath(), *m_list, [] { return std::unique_ptr<QPrinter>(); },
            &editorWindow);
        bool modalWhileOpen = false;
        // exec() does not return until the dialog is closed, so the check and the click on
        // "Annulla" are queued first and run inside its event loop.
        QTimer::singleShot(0, &dialog, [&] {
            modalWhileOpen = QApplication::activeModalWidget() == &dialog;
            dialog.Command1->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(modalWhileOpen);
        QCOMPARE(dialog.parentWidget(), &editorWindow);
    }

    // The answers are lined up before the click: Yes to the question, then the file for the save
    // dialog. The order of the recorded boxes shows that the question comes first.
    void withoutAPrinterTheSheetCanBeSavedAsPdf() {
        m_noPrinter = true;
        writeList(plainList(3));
        auto dialog = openDialog(3);
        const QString chosen = m_folder.filePath(u"salvato.pdf"_s);
        m_prompts->answers = {Prompts::Answer::Yes};
        m_prompts->files = {chosen};
        print(*dialog);
        QCOMPARE(m_prompts->boxes.size(), std::size_t{2});
        const auto& asked = m_prompts->boxes[0];
        QCOMPARE(asked.text, u"Su questo computer non è installata nessuna stampante.\n"
                             u"Salvare il foglio come documento PDF?"_s);
        QCOMPARE(asked.title, u"Stampa..."_s);
        QCOMPARE(asked.icon, Prompts::Icon::Question);
        QCOMPARE(asked.buttons, Prompts::Buttons::YesNo);
        const auto& save = m_prompts->boxes[1];
        QCOMPARE(save.kind, ScriptedPrompts::Box::Kind::SaveFile);
        QCOMPARE(save.title, u"Salva il foglio come PDF"_s);
        QCOMPARE(save.defaultText, u"Documento PDF (*.pdf)"_s);
        // The dialog proposes a file named after the list, in a folder that exists.
        QCOMPARE(QFileInfo(save.folder).fileName(), u"lista.pdf"_s);
        // `folder` holds the full path proposed, file name included, so the name is taken off
        // before the folder itself is tested.
        QVERIFY(QFileInfo(QFileInfo(save.folder).path()).isDir());
        QCOMPARE(pdftext::read(chosen).lineStartingWith(u"3."_s), u"3. "_s + question(3));
        QVERIFY(dialog->isHidden());
    }

    void aSheetNotSavedKeepsTheDialogOpen_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("No to the question") << "no";
        QTest::newRow("the save dialog cancelled") << "cancelled";
        QTest::newRow("a folder that cannot be written") << "unwritable";
    }
    // However the saving falls through, the dialog must stay open with its heading as typed, so
    // that the user can try again.
    void aSheetNotSavedKeepsTheDialogOpen() {
        QFETCH(QString, way);
        m_noPrinter = true;
        writeList(plainList(3));
        auto dialog = openDialog(3);
        // One answer is enough for the one question. In the "cancelled" row no file is scripted,
        // so the save dialog ends without a name.
        m_prompts->answers = {way == u"no"_s ? Prompts::Answer::No : Prompts::Answer::Yes};
        const QString unwritable = m_folder.filePath(u"nessuna-cartella/foglio.pdf"_s);
        if (way == u"unwritable"_s) {
            m_prompts->files = {unwritable};
        }
        print(*dialog);
        // One box is the question alone, two add the save dialog, and three add the refusal of a
        // path whose folder does not exist.
        QCOMPARE(m_prompts->boxes.size(), std::size_t{way == u"no"_s          ? 1u
                                                      : way == u"cancelled"_s ? 2u
                                                                              : 3u});
        if (way == u"unwritable"_s) {
            const auto& refused = m_prompts->boxes.back();
            QCOMPARE(
                refused.text,
                u"Impossibile scrivere il file %1: scegliere un'altra cartella."_s.arg(unwritable));
            QCOMPARE(refused.title, u"Stampa..."_s);
            QCOMPARE(refused.icon, Prompts::Icon::Critical);
        }
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->Text2->text(), u"Test: <INSERIRE TITOLO TEST>"_s);
    }

    // A long sheet is laid out a slice at a time after the preview shows, its pages told at
    // once; Escape closes it whenever it comes, with nothing printed.
    void aLongPreviewIsLaidOutInSlicesAndEscapeClosesIt() {
        writeList(plainList(2000));
        auto dialog = openDialog(2000);
        // The values start at -1, which no page count can be, so the checks at the end fail if the
        // preview was not found and the lines below did not run.
        long long before = -1;
        long long total = -1;
        long long afterOneSlice = -1;
        // Clicking the preview button does not return until the preview is closed, so what happens
        // inside it is queued beforehand and runs in the preview's own event loop.
        QTimer::singleShot(0, dialog.get(), [&] {
            auto* preview = dialog->findChild<QDialog*>(u"anteprima"_s);
            if (preview) {
                auto* pages = preview->findChild<SheetPreview*>();
                total = pages->pages();
                // Nothing is laid out before the first slice, which lays out some.
                QPrinter printer(QPrinter::HighResolution);
                // A second preview, whose slices are fired by hand, because the timer of the one
                // on screen may already have run by now.
                printer.setOutputFormat(QPrinter::PdfFormat);
                SheetPreview fresh(printer, *m_prompts, dialog->quizSheet());
                before = fresh.pagesLaidOut();
                QMetaObject::invokeMethod(fresh.layoutTick, "timeout");
                afterOneSlice = fresh.pagesLaidOut();
                QTest::keyClick(preview, Qt::Key_Escape);
            }
        });
        dialog->cmdAnteprima->click();
        // 12 questions on the first page and 1,988 at exactly fourteen to a page on 142 more make
        // 143.
        QCOMPARE(total, 143);
        QCOMPARE(before, 0);
        QVERIFY(afterOneSlice > 0 && afterOneSlice <= 143);
        QVERIFY(dialog->findChild<QDialog*>(u"anteprima"_s) == nullptr);
        QVERIFY(dialog->isVisible());
        QVERIFY(!QFile::exists(pdfPath()));
        QVERIFY(m_prompts->boxes.empty());
    }

    // Made wider or narrower, the preview keeps the page that was at the top of its view there.
    void aResizedPreviewKeepsItsPageInView() {
        writeList(plainList(400));
        auto dialog = openDialog(400);
        InView shown(*m_prompts, dialog->quizSheet(), 800);
        QScrollArea& view = shown.view;
        SheetPreview* pages = shown.pages;
        // The scroll area's own passes, as its event loop runs them.
        const auto settle = [] {
            for (int pass = 0; pass < 3; ++pass) {
                QCoreApplication::processEvents();
            }
        };
        settle();
        const auto pageAtTop = [&] {
            // The pages start 12 pixels down and share the rest of the height equally, so the
            // scroll position becomes a page number with a fraction. That number does not depend
            // on the width, unlike the position in pixels.
            const double step = (pages->height() - 12.0) / static_cast<double>(pages->pages());
            return (view.verticalScrollBar()->value() - 12) / step;
        };
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
        const double before = pageAtTop();
        QVERIFY(before > 5);
        // Both widths are compared with the place before the first resize, so a small shift at
        // each one would add up and be seen.
        for (const int width : {1900, 500}) {
            view.resize(width, 600);
            settle();
            QVERIFY2(std::abs(pageAtTop() - before) < 0.01,
                     qPrintable(u"page %1 at the top, not %2"_s.arg(pageAtTop()).arg(before)));
        }
    }

    // Once laid out, the preview says how many pages it holds, in words that agree with it.
    void thePreviewTellsItsPages_data() {
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("told");
        QTest::newRow("one page") << 10 << u"1 pagina"_s;
        QTest::newRow("three pages") << 40 << u"3 pagine"_s;
    }
    void thePreviewTellsItsPages() {
        QFETCH(int, questions);
        QFETCH(QString, told);
        writeList(plainList(questions));
        auto dialog = openDialog(questions);
        QString shown;
        QTimer::singleShot(0, dialog.get(), [&] {
            if (auto* preview = dialog->findChild<QDialog*>(u"anteprima"_s)) {
                auto* pages = preview->findChild<SheetPreview*>();
                // The layout is finished by hand first, since the label gives the final count only
                // when every page is laid out.
                while (!pages->laidOut()) {
                    QMetaObject::invokeMethod(pages->layoutTick, "timeout");
                }
                // Read before the preview is closed, as the label goes away with it. If the
                // preview is not found, the text stays empty and the comparison fails.
                shown = preview->findChild<QLabel*>(u"stato"_s)->text();
                preview->reject();
            }
        });
        dialog->cmdAnteprima->click();
        QCOMPARE(shown, told);
    }

    // However wide the preview and however long the sheet, every page can be scrolled to: a
    // widget taller than Qt allows would leave the scroll area nothing to scroll.
    void aWidePreviewOfALongSheetScrollsToItsLastPage() {
        writeList(plainList(20000));
        auto dialog = openDialog(20000);
        // Pages as wide as this view would be about 9000 * 297 / 210 = 12,700 pixels high, and
        // 1,429 of them 18 million, above QWIDGETSIZE_MAX, which is 16,777,215. The preview has to
        // draw them smaller.
        InView shown(*m_prompts, dialog->quizSheet(), 9000);
        QScrollArea& view = shown.view;
        SheetPreview* pages = shown.pages;
        // Delivers the layout and resize events still waiting, so that the scroll bar's range
        // matches the preview's final height.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(pages->pagesLaidOut(), 1429);
        QVERIFY(pages->height() < QWIDGETSIZE_MAX);
        QVERIFY(view.verticalScrollBar()->maximum() > 0);
        // Scrolled to its end, the bar brings the bottom of the view exactly to the bottom of the
        // preview, so nothing of the last page stays out of reach.
        QCOMPARE(view.verticalScrollBar()->maximum() + view.viewport()->height(), pages->height());
    }

    void thePreviewShowsTheSameSheetAndItsStampaPrintsItOnce_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Chiudi") << "chiudi";
        QTest::newRow("Stampa") << "stampa";
    }
    void thePreviewShowsTheSameSheetAndItsStampaPrintsItOnce() {
        QFETCH(QString, button);
        writeList(plainList(40));
        auto dialog = openDialog(40);
        long long previewPages = -1;
        bool painted = false;
        QTimer::singleShot(0, dialog.get(), [&] {
            auto* preview = dialog->findChild<QDialog*>(u"anteprima"_s);
            if (preview) {
                auto* pages = preview->findChild<SheetPreview*>();
                while (!pages->laidOut()) {
                    QMetaObject::invokeMethod(pages->layoutTick, "timeout");
                }
                previewPages = pages->pagesLaidOut();
                // The first page shows its text.
                const QImage first = pages->grab(QRect(0, 0, pages->width(), 300)).toImage();
                for (int y = 0; y < first.height() && !painted; ++y) {
                    for (int x = 0; x < first.width() && !painted; ++x) {
                        painted = qGray(first.pixel(x, y)) < 64;
                    }
                }
                preview->findChild<QPushButton*>(button)->click();
            }
        });
        // Set up before the preview opens, so that it counts every end of printing: the single one
        // at the bottom shows that "Stampa" in the preview does not print twice.
        QSignalSpy ended(dialog.get(), &frmExPrint::printEnded);
        dialog->cmdAnteprima->click();
        QCOMPARE(previewPages, 3);
        QVERIFY(painted);
        QVERIFY(m_prompts->boxes.empty());
        if (button == u"chiudi"_s) {
            QVERIFY(dialog->isVisible());
            QVERIFY(!QFile::exists(pdfPath()));
            return;
        }
        // The preview's "Stampa" closes the preview and starts the same printout as the dialog's
        // own, which goes on in slices after the click has returned, so its end has to be waited
        // for.
        QVERIFY(ended.wait(120000));
        QVERIFY(dialog->isHidden());
        QCOMPARE(pdftext::read(pdfPath()).pages, 3);
        QCOMPARE(ended.size(), 1);
    }
};

QTEST_MAIN(PrintDialogTest)
#include "print_dialog_test.moc"
