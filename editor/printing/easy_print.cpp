/*
 * Places text, shapes and pictures in millimetres and records them as steps on pages in memory,
 * which are painted later onto the printer or another paged device. The print methods measure with
 * the current font on the printer and add their steps to the last page, with a font or pen step
 * only where it changes. Pages leave through paintFinishedPages() and EndDoc(), or through
 * takePages() and paintPage(); KillDoc() drops what is left. PrinterError and lack of memory
 * inside the print methods become a message, while EndDoc() and the setters that refuse a value
 * throw to their caller.
 */
#include "editor/printing/easy_print.h"

#include "editor/printing/print_text_rules.h"
#include "platform/media/svg_picture.h"
#include "platform/ui/prompts.h"

#include <QColor>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <new>
#include <utility>

namespace editor {

namespace {

constexpr double kMmPerInch = 25.4;
// Pictures have their natural size at the screen's classic resolution.
constexpr double kPictureDotsPerInch = 96;
constexpr int kLargestFontSize = 2160;

// The platform's paper codes and the paper each stands for.
constexpr std::array<std::pair<qint32, QPageSize::PageSizeId>, 39> kPaperCodes = {{
    {1, QPageSize::Letter},
    {2, QPageSize::Letter}, // letter small
    {3, QPageSize::Tabloid},
    {4, QPageSize::Ledger},
    {5, QPageSize::Legal},
    {6, QPageSize::Statement},
    {7, QPageSize::Executive},
    {8, QPageSize::A3},
    {9, QPageSize::A4},
    {10, QPageSize::A4}, // A4 small
    {11, QPageSize::A5},
    {12, QPageSize::JisB4},
    {13, QPageSize::JisB5},
    {14, QPageSize::Folio},
    {15, QPageSize::Quarto},
    {16, QPageSize::Imperial10x14},
    {17, QPageSize::Tabloid}, // 11 x 17 in
    {18, QPageSize::Note},
    {19, QPageSize::Envelope9},
    {20, QPageSize::Envelope10},
    {21, QPageSize::Envelope11},
    {22, QPageSize::Envelope12},
    {23, QPageSize::Envelope14},
    {24, QPageSize::ArchC},
    {25, QPageSize::ArchD},
    {26, QPageSize::ArchE},
    {27, QPageSize::EnvelopeDL},
    {28, QPageSize::EnvelopeC5},
    {29, QPageSize::EnvelopeC3},
    {30, QPageSize::EnvelopeC4},
    {31, QPageSize::EnvelopeC6},
    {32, QPageSize::EnvelopeC65},
    {33, QPageSize::EnvelopeB4},
    {34, QPageSize::EnvelopeB5},
    {35, QPageSize::EnvelopeB6},
    {36, QPageSize::EnvelopeItalian},
    {37, QPageSize::EnvelopeMonarch},
    {38, QPageSize::EnvelopePersonal},
    {39, QPageSize::FanFoldUS},
}};
// The platform's code for a paper it has no code for.
constexpr qint32 kUserPaper = 256;

// The first match wins, so a paper listed twice gets its lower code: A4 gives 9 and not 10, Letter
// 1 and not 2. A paper outside the table gives 256, which setPaperSize() does not accept back.
qint32 paperCode(QPageSize::PageSizeId id) {
    for (const auto& [code, paper] : kPaperCodes) {
        if (paper == id) {
            return code;
        }
    }
    return kUserPaper;
}

// The style is an index from 0 to 6; anything else throws instead of falling back to a solid line.
Qt::PenStyle penStyle(qint32 style) {
    constexpr std::array<Qt::PenStyle, 7> kStyles = {
        Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine,
        Qt::NoPen,     // transparent
        Qt::SolidLine, // inside solid
    };
    if (style < 0 || style >= static_cast<qint32>(kStyles.size())) {
        throw PrinterError::invalidValue();
    }
    return kStyles[static_cast<std::size_t>(style)];
}

// Red is in the lowest byte and blue in the third: 0xFF8000 is red 0, green 128, blue 255.
QColor colourOf(qint32 code) {
    return QColor(code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF);
}

// A family also counts as present when one of the substitutes Qt knows for it is installed.
bool printerHasFont(const QString& name) {
    if (name.trimmed().isEmpty()) {
        return false;
    }
    if (QFontDatabase::hasFamily(name)) {
        return true;
    }
    const QStringList standIns = QFont::substitutes(name);
    return std::any_of(standIns.begin(), standIns.end(),
                       [](const QString& family) { return QFontDatabase::hasFamily(family); });
}

bool breaksLines(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace

PrinterError PrinterError::overflow() {
    return {6, QStringLiteral("Overflow")};
}

PrinterError PrinterError::invalidValue() {
    return {380, QStringLiteral("Valore di proprietà non valido")};
}

PrinterError PrinterError::invalidPicture() {
    return {481, QStringLiteral("Immagine non valida")};
}

PrinterError PrinterError::printerFailed() {
    return {482, QStringLiteral("Errore della stampante")};
}

EasyPrint::EasyPrint(QPrinter& printer, Prompts& prompts)
    : m_printer(printer), m_prompts(prompts), m_font(QStringLiteral("Arial"), 10) {
    // Latin text needs no shaping: without it the sheet reads the same (with no ligatures, so
    // its PDF holds plain letters), and measuring a line to clip it costs a fraction.
    m_font.setStyleStrategy(QFont::PreferNoShaping);
    // Millimetres from the sheet's corner: the painter draws from there, and the printable
    // area's corner is measured as the device gives it, in whole dots.
    m_printer.setFullPage(true);
    // Must come before the offsets below, which are worked out from the printable corner it reads.
    readLayout();
    const double dotsPerInch = m_printer.resolution();
    // The corner is rounded to whole dots and turned back into millimetres: 4.2 mm at 600 dots per
    // inch is 99.2 dots, so 99, and the offset becomes -4.191 mm. Being negative, it cancels the
    // corner that onSheet() adds, so callers' coordinates count from the sheet's corner to within
    // a dot.
    const double offsetX = std::round(m_printableCorner.x() * dotsPerInch / kMmPerInch);
    const double offsetY = std::round(m_printableCorner.y() * dotsPerInch / kMmPerInch);
    m_marginOffsetX = static_cast<float>(-offsetX * kMmPerInch / dotsPerInch);
    m_marginOffsetY = static_cast<float>(-offsetY * kMmPerInch / dotsPerInch);
    m_printerX = m_marginOffsetX;
    m_printerY = m_marginOffsetY;
    m_paperSize = paperCode(m_layout.pageSize().id());
}

// A job that was never ended is dropped, not printed.
EasyPrint::~EasyPrint() {
    KillDoc();
}

QString EasyPrint::errorText(const PrinterError& error) {
    return QStringLiteral("Errore nella routine di stampa\nErrore numero: %1\n%2")
        .arg(error.number())
        .arg(error.description());
}

// The spacing is in millimetres, added to the line height by placeLine(). Zero is accepted; a
// negative value means 1.
void EasyPrint::setSpaziaturaLinea(float Spaziatura) {
    m_spaziaturaLinea = Spaziatura < 0 ? 1.0f : Spaziatura;
}

// The size is in points, from 1 to 2160. The check comes first, so a refused size leaves the font
// as it was.
void EasyPrint::setFontSize(int lFontSize) {
    if (lFontSize <= 0 || lFontSize > kLargestFontSize) {
        throw PrinterError::invalidValue();
    }
    m_font.setPointSize(lFontSize);
    fontChanged();
}

int EasyPrint::FontSize() const {
    return static_cast<int>(std::lround(m_font.pointSizeF()));
}

// A name with no font behind it is ignored without an error, and the present font stays.
void EasyPrint::setFontName(const QString& sFontName) {
    if (printerHasFont(sFontName)) {
        m_font.setFamily(sFontName);
        fontChanged();
    }
}

void EasyPrint::setFontBold(bool bFontBold) {
    m_font.setBold(bFontBold);
    fontChanged();
}

void EasyPrint::setFontItalic(bool bFontItalic) {
    m_font.setItalic(bFontItalic);
    fontChanged();
}

void EasyPrint::setFontUnderline(bool bFontUnderline) {
    m_font.setUnderline(bFontUnderline);
    fontChanged();
}

// A value outside 0 to 0xFFFFFF becomes black without an error.
void EasyPrint::setForeColor(qint32 Color) {
    m_foreColor = Color < 0 || Color > 0xFFFFFF ? 0 : Color;
}

void EasyPrint::setPaperSize(qint32 lPapersize) {
    const auto found = std::find_if(kPaperCodes.begin(), kPaperCodes.end(),
                                    [&](const auto& entry) { return entry.first == lPapersize; });
    if (found == kPaperCodes.end()) {
        throw PrinterError::invalidValue();
    }
    if (!m_printer.setPageSize(QPageSize(found->second))) {
        throw PrinterError::printerFailed();
    }
    // The code asked for is kept, not the one paperCode() would give: 10 stays 10, though its
    // paper is the same as that of 9.
    m_paperSize = lPapersize;
    readLayout();
}

void EasyPrint::setCopies(int lCopies) {
    if (lCopies < 1) {
        throw PrinterError::invalidValue();
    }
    m_printer.setCopyCount(lCopies);
}

int EasyPrint::Copies() const {
    return m_printer.copyCount();
}

// Accepts -4 to -1 and any positive number; zero and anything below -4 throw.
void EasyPrint::setPrintQuality(qint32 Quality) {
    if (Quality == 0 || Quality < -4) {
        throw PrinterError::invalidValue();
    }
    m_printQuality = Quality;
}

// 1 is grey and 2 is colour.
void EasyPrint::setColorMode(qint32 Output) {
    if (Output != 1 && Output != 2) {
        throw PrinterError::invalidValue();
    }
    m_printer.setColorMode(Output == 1 ? QPrinter::GrayScale : QPrinter::Color);
}

void EasyPrint::setOrientation(qint32 Orientation) {
    if (Orientation != 1 && Orientation != 2) {
        throw PrinterError::invalidValue();
    }
    if (!m_printer.setPageOrientation(Orientation == 1 ? QPageLayout::Portrait
                                                       : QPageLayout::Landscape)) {
        throw PrinterError::printerFailed();
    }
    // Turning the sheet changes its size and may change its printable corner, so both are read
    // again along with the measures.
    readLayout();
}

void EasyPrint::setDrawStyle(qint32 Style) {
    m_drawStyle = penStyle(Style);
}

// PrintShape() uses this width for its pen; text is recorded with a pen that does not depend on
// it.
void EasyPrint::setDrawWidth(int Width) {
    if (Width < 1 || Width > SHRT_MAX) {
        throw PrinterError::invalidValue();
    }
    m_drawWidth = Width;
}

int EasyPrint::FontCount() const {
    return static_cast<int>(QFontDatabase::families().size());
}

QString EasyPrint::Fonts(int iFont) const {
    const QStringList families = QFontDatabase::families();
    if (iFont < 0 || iFont >= families.size()) {
        throw PrinterError::invalidValue();
    }
    return families.at(iFont);
}

// The offset is negative, so subtracting it twice gives the side margins back. For an A4 sheet
// with 4.2 mm on both sides at 600 dots per inch, 201.6 + 2 x 4.191 is about 209.98 mm. The units
// are changed on a copy, so m_layout keeps its own.
float EasyPrint::PageWidth() const {
    QPageLayout layout = m_layout;
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF unprintable = layout.minimumMargins();
    const double printable = layout.fullRect().width() - unprintable.left() - unprintable.right();
    return static_cast<float>(printable - 2 * static_cast<double>(m_marginOffsetX));
}

// Reckoned like PageWidth(), with the top offset counted twice.
float EasyPrint::PageHeight() const {
    QPageLayout layout = m_layout;
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF unprintable = layout.minimumMargins();
    const double printable = layout.fullRect().height() - unprintable.top() - unprintable.bottom();
    return static_cast<float>(printable - 2 * static_cast<double>(m_marginOffsetY));
}

void EasyPrint::PrintLeft(float XPos, float YPos, QString& Testo, float Rientro, int WidthMax) {
    printText(XPos, YPos, Testo, Rientro, WidthMax, Align::Left);
}

void EasyPrint::PrintRight(float XPos, float YPos, QString& Testo, float Rientro, int WidthMax) {
    printText(XPos, YPos, Testo, Rientro, WidthMax, Align::Right);
}

void EasyPrint::PrintCentre(float XPos, float YPos, QString& Testo, int WidthMax) {
    printText(XPos, YPos, Testo, 0, WidthMax, Align::Centre);
}

// A negative XPos or YPos means the current position. An error is reported here and goes no
// further; steps recorded before it stay on the page.
void EasyPrint::printText(float XPos, float YPos, QString& Testo, float Rientro, int WidthMax,
                          Align align) {
    try {
        const qsizetype lines = printtext::carriageReturns(Testo);
        if (lines == 0) {
            // Clipped in place: the caller's text becomes what is printed of it.
            placeLine(Testo, XPos, YPos, Rientro, WidthMax, align, 0, true);
            return;
        }
        // Two carriage returns make three lines, k from 0 to 2. The lines are copies, so here the
        // caller's text is not changed by clipping.
        for (qsizetype k = 0; k <= lines; ++k) {
            QString line = printtext::line(Testo, k);
            placeLine(line, XPos, YPos, Rientro, WidthMax, align, k, false);
        }
    } catch (const PrinterError& error) {
        report(error);
    } catch (const std::bad_alloc&) {
        report(PrinterError(7, QStringLiteral("Memoria esaurita")));
    }
}

void EasyPrint::placeLine(QString& line, float XPos, float YPos, float Rientro, int WidthMax,
                          Align align, qsizetype k, bool singlePiece) {
    // The indent applies to the first line alone.
    const float indent = k == 0 ? Rientro : 0.0f;
    if (align == Align::Left) {
        if (XPos >= 0) {
            setCurrentX(XPos + indent);
        }
        if (singlePiece && YPos >= 0) {
            setCurrentY(YPos);
        }
        line = clipped(line, WidthMax, align);
    } else {
        if (singlePiece && YPos >= 0) {
            setCurrentY(YPos);
        }
        // Clipping must come before placing here, because where the line starts depends on the
        // width of what is left of it.
        line = clipped(line, WidthMax, align);
        if (XPos >= 0) {
            const float width = TextWidth(line);
            // With XPos 100 and a width of 30, a right-aligned line indented by 5 starts at 65 and
            // a centred one at 85.
            setCurrentX(align == Align::Right ? XPos - indent - width : XPos - width / 2);
        }
    }
    if (!singlePiece && YPos >= 0) {
        // Reckoned from YPos and not from the line before: with YPos 50, a height of 4 and a
        // spacing of 1, the lines start at 50, 55 and 60.
        setCurrentY(YPos + static_cast<float>(k) * (TextHeight(line) + m_spaziaturaLinea));
    }
    printPiece(line);
}

// WidthMax is in millimetres, and zero or less means no limit. Right-aligned text loses its start,
// other text its end.
QString EasyPrint::clipped(const QString& text, int WidthMax, Align align) const {
    if (WidthMax <= 0) {
        return text;
    }
    const float widest = static_cast<float>(WidthMax);
    if (surelyFits(text, widest)) {
        return text;
    }
    // The characters' own widths, added up, tell about how much of the text fits (the text as
    // a whole differs from their sum only by its kerning), and the search starts there: two or
    // three measures instead of one for each halving.
    const QFontMetricsF& fm = metrics();
    // The limit is turned into printer dots because the characters' advances are in dots.
    const double widestDots = static_cast<double>(widest) * m_dotsPerMm;
    double sum = 0;
    qsizetype guess = 0;
    for (qsizetype k = 0; k < text.size() && sum <= widestDots; ++k, ++guess) {
        const QChar c = text.at(align == Align::Right ? text.size() - 1 - k : k);
        const char16_t code = c.unicode();
        if (code < m_latinAdvance.size()) {
            // The width of a character in the table is measured once and reused until
            // fontChanged() clears the flags.
            if (!m_advanceKnown[code]) {
                m_advanceKnown[code] = true;
                m_latinAdvance[code] = fm.horizontalAdvance(c);
            }
            sum += m_latinAdvance[code];
        } else {
            sum += fm.horizontalAdvance(c);
        }
    }
    // The loop also counts the character that passed the limit, hence the minus one: with widths
    // of 10 and a limit of 35 the sum stops at 40 after four characters, and the search starts
    // from 3. Whether a piece fits is decided by TextWidth(), not by the sum.
    return printtext::clip(
        text, align == Align::Right ? printtext::ClipFrom::Start : printtext::ClipFrom::End,
        [&](const QString& piece) { return TextWidth(piece) <= widest; }, guess - 1);
}

// The current position is the top of the line, while text is drawn from its baseline, so the
// ascent is added.
void EasyPrint::printPiece(const QString& text) {
    const QFontMetricsF& fm = metrics();
    const float ascent = static_cast<float>(fm.ascent() / m_dotsPerMm);
    const float height = static_cast<float>(fm.height() / m_dotsPerMm);
    const auto printOne = [&](const QString& line) {
        // Comes before anything is recorded, so that a position out of range throws without
        // leaving half a line's steps behind.
        const QPointF baseline = onSheet(m_printerX, m_printerY + ascent);
        // Makes sure a page exists, which useFont() relies on. The reference stays good because
        // useFont() and usePen() add steps here, not pages.
        SheetPage& page = outputPage();
        if (!line.isEmpty()) {
            useFont();
            usePen(QPen(colourOf(m_foreColor)));
            page.steps.push_back(TextStep{baseline, line});
        }
        // After a line the position is the left edge of the printable area, one font height lower.
        // An empty line adds no step but still moves down.
        m_printerX = 0;
        m_printerY += height;
    };
    if (!breaksLines(text)) {
        printOne(text);
        return;
    }
    for (const QString& line : printtext::printerLines(text)) {
        printOne(line);
    }
}

// Rounded is also a result: a radius above half the shorter side is cut to that half and handed
// back, so a 40 by 10 shape asked for 8 gets 5. Zero or less draws a plain box. Afterwards the
// current position is the corner opposite the start.
void EasyPrint::PrintShape(float StartX, float StartY, float ObjWidth, float ObjHeight,
                           float& Rounded) {
    try {
        usePen(QPen(colourOf(m_foreColor), m_drawWidth, m_drawStyle, Qt::RoundCap, Qt::RoundJoin));
        const float x0 = StartX;
        const float y0 = StartY;
        const float w = ObjWidth;
        const float h = ObjHeight;
        if (Rounded > 0) {
            float r = Rounded;
            const float half = std::min(w, h) / 2;
            if (r > half) {
                r = half;
                Rounded = r;
            }
            // Clockwise from the top edge, each piece starting where the last one ended.
            drawLine({x0 + r, y0}, {x0 + w - r, y0});
            // Qt counts angles anticlockwise from three o'clock, so the quarter from 0 is the top
            // right, 270 the bottom right, 180 the bottom left and 90 the top left.
            drawQuarter({x0 + w - r, y0 + r}, r, 0);
            drawLine({x0 + w, y0 + r}, {x0 + w, y0 + h - r});
            drawQuarter({x0 + w - r, y0 + h - r}, r, 270);
            drawLine({x0 + w - r, y0 + h}, {x0 + r, y0 + h});
            drawQuarter({x0 + r, y0 + h - r}, r, 180);
            drawLine({x0, y0 + h - r}, {x0, y0 + r});
            drawQuarter({x0 + r, y0 + r}, r, 90);
        } else {
            const QPointF corner = onSheetFromObject(x0, y0);
            const QPointF far =
                onSheetFromObject(static_cast<double>(x0) + w, static_cast<double>(y0) + h);
            outputPage().steps.push_back(BoxStep{QRectF(corner, far)});
        }
        setCurrentX(StartX + ObjWidth);
        setCurrentY(StartY + ObjHeight);
    } catch (const PrinterError& error) {
        report(error);
    } catch (const std::bad_alloc&) {
        report(PrinterError(7, QStringLiteral("Memoria esaurita")));
    }
}

void EasyPrint::drawLine(QPointF from, QPointF to) {
    const QLineF line(onSheetFromObject(from.x(), from.y()), onSheetFromObject(to.x(), to.y()));
    outputPage().steps.push_back(SegmentStep{line});
}

// The rectangle encloses the whole circle, and Qt takes arc angles in sixteenths of a degree: 270
// becomes 4320 and a quarter turn 1440.
void EasyPrint::drawQuarter(QPointF centre, float radius, int startDegrees) {
    const QPointF topLeft = onSheetFromObject(centre.x() - radius, centre.y() - radius);
    const QPointF bottomRight = onSheetFromObject(centre.x() + radius, centre.y() + radius);
    outputPage().steps.push_back(ArcStep{QRectF(topLeft, bottomRight), startDegrees * 16, 90 * 16});
}

// Height comes before Width here, the other way round from PrintShape(). The current position is
// not moved.
void EasyPrint::PrintPicture(float StartX, float StartY, const SvgPicture& objPicture, float Height,
                             float Width) {
    try {
        QFile file(objPicture.file());
        // A file that cannot be opened gives empty bytes, which the renderer refuses, so it ends
        // as an invalid picture.
        QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const QSvgRenderer renderer(svg);
        if (!renderer.isValid()) {
            throw PrinterError::invalidPicture();
        }
        const double mmPerDot = kMmPerInch / kPictureDotsPerInch;
        // The natural size at 96 dots per inch: 192 dots are 50.8 mm. A single given side replaces
        // that side alone, and the other keeps its natural length, so the proportions may change.
        double w = renderer.defaultSize().width() * mmPerDot;
        double h = renderer.defaultSize().height() * mmPerDot;
        if (Width > 0 && Height > 0) {
            w = Width;
            h = Height;
        } else if (Width > 0 && Height == 0) {
            w = Width;
        } else if (Width == 0 && Height > 0) {
            h = Height;
        }
        const QPointF corner = onSheetFromObject(StartX, StartY);
        const QPointF far = onSheetFromObject(StartX + w, StartY + h);
        // The step keeps the picture's bytes, so painting does not need the file again. They are
        // moved away last, once the size has been read.
        outputPage().steps.push_back(PictureStep{QRectF(corner, far), std::move(svg)});
    } catch (const PrinterError& error) {
        report(error);
    } catch (const std::bad_alloc&) {
        report(PrinterError(7, QStringLiteral("Memoria esaurita")));
    }
}

// The width is in millimetres; for a text with line breaks it is that of its widest line.
float EasyPrint::TextWidth(const QString& sText) const {
    // A text is often measured twice in a row: clipped, then placed.
    if (m_lastMeasured && m_lastMeasured->first == sText) {
        return m_lastMeasured->second;
    }
    const QFontMetricsF& fm = metrics();
    qreal widest = 0;
    if (!breaksLines(sText)) {
        widest = fm.horizontalAdvance(sText);
    } else {
        for (const QString& line : printtext::printerLines(sText)) {
            widest = std::max(widest, fm.horizontalAdvance(line));
        }
    }
    const float width = static_cast<float>(widest / m_dotsPerMm);
    m_lastMeasured.emplace(sText, width);
    return width;
}

// The cheap test goes first, and the text is measured only when that cannot tell.
bool EasyPrint::fits(const QString& text, float widest) const {
    return surelyFits(text, widest) || TextWidth(text) <= widest;
}

// True is certain, while false means only that the text must be measured.
bool EasyPrint::surelyFits(const QString& text, float widest) const {
    // No character of the font is wider than its widest one; a character it lacks comes from
    // another font, so the bound holds only for text the font has.
    const QFontMetricsF& fm = metrics();
    // If the widest character takes 4 mm, ten characters surely fit in 45 mm; twelve might need
    // 48, so the answer is false even if they are narrow.
    if (static_cast<double>(text.size()) * fm.maxWidth() / m_dotsPerMm > widest) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [&](QChar c) {
        const char16_t code = c.unicode();
        if (code >= m_latinInFont.size()) {
            return fm.inFont(c);
        }
        if (!m_latinKnown[code]) {
            m_latinKnown[code] = true;
            m_latinInFont[code] = fm.inFont(c);
        }
        return bool(m_latinInFont[code]);
    });
}

void EasyPrint::fontChanged(bool deviceChanged) {
    // The measures stay while they are of this font on this device: the sheet sets its body
    // font again on every page and before every slice of its scan for cuts.
    if (!deviceChanged && m_measuredFont && *m_measuredFont == m_font) {
        return;
    }
    m_measuredFont = m_font;
    m_metrics.reset();
    m_lastMeasured.reset();
    // Clearing the flags is enough: a stored width or answer is not read again before its flag is
    // set anew.
    m_latinKnown.reset();
    m_advanceKnown.reset();
}

// The spacing between lines is not included, and an empty text counts as one line.
float EasyPrint::TextHeight(const QString& sText) const {
    const qsizetype lines = breaksLines(sText) ? printtext::printerLines(sText).size() : 1;
    return static_cast<float>(static_cast<double>(lines) * metrics().height() / m_dotsPerMm);
}

void EasyPrint::NewPage() {
    // Gives a page on which nothing was printed its place and its layout, so that it comes out as
    // a blank sheet.
    outputPage();
    m_pages.push_back({});
    // Forgetting the last font and pen makes the new page record its own, so that it can be
    // painted without the pages before it.
    m_stepFont.reset();
    m_stepPen.reset();
    ++m_page;
    m_printerX = 0;
    m_printerY = 0;
}

void EasyPrint::EndDoc() {
    // The pages stay in memory for takePages(), which from now on hands over the last one too.
    if (m_keepPages) {
        m_ended = true;
        return;
    }
    // Nothing was recorded or painted, so no job is started.
    if (m_pages.empty() && !m_painter) {
        clearJob();
        return;
    }
    try {
        paintPages(m_pages.size());
    } catch (const PrinterError&) {
        clearJob();
        throw;
    }
    clearJob();
    const bool ended = m_painter->end();
    // The painter is let go before the result is looked at, so a failed end does not leave it
    // behind for the next job.
    m_painter.reset();
    m_paintedLayout.reset();
    if (!ended) {
        throw PrinterError::printerFailed();
    }
}

// The device is not owned and must last until the job has ended or been dropped. Set it before the
// first page is painted, as a painter already begun stays on its device. Measures and positions
// still follow the printer's resolution, so the device needs the same one.
void EasyPrint::setOutput(QPagedPaintDevice& device) {
    m_output = &device;
}

// The last page may still receive steps, so it is held back.
void EasyPrint::paintFinishedPages() {
    if (m_pages.size() > 1) {
        paintPages(m_pages.size() - 1);
    }
}

void EasyPrint::paintPages(std::size_t count) {
    QPagedPaintDevice& device = m_output ? *m_output : static_cast<QPagedPaintDevice&>(m_printer);
    for (std::size_t index = 0; index < count; ++index) {
        SheetPage& page = m_pages[index];
        // A page that nothing was put on has no layout yet and takes the present one.
        if (!page.layout) {
            page.layout = m_layout;
        }
        // The painter draws from the sheet's corner on every device, as it does on the printer.
        page.layout->setMode(QPageLayout::FullPageMode);
        if (!m_painter) {
            // The layout is set before begin(), and for later pages before newPage(), because Qt
            // applies it to the page that is about to start.
            device.setPageLayout(*page.layout);
            m_painter = std::make_unique<QPainter>();
            if (!m_painter->begin(&device)) {
                m_painter.reset();
                throw PrinterError::printerFailed();
            }
            m_painter->setRenderHint(QPainter::Antialiasing);
        } else {
            if (!(*page.layout == *m_paintedLayout)) {
                device.setPageLayout(*page.layout);
            }
            if (!device.newPage()) {
                m_painter->end();
                m_painter.reset();
                throw PrinterError::printerFailed();
            }
        }
        m_paintedLayout = page.layout;
        paintSteps(*m_painter, page, false);
        ++m_pagesPainted;
    }
    // The painted pages go together at the end, since erasing them inside the loop would shift the
    // indexes.
    m_pages.erase(m_pages.begin(), m_pages.begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<EasyPrint::SheetPage> EasyPrint::takePages() {
    // Of three pages, two are handed over while the job is being written and all three once it has
    // ended.
    const std::size_t count = m_ended ? m_pages.size() : m_pages.empty() ? 0 : m_pages.size() - 1;
    std::vector<SheetPage> taken(
        std::make_move_iterator(m_pages.begin()),
        std::make_move_iterator(m_pages.begin() + static_cast<std::ptrdiff_t>(count)));
    m_pages.erase(m_pages.begin(), m_pages.begin() + static_cast<std::ptrdiff_t>(count));
    return taken;
}

void EasyPrint::paintPage(QPainter& painter, const SheetPage& page) const {
    paintSteps(painter, page, true);
}

// Replays the steps in the order they were recorded, since a font or pen holds for what follows
// it. Positions become dots of the printer: 25.4 mm at 600 dots per inch are 600 dots.
void EasyPrint::paintSteps(QPainter& painter, const SheetPage& page, bool fontsInDots) const {
    const double dots = m_printer.resolution() / kMmPerInch;
    const auto scaled = [dots](const QPointF& mm) { return mm * dots; };
    const auto scaledRect = [&](const QRectF& mm) {
        return QRectF(scaled(mm.topLeft()), scaled(mm.bottomRight()));
    };
    for (const Step& step : page.steps) {
        if (const auto* text = std::get_if<TextStep>(&step)) {
            painter.drawText(scaled(text->baseline), text->text);
        } else if (const auto* font = std::get_if<FontStep>(&step)) {
            // A size in points would follow the resolution of the painter's own device, so it is
            // fixed in the printer's dots: 10 points at 600 dots per inch are 83.
            if (fontsInDots && font->font.pointSizeF() > 0) {
                QFont sized = font->font;
                sized.setPixelSize(static_cast<int>(
                    std::lround(sized.pointSizeF() * m_printer.resolution() / 72)));
                painter.setFont(sized);
            } else {
                painter.setFont(font->font);
            }
        } else if (const auto* pen = std::get_if<PenStep>(&step)) {
            painter.setPen(pen->pen);
        } else if (const auto* segment = std::get_if<SegmentStep>(&step)) {
            painter.drawLine(QLineF(scaled(segment->line.p1()), scaled(segment->line.p2())));
        } else if (const auto* arc = std::get_if<ArcStep>(&step)) {
            painter.drawArc(scaledRect(arc->circle), arc->startAngle, arc->spanAngle);
        } else if (const auto* box = std::get_if<BoxStep>(&step)) {
            painter.drawRect(scaledRect(box->box));
        } else if (const auto* picture = std::get_if<PictureStep>(&step)) {
            QSvgRenderer(picture->svg).render(&painter, scaledRect(picture->place));
        }
    }
}

void EasyPrint::KillDoc() {
    clearJob();
    if (m_painter) {
        // What was painted onto the output is the caller's to throw away; a printer of its
        // own is told to drop the job.
        if (!m_output) {
            // Must come before end(), which would complete the job.
            m_printer.abort();
        }
        m_painter->end();
        m_painter.reset();
        m_paintedLayout.reset();
    }
}

// Also puts the position at the corner of the printable area and the page number back to 1.
void EasyPrint::clearJob() {
    m_pages.clear();
    m_stepFont.reset();
    m_stepPen.reset();
    m_page = 1;
    m_printerX = 0;
    m_printerY = 0;
}

void EasyPrint::report(const PrinterError& error) {
    m_prompts.message(errorText(error), errorTitle(), Prompts::Icon::Critical,
                      Prompts::Buttons::Ok);
}

// Turns a position counted from the printable corner into one counted from the sheet's corner, in
// millimetres.
QPointF EasyPrint::onSheet(double printerX, double printerY) const {
    const double x = printerX + m_printableCorner.x();
    const double y = printerY + m_printableCorner.y();
    // The printer addresses its dots with 32-bit numbers.
    const double limit = static_cast<double>(INT_MAX) / m_dotsPerMm;
    // The comparisons are negated so that a NaN, which compares false, is refused too. At 600 dots
    // per inch the limit is about 90.9 million mm.
    if (!(std::abs(x) <= limit) || !(std::abs(y) <= limit)) {
        throw PrinterError::overflow();
    }
    return {x, y};
}

QPointF EasyPrint::onSheetFromObject(double x, double y) const {
    return onSheet(x + static_cast<double>(m_marginOffsetX),
                   y + static_cast<double>(m_marginOffsetY));
}

// The first page is made when something is first put on it. A page takes its layout here once, so
// a later change of paper or orientation applies to pages not yet begun.
EasyPrint::SheetPage& EasyPrint::outputPage() {
    if (m_pages.empty()) {
        m_pages.push_back({});
    }
    SheetPage& page = m_pages.back();
    if (!page.layout) {
        page.layout = m_layout;
    }
    return page;
}

// Needs a page to exist already, unlike usePen(), which makes one.
void EasyPrint::useFont() {
    if (!m_stepFont || !(*m_stepFont == m_font)) {
        m_pages.back().steps.push_back(FontStep{m_font});
        m_stepFont = m_font;
    }
}

void EasyPrint::usePen(const QPen& pen) {
    if (!m_stepPen || !(*m_stepPen == pen)) {
        outputPage().steps.push_back(PenStep{pen});
        m_stepPen = pen;
    }
}

void EasyPrint::readLayout() {
    m_layout = m_printer.pageLayout();
    QPageLayout layout = m_layout;
    layout.setUnits(QPageLayout::Millimeter);
    m_printableCorner = {layout.minimumMargins().left(), layout.minimumMargins().top()};
    m_dotsPerMm = m_printer.resolution() / kMmPerInch;
    // The measures belong to the printer as well as the font, so they are dropped even though the
    // font is the same.
    fontChanged(true);
}

// Built on first use after a change. The metrics are taken on the printer, so they are in its
// dots, and callers divide by m_dotsPerMm to get millimetres.
const QFontMetricsF& EasyPrint::metrics() const {
    if (!m_metrics) {
        m_metrics.emplace(m_font, &m_printer);
    }
    return *m_metrics;
}

} // namespace editor
