/*
 * Prints through EasyPrint onto a PDF printer in a temporary folder and reads the PDF back with
 * poppler's tools, so that positions, sizes and ink are checked in millimetres on the finished
 * page. sheetOn() builds the printer and the sheet, and the job has to be ended, by printed() or
 * EndDoc(), before the file is read. Drawing methods report a failure in a message box, which the
 * shared m_prompts records, while refused settings and a failed end of job throw PrinterError.
 */
#include "editor/printing/easy_print.h"
#include "platform/media/svg_picture.h"
#include "platform/ui/fonts.h"
#include "printing/pdf_words.h"
#include "support/doubles.h"

#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace editor;
using namespace Qt::StringLiterals;
using pdftext::kTolerance;

namespace {

// The unprintable margins of the CUPS queue in the end-to-end test.
const QMarginsF kPrinterMargins(6.35, 12.7, 6.35, 12.7);

} // namespace

class EasyPrintTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    ScriptedPrompts m_prompts;
    // Declared before m_sheet, so that the sheet, which prints through this very object, is
    // destroyed first when the fixture goes.
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<EasyPrint> m_sheet;

    QString pdfPath() const { return m_folder.filePath(u"sheet.pdf"_s); }

    // A PDF printer, with unprintable margins like a real printer's when asked.
    EasyPrint& sheetOn(const QMarginsF& unprintable = {}) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(pdfPath());
        // The margins go in twice, as the page's own and as the smallest the printer allows. With
        // the default of zero the printable area is the whole sheet; with kPrinterMargins it
        // starts 6.35 mm in and 12.7 mm down.
        m_printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             unprintable, QPageLayout::Millimeter, unprintable));
        m_sheet = std::make_unique<EasyPrint>(*m_printer, m_prompts);
        // A fixed font and size keep the measured widths and heights from depending on the
        // machine's default font.
        m_sheet->setFontName(u"Tahoma"_s);
        m_sheet->setFontSize(12);
        return *m_sheet;
    }

    pdftext::Document printed() {
        // The PDF is complete only once the job has ended, so this has to come before the reading.
        m_sheet->EndDoc();
        return pdftext::read(pdfPath());
    }

    // The black rectangle fills the picture, so the ink found on the page is as large as the
    // picture was printed. Each arg() replaces its number in both places: 100 and 100 give a
    // picture and a rectangle of 100 by 100 dots.
    QString writeSvg(const QString& name, int width, int height) {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' "
                                  "height='%2'><rect width='%1' height='%2' fill='#000'/></svg>")
                       .arg(width)
                       .arg(height)
                       .toUtf8());
        return path;
    }

