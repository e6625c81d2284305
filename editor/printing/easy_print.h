#pragma once

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPageLayout>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

class Prompts;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class SvgPicture;

namespace editor {

// An error of the printer, as the platform reports it: a number and its description.
class PrinterError : public std::runtime_error {
public:
    PrinterError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number),
          m_description(description) {}

    int number() const { return m_number; }
    const QString& description() const { return m_description; }

    // The errors the printer raises.
    static PrinterError overflow();
    static PrinterError invalidValue();
    static PrinterError invalidPicture();
    static PrinterError printerFailed();

private:
    int m_number;
    QString m_description;
};

// The editor's printing object: a page model in millimetres from the physical edge of the sheet
// over a QPrinter, with text placed left, right or centred, clipped to a width and split into
// lines at carriage returns, outlined boxes with rounded corners, and pictures.
//
// Two coordinate systems meet here. The object's own has its origin at the corner of the
// sheet. The printer's, which the current position and the font live in, has its origin at the
// corner of the printable area, as every platform printer has; `marginOffsetX/Y` (minus the
// unprintable margins) turn one into the other and are measured once, at creation, so a later
// change of paper or orientation does not update them. The QPrinter itself is used in full-page
// mode, its painter's origin at the corner of the sheet.
//
// Output is kept as a list of drawing steps, page by page, and given to the QPrinter in one
// go by EndDoc, so that KillDoc cancels a job cleanly: neither the PDF printer nor CUPS can
// take back a page once it has been painted. A printer that cannot start the job says so when
// EndDoc runs. A long job may instead be painted onto a device of the caller's (setOutput),
// page by page as it goes (paintFinishedPages); the caller then decides what to send.
//
// The five drawing methods catch every error and report it in a box titled "EasyPrint"; the
// other members throw PrinterError to their caller.
class EasyPrint {
public:
    // `printer` is set up by the caller (the default printer, or a PDF file) and outlives this
    // object.
    EasyPrint(QPrinter& printer, Prompts& prompts);
    // An unfinished job is cancelled.
    ~EasyPrint();
    EasyPrint(const EasyPrint&) = delete;
    EasyPrint& operator=(const EasyPrint&) = delete;

    static QString errorTitle() { return QStringLiteral("EasyPrint"); }
    static QString errorText(const PrinterError& error);

    // Extra space between the lines of a multi-line text, mm; a negative value stores 1.
    void setSpaziaturaLinea(float Spaziatura);
    float SpaziaturaLinea() const { return m_spaziaturaLinea; }

    void setFontSize(int lFontSize);
    int FontSize() const;
    // A name the printer has no font for is ignored.
    void setFontName(const QString& sFontName);
    QString FontName() const { return m_font.family(); }
    void setFontBold(bool bFontBold);
    bool FontBold() const { return m_font.bold(); }
    void setFontItalic(bool bFontItalic);
    bool FontItalic() const { return m_font.italic(); }
    void setFontUnderline(bool bFontUnderline);
    bool FontUnderline() const { return m_font.underline(); }
    // red + 256 * green + 65536 * blue; anything else sets black.
    void setForeColor(qint32 Color);
    qint32 ForeColor() const { return m_foreColor; }

    // The platform's paper codes: 1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5, ... (see the table).
    void setPaperSize(qint32 lPapersize);
    qint32 PaperSize() const { return m_paperSize; }
    void setCopies(int lCopies);
    int Copies() const;
    // -1 draft, -2 low, -3 medium, -4 high, or dots per inch: kept for the caller; the sheet is
    // always laid out at the printer's high resolution.
    void setPrintQuality(qint32 Quality);
    // 1 monochrome, 2 colour.
    void setColorMode(qint32 Output);
    // 1 portrait, 2 landscape.
    void setOrientation(qint32 Orientation);
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 invisible, 6 inside solid.
    void setDrawStyle(qint32 Style);
    // Line width for shapes in printer dots, 1 or more.
    void setDrawWidth(int Width);

    float CurrentX() const { return m_printerX - m_marginOffsetX; }
    void setCurrentX(float sCurrentX) { m_printerX = sCurrentX + m_marginOffsetX; }
    float CurrentY() const { return m_printerY - m_marginOffsetY; }
    void setCurrentY(float sCurrentY) { m_printerY = sCurrentY + m_marginOffsetY; }

    int FontCount() const;
    QString Fonts(int iFont) const;
    float PageHeight() const;
    float PageWidth() const;
    int Page() const { return m_page; }

    // Text at (XPos, YPos): left-aligned, its first line indented by Rientro; right-aligned,
    // its right end at XPos less Rientro; centred on XPos. Each line loses characters (from
    // its end, or from its start for PrintRight) until it is at most WidthMax mm wide, when
    // WidthMax > 0. A negative position continues from the printer's own. A text without
    // carriage returns is given back clipped in `Testo`.
    void PrintLeft(float XPos, float YPos, QString& Testo, float Rientro, int WidthMax);
    void PrintRight(float XPos, float YPos, QString& Testo, float Rientro, int WidthMax);
    void PrintCentre(float XPos, float YPos, QString& Testo, int WidthMax);
    // An outlined box; with Rounded > 0 its corners are quarter circles of that radius, at
    // most half the shorter side (`Rounded` is lowered to match).
    void PrintShape(float StartX, float StartY, float ObjWidth, float ObjHeight, float& Rounded);
    // The picture of `objPicture` with its top-left corner at (StartX, StartY): scaled to
    // Width x Height mm, or its natural size (at 96 dots per inch) along a side given as 0.
    void PrintPicture(float StartX, float StartY, const SvgPicture& objPicture, float Height,
                      float Width);

