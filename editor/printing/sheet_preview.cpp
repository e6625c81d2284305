#include "editor/printing/sheet_preview.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace editor {

namespace {

constexpr int kMargin = 12; // px around and between the pages
// How long one slice may keep the window from its events, as a printout's slice.
constexpr qint64 kSliceMs = 15;
constexpr long long kQuestionsAtATime = 8;
constexpr double kTallest = 16e6; // px, below QWIDGETSIZE_MAX

} // namespace

SheetPreview::SheetPreview(QPrinter& printer, Prompts& prompts, const QuizSheet& sheet,
                           QWidget* parent)
    : QWidget(parent), m_sheet(sheet), m_sheetPrinter(printer, prompts),
      m_printout(m_sheetPrinter, m_sheet) {
    m_sheetPrinter.keepPages();
    m_paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    m_dotsPerMm = printer.resolution() / 25.4;
    m_total = printoutPages(m_sheetPrinter, m_sheet);
    setAttribute(Qt::WA_OpaquePaintEvent);
    layoutTick = new QTimer(this);
    layoutTick->setInterval(0);
    connect(layoutTick, &QTimer::timeout, this, &SheetPreview::layOutSome);
    layoutTick->start();
}

SheetPreview::~SheetPreview() = default;

bool SheetPreview::laidOut() const {
    return m_printout.done();
}

void SheetPreview::layOutSome() {
    QElapsedTimer slice;
    slice.start();
    bool done = false;
    do {
        done = m_printout.printSome(kQuestionsAtATime);
    } while (!done && slice.elapsed() < kSliceMs);
    auto finished = m_sheetPrinter.takePages();
    const bool grew = !finished.empty();
    m_pages.insert(m_pages.end(), std::make_move_iterator(finished.begin()),
                   std::make_move_iterator(finished.end()));
    if (done) {
        layoutTick->stop();
    }
    if (grew) {
        fitHeight();
        update();
    }
    Q_EMIT progressed(pagesLaidOut(), m_total);
    if (done && !m_printout.error().isEmpty()) {
        Q_EMIT failed(m_printout.error());
    }
}

double SheetPreview::pixelsPerMm(int wide) const {
    const double fitWidth = std::max(100, wide - 2 * kMargin) / m_paper.width();
    // No widget is taller than QWIDGETSIZE_MAX, past which the scroll area would hold none of
    // it: a long sheet's pages are drawn smaller, so that the last one can still be reached.
    const double perPage = (kTallest - kMargin) / static_cast<double>(std::max(1LL, m_total));
    const double fitAll = std::max(0.05, (perPage - kMargin) / m_paper.height());
    return std::min(fitWidth, fitAll);
}

double SheetPreview::pageStep(int wide) const {
    return m_paper.height() * pixelsPerMm(wide) + kMargin;
}

void SheetPreview::fitHeight() {
    const double height = kMargin + static_cast<double>(m_pages.size()) * pageStep();
    setMinimumHeight(static_cast<int>(std::min(std::ceil(height), double(QWIDGETSIZE_MAX))));
}

void SheetPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitHeight();
    // Drawn larger or smaller, the page at the top of the view stays there. The scroll area
    // sets its range once this widget has its new size, so the place is taken after.
    auto* area =
        parentWidget() ? qobject_cast<QScrollArea*>(parentWidget()->parentWidget()) : nullptr;
    const int was = event->oldSize().width();
    if (area == nullptr || was <= 0 || was == width()) {
        return;
    }
    if (m_pageAtTop) {
        return; // resized again before the place was taken: the page is the one first seen
    }
    m_pageAtTop = (area->verticalScrollBar()->value() - kMargin) / pageStep(was);
    QTimer::singleShot(0, this, [this, area] {
        area->verticalScrollBar()->setValue(
            static_cast<int>(std::lround(kMargin + *m_pageAtTop * pageStep())));
        m_pageAtTop.reset();
    });
}

void SheetPreview::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const double scale = pixelsPerMm();
    const double step = pageStep();
    const QSizeF page(m_paper.width() * scale, m_paper.height() * scale);
    const double left = std::max(double(kMargin), (width() - page.width()) / 2);
    // Only the pages the exposed rectangle meets.
    const auto first =
        static_cast<std::size_t>(std::max(0.0, (event->rect().top() - kMargin) / step));
    const auto last = static_cast<std::size_t>(std::max(0.0, event->rect().bottom() / step));
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t index = first; index <= last && index < m_pages.size(); ++index) {
        const QRectF sheet(QPointF(left, kMargin + static_cast<double>(index) * step), page);
        painter.fillRect(sheet, Qt::white);
        painter.save();
        painter.setClipRect(sheet);
        painter.translate(sheet.topLeft());
        painter.scale(scale / m_dotsPerMm, scale / m_dotsPerMm);
        painter.setPen(Qt::black);
        m_sheetPrinter.paintPage(painter, m_pages[index]);
        painter.restore();
    }
}

} // namespace editor