private Q_SLOTS:
    void initTestCase() { fonts::loadProgramFonts(); }
    // QTest calls this before every test function and every data row. Without the removal, a test
    // that expects no PDF could find the one left by the test before it.
    void init() {
        m_prompts.boxes.clear();
        QFile::remove(pdfPath());
    }

    // A negative value is not clamped to zero: -3 is stored as 1, while 0, which is also the
    // starting value, and 2.5 stay as given.
    void lineSpacingStoresOneForANegativeValue() {
        EasyPrint& sheet = sheetOn();
        QCOMPARE(sheet.SpaziaturaLinea(), 0.0f);
        sheet.setSpaziaturaLinea(-3);
        QCOMPARE(sheet.SpaziaturaLinea(), 1.0f);
        sheet.setSpaziaturaLinea(0);
        QCOMPARE(sheet.SpaziaturaLinea(), 0.0f);
        sheet.setSpaziaturaLinea(2.5f);
        QCOMPARE(sheet.SpaziaturaLinea(), 2.5f);
    }

    // The indent of 5 moves the first line alone, to 20 + 5 = 25; the second starts back at 20,
    // one line height plus the spacing of 2 below the first. The text is passed as a variable
    // because the printing methods may shorten it, and the last check is that two lines come back
    // untouched.
    void aTwoLineTextPutsItsSecondLineOneLineAndTheSpacingLower() {
        EasyPrint& sheet = sheetOn();
        sheet.setSpaziaturaLinea(2);
        QString text = u"Prima riga\r\nSeconda riga"_s;
        sheet.PrintLeft(20, 10, text, 5, 0);
        const float lineHeight = sheet.TextHeight(u"Seconda riga"_s);
        const auto pdf = printed();
        const auto first = pdf.find(u"Prima"_s);
        const auto second = pdf.find(u"Seconda"_s);
        QVERIFY(qAbs(first.xMin - 25) < kTolerance);
        QVERIFY(qAbs(first.yMin - 10) < kTolerance);
        QVERIFY(qAbs(second.xMin - 20) < kTolerance);
        QVERIFY(qAbs(second.yMin - (10 + lineHeight + 2)) < kTolerance);
        QCOMPARE(text, u"Prima riga\r\nSeconda riga"_s);
    }

    // A lone carriage return counts as a line break, so this text is two lines, the second empty.
    // The position (-1, -1) goes on from where the printer stands, which makes the height of the
    // empty line show in the next text.
    void aTextEndingWithACarriageReturnPrintsAnEmptyLastLine() {
        EasyPrint& sheet = sheetOn();
        QString text = u"riga\r"_s;
        sheet.PrintLeft(20, 10, text, 0, 0);
        QString after = u"dopo"_s;
        sheet.PrintLeft(-1, -1, after, 0, 0);
        const float lineHeight = sheet.TextHeight(u"riga"_s);
        const auto pdf = printed();
        // The empty line was printed at 10 + one line; what follows comes one line below it.
        QVERIFY(qAbs(pdf.find(u"dopo"_s).yMin - (10 + 2 * lineHeight)) < kTolerance);
    }

    // pdftotext boxes a word without the spaces before it, so xMin tells whether they were
    // printed: they move "spazi" to 20 plus their width, whereas "uno" and "due" start at 20
    // itself.
    void leadingSpacesStayInOneLineButLeaveEveryLineOfMany() {
        EasyPrint& sheet = sheetOn();
        QString single = u"   spazi"_s;
        sheet.PrintLeft(20, 10, single, 0, 0);
        QString lines = u"   uno\r\n   due"_s;
        sheet.PrintLeft(20, 30, lines, 0, 0);
        const float spaces = sheet.TextWidth(u"   "_s);
        const auto pdf = printed();
        QVERIFY(qAbs(pdf.find(u"spazi"_s).xMin - (20 + spaces)) < kTolerance);
        QVERIFY(qAbs(pdf.find(u"uno"_s).xMin - 20) < kTolerance);
        QVERIFY(qAbs(pdf.find(u"due"_s).xMin - 20) < kTolerance);
    }

    // widthMax is in millimetres, and zero or less means no limit. `kept` tells what must be left
    // in the caller's variable: right-aligned text loses its beginning, the other two lose their
    // end.
    void eachMethodClipsToTheWidestAndGivesTheTextBack_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("widthMax");
        QTest::addColumn<QString>("kept"); // "whole", "start", "end" or "nothing"
        const QString sentence = u"Una frase abbastanza lunga da tagliare"_s;
        QTest::newRow("no limit") << "left" << sentence << 0 << "whole";
        QTest::newRow("a negative limit is none") << "left" << sentence << -5 << "whole";
        QTest::newRow("wide enough") << "left" << sentence << 150 << "whole";
        QTest::newRow("left keeps the start") << "left" << sentence << 30 << "start";
        QTest::newRow("centre keeps the start") << "centre" << sentence << 30 << "start";
        QTest::newRow("right keeps the end") << "right" << sentence << 30 << "end";
        QTest::newRow("narrower than any letter") << "left" << sentence << 1 << "nothing";
        QTest::newRow("a text of many lines is given back whole")
            << "left" << u"Una frase abbastanza lunga\r\nda tagliare"_s << 30 << "whole";
    }
    void eachMethodClipsToTheWidestAndGivesTheTextBack() {
        QFETCH(QString, method);
        QFETCH(QString, text);
        QFETCH(int, widthMax);
        QFETCH(QString, kept);
        EasyPrint& sheet = sheetOn();
        // The print call writes the shortened text back into `text`, so the full one is kept here
        // to compare with.
        const QString original = text;
        if (method == u"left"_s) {
            sheet.PrintLeft(100, 50, text, 0, widthMax);
        } else if (method == u"right"_s) {
            sheet.PrintRight(100, 50, text, 0, widthMax);
        } else {
            sheet.PrintCentre(100, 50, text, widthMax);
        }
        const auto fits = [&](const QString& piece) {
            return sheet.TextWidth(piece) <= static_cast<float>(widthMax);
        };
        // The longest start (or end) of the text that fits.
        if (kept == u"whole"_s) {
            QCOMPARE(text, original);
        } else if (kept == u"nothing"_s) {
            QCOMPARE(text, QString());
        } else {
            const bool start = kept == u"start"_s;
            QVERIFY(start ? original.startsWith(text) : original.endsWith(text));
            QVERIFY(!text.isEmpty() && fits(text));
            // One character more, on the side of the cut, must no longer fit; without this check a
            // method that cut far too much would pass.
            QVERIFY(
                !fits(start ? original.left(text.size() + 1) : original.right(text.size() + 1)));
        }
        const auto pdf = printed();
        // Nothing kept means nothing on the page. Returning here also keeps front() and back()
        // from being called on an empty vector.
        if (text.isEmpty()) {
            QVERIFY(pdf.words.empty());
            return;
        }
        const auto words = pdf.onPage(0);
        const double left = words.front().xMin;
        const double right = words.back().xMax;
        if (method == u"left"_s) {
            QVERIFY(qAbs(left - 100) < kTolerance);
        } else if (method == u"right"_s) {
            QVERIFY(qAbs(right - 100) < kTolerance);
        } else {
            QVERIFY(qAbs((left + right) / 2 - 100) < kTolerance);
        }
        if (widthMax > 0) {
            QVERIFY(right - left <= widthMax + kTolerance);
        }
    }

    // The indent of 10 counts from the right edge: the first line ends at 150 - 10 = 140, the
    // second at 150.
    void rightAlignedTextMovesItsFirstLineLeftByTheIndent() {
        EasyPrint& sheet = sheetOn();
        QString text = u"primo\r\nsecondo"_s;
        sheet.PrintRight(150, 20, text, 10, 0);
        const auto pdf = printed();
        QVERIFY(qAbs(pdf.find(u"primo"_s).xMax - 140) < kTolerance);
        QVERIFY(qAbs(pdf.find(u"secondo"_s).xMax - 150) < kTolerance);
    }

    // Positions given to PrintLeft count from the sheet's corner, not from the printable edge: 30
    // on the sheet is 23.65 mm from that edge, and the word must still be found at 30. The
    // negative position then takes the printer's own place, 6.35 across and one line below 50.
    void aNegativePositionContinuesFromThePrintersOwnAtThePrintableEdge() {
        EasyPrint& sheet = sheetOn(kPrinterMargins);
        QVERIFY(qAbs(sheet.marginOffsetX() + 6.35f) < 0.01f);
        QVERIFY(qAbs(sheet.marginOffsetY() + 12.7f) < 0.01f);
        QCOMPARE(sheet.CurrentX(), 0.0f);
        QCOMPARE(sheet.CurrentY(), 0.0f);
        QString first = u"Primo"_s;
        sheet.PrintLeft(30, 50, first, 0, 0);
        const float lineHeight = sheet.TextHeight(first);
        // After a printed line the printer stands at the left edge of its printable area.
        QVERIFY(qAbs(sheet.CurrentX() - 6.35f) < 0.01f);
        QString second = u"Secondo"_s;
        sheet.PrintLeft(-1, -1, second, 0, 0);
        const auto pdf = printed();
        QVERIFY(qAbs(pdf.find(u"Primo"_s).xMin - 30) < kTolerance);
        QVERIFY(qAbs(pdf.find(u"Primo"_s).yMin - 50) < kTolerance);
        QVERIFY(qAbs(pdf.find(u"Secondo"_s).xMin - 6.35) < kTolerance);
        QVERIFY(qAbs(pdf.find(u"Secondo"_s).yMin - (50 + lineHeight)) < kTolerance);
    }

    // The page size includes the unprintable margins: the width is 210, not the 210 - 2 * 6.35 =
    // 197.3 that can be printed on. Turning the sheet changes the width to 297 but leaves
    // marginOffsetX at -6.35.
    void thePageIsTheSheetWhenItsMarginsMatchAndTheOffsetsStayAsMeasured() {
        EasyPrint& sheet = sheetOn(kPrinterMargins);
        QVERIFY(qAbs(sheet.PageWidth() - 210) < 0.01f);
        QVERIFY(qAbs(sheet.PageHeight() - 297) < 0.01f);
        sheet.setOrientation(2);
        QVERIFY(qAbs(sheet.PageWidth() - 297) < 0.01f);
        QVERIFY(qAbs(sheet.marginOffsetX() + 6.35f) < 0.01f);
    }

    void paperAndOrientationCodes_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::newRow("A4") << 9 << 1 << 210.0f << 297.0f;
        QTest::newRow("A4 landscape") << 9 << 2 << 297.0f << 210.0f;
        QTest::newRow("Letter") << 1 << 1 << 215.9f << 279.4f;
        QTest::newRow("Legal") << 5 << 1 << 215.9f << 355.6f;
        QTest::newRow("A3") << 8 << 1 << 297.0f << 420.0f;
        QTest::newRow("A5") << 11 << 1 << 148.0f << 210.0f;
    }
    // PaperSize() must still give the same code after the page is turned. The leeway of 0.2 mm is
    // far below the 5.9 mm between the widths of A4 and Letter.
    void paperAndOrientationCodes() {
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(float, width);
        QFETCH(float, height);
        EasyPrint& sheet = sheetOn();
        sheet.setPaperSize(paper);
        sheet.setOrientation(orientation);
        QCOMPARE(sheet.PaperSize(), paper);
        QVERIFY(qAbs(sheet.PageWidth() - width) < 0.2f);
        QVERIFY(qAbs(sheet.PageHeight() - height) < 0.2f);
    }

    void codesThePrinterDoesNotKnowRaiseItsError() {
        EasyPrint& sheet = sheetOn();
        // Answers true for a PrinterError numbered 380; no error, or another number, gives false
        // and so fails the check around it.
        const auto refused = [](auto change) {
            try {
                change();
            } catch (const PrinterError& error) {
                return error.number() == 380;
            }
            return false;
        };
        QVERIFY(refused([&] { sheet.setPaperSize(0); }));
        QVERIFY(refused([&] { sheet.setOrientation(3); }));
        QVERIFY(refused([&] { sheet.setDrawStyle(7); }));
        QVERIFY(refused([&] { sheet.setDrawWidth(0); }));
        QVERIFY(refused([&] { sheet.setFontSize(0); }));
        QVERIFY(refused([&] { sheet.setColorMode(3); }));
        QVERIFY(refused([&] { sheet.setCopies(0); }));
        // Font numbers start at 0, so FontCount() itself is the first one out of range.
        QVERIFY(refused([&] { (void)sheet.Fonts(sheet.FontCount()); }));
        QVERIFY(m_prompts.boxes.empty());
    }

    void fontsAndColoursKeepWhatThePrinterTakes() {
        EasyPrint& sheet = sheetOn();
        sheet.setFontName(u"Nessun carattere simile"_s);
        QCOMPARE(sheet.FontName(), u"Tahoma"_s);
        sheet.setFontName(u"Arial"_s); // known by its stand-in
        QCOMPARE(sheet.FontName(), u"Arial"_s);
        sheet.setFontSize(10);
        QCOMPARE(sheet.FontSize(), 10);
        sheet.setFontBold(true);
        sheet.setFontItalic(true);
        sheet.setFontUnderline(true);
        QVERIFY(sheet.FontBold() && sheet.FontItalic() && sheet.FontUnderline());
        // Red is the lowest byte and green the next: 255 + 256 * 128 = 33023 is red 255, green
        // 128, blue 0. Values that do not fit in 24 bits, such as 0x1000000 and -1, end up as 0.
        sheet.setForeColor(255 + 256 * 128);
        QCOMPARE(sheet.ForeColor(), 255 + 256 * 128);
        sheet.setForeColor(0x1000000);
        QCOMPARE(sheet.ForeColor(), 0);
        sheet.setForeColor(-1);
        QCOMPARE(sheet.ForeColor(), 0);
        QVERIFY(sheet.FontCount() > 0);
        QVERIFY(!sheet.Fonts(0).isEmpty());
        sheet.setCopies(3);
        QCOMPARE(sheet.Copies(), 3);
    }

    void textIsPrintedInTheForeColour() {
        EasyPrint& sheet = sheetOn();
        sheet.setFontSize(40);
        sheet.setForeColor(255); // red
        // Full blocks have no gaps between strokes, so the pixel sampled below, (250, 250) or 25
        // mm each way at 10 dots to the millimetre, lies in solid ink.
        QString text = u"███"_s;
        sheet.PrintLeft(20, 20, text, 0, 0);
        m_sheet->EndDoc();
        QProcess tool;
        // pdftext::renderPage() asks for grey, so the tool is run here without -gray. With
        // -singlefile the picture is named by the prefix plus ".png", with no page number.
        tool.start(u"pdftoppm"_s, {u"-r"_s, u"254"_s, u"-singlefile"_s, u"-png"_s, pdfPath(),
                                   pdfPath() + u".colour"_s});
        tool.waitForFinished(60000);
        const QImage page(pdfPath() + u".colour.png"_s);
        const QRgb inside = page.pixel(QPoint(250, 250));
        QVERIFY2(qRed(inside) > 200 && qGreen(inside) < 60 && qBlue(inside) < 60,
                 qPrintable(QColor(inside).name()));
    }

    // Half the shorter side, 10 / 2 = 5, replaces the 50 in the caller's variable. The printer is
    // then left at the opposite corner, (20 + 40, 20 + 10).
    void aRoundedBoxClampsItsRadiusToHalfTheShorterSide() {
        EasyPrint& sheet = sheetOn();
        sheet.setDrawWidth(24); // half a millimetre at 1200 dots per inch
        float rounded = 50;
        sheet.PrintShape(20, 20, 40, 10, rounded);
        QCOMPARE(rounded, 5.0f);
        QCOMPARE(sheet.CurrentX(), 60.0f);
        QCOMPARE(sheet.CurrentY(), 30.0f);
        float square = 0;
        sheet.PrintShape(20, 50, 40, 10, square);
        sheet.EndDoc();
        const QImage page = pdftext::renderPage(pdfPath());
        // The short sides are full semicircles: no corner, ink at the middle of each side.
        QVERIFY(!pdftext::inkAt(page, 20.4, 20.4));
        // Both corner points lie 0.4 mm inside the box each way. The corner's arc has its centre 5
        // mm in, so they are 4.6 * 1.414 = 6.5 mm from it, outside a line drawn at 5.
        QVERIFY(!pdftext::inkAt(page, 59.6, 29.6));
        QVERIFY(pdftext::inkAt(page, 20, 25));
        QVERIFY(pdftext::inkAt(page, 60, 25));
        QVERIFY(pdftext::inkAt(page, 40, 20));
        QVERIFY(pdftext::inkAt(page, 40, 30));
        QVERIFY(!pdftext::inkAt(page, 40, 25)); // outline only
        // A box without rounding has its corners.
        QVERIFY(pdftext::inkAt(page, 20, 50));
        QVERIFY(pdftext::inkAt(page, 60, 60));
    }

    // A zero side takes the natural size and the other stays as given, so proportions are not
    // kept: width 40 alone prints 40 by 26.46. A negative side discards both: -5 by 30 prints
    // 26.46 by 26.46.
    void aPictureTakesItsNaturalSizeAlongASideGivenAsZero_data() {
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::addColumn<QSizeF>("printed");
        const double natural = 100 * 25.4 / 96; // a 100-dot square at 96 dots per inch
        QTest::newRow("natural size") << 0.0f << 0.0f << QSizeF(natural, natural);
        QTest::newRow("both given") << 40.0f << 30.0f << QSizeF(40, 30);
        QTest::newRow("width given") << 40.0f << 0.0f << QSizeF(40, natural);
        QTest::newRow("height given") << 0.0f << 30.0f << QSizeF(natural, 30);
        QTest::newRow("a negative width") << -5.0f << 30.0f << QSizeF(natural, natural);
        QTest::newRow("a negative height") << 40.0f << -1.0f << QSizeF(natural, natural);
    }
    void aPictureTakesItsNaturalSizeAlongASideGivenAsZero() {
        QFETCH(float, width);
        QFETCH(float, height);
        QFETCH(QSizeF, printed);
        EasyPrint& sheet = sheetOn();
        SvgPicture picture;
        picture.setFile(writeSvg(u"square.svg"_s, 100, 100));
        // PrintPicture takes the height before the width, the reverse of the data columns.
        sheet.PrintPicture(20, 30, picture, height, width);
        sheet.EndDoc();
        const QRectF ink = pdftext::inkBox(pdftext::renderPage(pdfPath()), {0, 0, 210, 297});
        QVERIFY(qAbs(ink.left() - 20) < kTolerance);
        QVERIFY(qAbs(ink.top() - 30) < kTolerance);
        QVERIFY2(qAbs(ink.width() - printed.width()) < kTolerance,
                 qPrintable(u"%1"_s.arg(ink.width())));
        QVERIFY(qAbs(ink.height() - printed.height()) < kTolerance);
        QVERIFY(m_prompts.boxes.empty());
    }

    // With this spacing "uno" is printed before the second line fails, and "tre" is given up with
    // "due". One box comes from each failed call, not from each line, hence three boxes after
    // three calls.
    void anErrorInsideADrawingMethodIsReportedAndTheRestIsNotPrinted() {
        EasyPrint& sheet = sheetOn();
        sheet.setSpaziaturaLinea(1e9f); // the second line lies beyond what the printer addresses
        QString text = u"uno\r\ndue\r\ntre"_s;
        sheet.PrintLeft(20, 10, text, 0, 0);
        QCOMPARE(m_prompts.boxes.size(), std::size_t{1});
        const auto& box = m_prompts.boxes.front();
        QCOMPARE(box.text, u"Errore nella routine di stampa\nErrore numero: 6\nOverflow"_s);
        QCOMPARE(box.title, u"EasyPrint"_s);
        QCOMPARE(box.icon, Prompts::Icon::Critical);
        QCOMPARE(box.buttons, Prompts::Buttons::Ok);

        float rounded = 0;
        sheet.PrintShape(1e30f, 0, 10, 10, rounded);
        SvgPicture missing;
        missing.setFile(m_folder.filePath(u"missing.svg"_s));
        sheet.PrintPicture(10, 10, missing, 0, 0);
        QCOMPARE(m_prompts.boxes.size(), std::size_t{3});
        QCOMPARE(m_prompts.boxes[1].text,
                 u"Errore nella routine di stampa\nErrore numero: 6\nOverflow"_s);
        QCOMPARE(m_prompts.boxes[2].text,
                 u"Errore nella routine di stampa\nErrore numero: 481\nImmagine non valida"_s);

        // Each returned normally: printing goes on.
        QString after = u"dopo"_s;
        // The huge spacing is still set, but a text of one line has no second line for it to push
        // away.
        sheet.PrintLeft(20, 100, after, 0, 0);
        const auto pdf = printed();
        QVERIFY(!pdf.find(u"uno"_s).text.isEmpty());
        QVERIFY(pdf.find(u"due"_s).text.isEmpty());
        QVERIFY(pdf.find(u"tre"_s).text.isEmpty());
        QVERIFY(!pdf.find(u"dopo"_s).text.isEmpty());
    }

    // Page() counts from 1, while a word read back from the PDF counts its page from 0:
    // "stampato", after one page break, is on page 1 of the two. Both KillDoc() and EndDoc() bring
    // Page() back to 1.
    void pagesAreCountedAndAJobCanBeCancelled() {
        EasyPrint& sheet = sheetOn();
        QCOMPARE(sheet.Page(), 1);
        QString text = u"annullato"_s;
        sheet.PrintLeft(20, 20, text, 0, 0);
        sheet.NewPage();
        QCOMPARE(sheet.Page(), 2);
        sheet.KillDoc();
        QCOMPARE(sheet.Page(), 1);
        QVERIFY(!QFile::exists(pdfPath()));

        // The next job starts afresh; a page break before any output leaves a blank page.
        sheet.NewPage();
        QString kept = u"stampato"_s;
        sheet.PrintLeft(20, 20, kept, 0, 0);
        const auto pdf = printed();
        QCOMPARE(sheet.Page(), 1);
        QCOMPARE(pdf.pages, 2);
        QCOMPARE(pdf.find(u"stampato"_s).page, 1);
        QVERIFY(pdf.find(u"annullato"_s).text.isEmpty());
    }

    void aPrinterThatCannotTakeTheJobRaisesItsErrorAtTheEnd() {
        EasyPrint& sheet = sheetOn();
        // Changed after the sheet was built, and it still takes effect, because the sheet prints
        // through m_printer itself. The failure comes out of EndDoc() as an exception, with no
        // box, and the page count starts again even so.
        m_printer->setOutputFileName(m_folder.filePath(u"no-such-folder/sheet.pdf"_s));
        QString text = u"perso"_s;
        sheet.PrintLeft(20, 20, text, 0, 0);
        try {
            sheet.EndDoc();
            QFAIL("EndDoc went through");
        } catch (const PrinterError& error) {
            QCOMPARE(error.number(), 482);
        }
        QVERIFY(m_prompts.boxes.empty());
        QCOMPARE(sheet.Page(), 1);
    }

    // Ending a job with no output and no page break creates no file, unlike a page break alone,
    // which counts as a page.
    void nothingPrintedSendsNothing() {
        EasyPrint& sheet = sheetOn();
        sheet.EndDoc();
        QVERIFY(!QFile::exists(pdfPath()));
    }
};

// Makes the QApplication that the fonts and QPrinter need before any test runs.
QTEST_MAIN(EasyPrintTest)
#include "easy_print_test.moc"