    float TextWidth(const QString& sText) const;
    float TextHeight(const QString& sText) const;
    // Whether `text` is at most `widest` mm wide in the current font.
    bool fits(const QString& text, float widest) const;

    // Sends the job to the printer; a printer that cannot take it raises an error.
    void EndDoc();
    void NewPage();
    void KillDoc();

    // Pages are painted onto `device` (which outlives this object) instead of the printer; the
    // printer still gives the fonts' measures and the paper.
    void setOutput(QPagedPaintDevice& device);
    // Paints the pages finished so far onto the output and lets them go.
    void paintFinishedPages();
    int pagesPainted() const { return m_pagesPainted; }

    float marginOffsetX() const { return m_marginOffsetX; }
    float marginOffsetY() const { return m_marginOffsetY; }

    // Drawing steps, in millimetres from the corner of the sheet.
    struct TextStep {
        QPointF baseline;
        QString text;
    };
    struct SegmentStep {
        QLineF line;
    };
    struct ArcStep {
        QRectF circle;
        int startAngle; // sixteenths of a degree, as QPainter takes them
        int spanAngle;
    };
    struct BoxStep {
        QRectF box;
    };
    struct PictureStep {
        QRectF place;
        QByteArray svg;
    };
    struct FontStep {
        QFont font;
    };
    struct PenStep {
        QPen pen; // its width in printer dots
    };
    using Step =
        std::variant<TextStep, SegmentStep, ArcStep, BoxStep, PictureStep, FontStep, PenStep>;
    struct SheetPage {
        std::optional<QPageLayout> layout; // the paper in force at its first output
        std::vector<Step> steps;
    };

    // The pages are kept instead of painted: the caller takes them as they are finished
    // (takePages; every one once EndDoc has run) and paints each one when it likes
    // (paintPage), as the preview paints only the pages in view.
    void keepPages() { m_keepPages = true; }
    std::vector<SheetPage> takePages();
    // Paints `page` with `painter`, whose coordinates are the printer's dots from the corner of
    // the sheet (a preview scales them to the screen).
    void paintPage(QPainter& painter, const SheetPage& page) const;

private:
    enum class Align { Left, Right, Centre };

    void printText(float XPos, float YPos, QString& Testo, float Rientro, int WidthMax,
                   Align align);
    void placeLine(QString& line, float XPos, float YPos, float Rientro, int WidthMax, Align align,
                   qsizetype k, bool singlePiece);
    QString clipped(const QString& text, int WidthMax, Align align) const;
    // True when `text` cannot be wider than `widest` mm, known without measuring it.
    bool surelyFits(const QString& text, float widest) const;
    void fontChanged(bool deviceChanged = false);
    // The printer prints at its current position and moves to the start of the next line.
    void printPiece(const QString& text);
    void drawLine(QPointF from, QPointF to);
    void drawQuarter(QPointF centre, float radius, int startDegrees);
    void report(const PrinterError& error);

    // A point of the printer's coordinates on the sheet, mm; an error beyond what the printer
    // can address.
    QPointF onSheet(double printerX, double printerY) const;
    QPointF onSheetFromObject(double x, double y) const;
    SheetPage& outputPage();
    void useFont();
    void usePen(const QPen& pen);
    void readLayout();
    void applyPageLayout(const QPageLayout& layout);
    void clearJob();
    const QFontMetricsF& metrics() const;
    // Paints the first `count` pages of the job onto the output, beginning it if need be.
    void paintPages(std::size_t count);
    // With `fontsInDots`, each font is sized in the printer's dots, for a painter whose own
    // are not the printer's.
    void paintSteps(QPainter& painter, const SheetPage& page, bool fontsInDots) const;

    QPrinter& m_printer;
    Prompts& m_prompts;

    float m_spaziaturaLinea = 0;
    float m_marginOffsetX = 0;
    float m_marginOffsetY = 0;

    // The printer's state.
    QFont m_font;
    qint32 m_foreColor = 0;
    qint32 m_paperSize = 9;
    qint32 m_printQuality = -4;
    Qt::PenStyle m_drawStyle = Qt::SolidLine;
    int m_drawWidth = 1;
    float m_printerX = 0;
    float m_printerY = 0;
    int m_page = 1;
    QPageLayout m_layout;      // paper and orientation now
    QPointF m_printableCorner; // the printable area's corner on the sheet now, mm
    double m_dotsPerMm = 1;

    // The job so far: its pages, and what the last steps set.
    std::vector<SheetPage> m_pages;
    std::optional<QFont> m_stepFont;
    std::optional<QPen> m_stepPen;
    QPagedPaintDevice* m_output = nullptr;
    std::unique_ptr<QPainter> m_painter;
    std::optional<QPageLayout> m_paintedLayout;
    int m_pagesPainted = 0;
    bool m_keepPages = false;
    bool m_ended = false;                // EndDoc ran on kept pages
    std::optional<QFont> m_measuredFont; // the font the measures below are of
    mutable std::optional<QFontMetricsF> m_metrics;
    mutable std::optional<std::pair<QString, float>> m_lastMeasured;
    // Which Latin-1 characters the font has, as they are asked about.
    mutable std::bitset<256> m_latinKnown;
    mutable std::bitset<256> m_latinInFont;
    // The width of each Latin-1 character on its own, in dots, as they are asked about.
    mutable std::bitset<256> m_advanceKnown;
    mutable std::array<double, 256> m_latinAdvance{};
};

} // namespace editor
