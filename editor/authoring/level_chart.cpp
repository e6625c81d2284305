/*
 * Draws a bar chart of question counts for levels 1 to 15 and turns a click on a row into a level
 * number. The owner hands in counts and the highlighted level through setters, which only store
 * them and schedule a repaint. Painting and hit testing both take their geometry from rows(), so a
 * click lands on the row that was drawn there. A click changes nothing in the chart itself: it
 * emits a signal, and the highlight moves only when setShownLevel() is called.
 */
#include "editor/authoring/level_chart.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>

namespace editor {

namespace {

const QColor kNight(8, 10, 40);
const QColor kRim(217, 169, 58);
const QColor kGold(255, 204, 51);
const QColor kRed(230, 40, 40);
const QColor kDim(110, 115, 160);

// The top of the picture lies above the window's edge; the chart starts below it.
constexpr int kHiddenTop = 8;

// Below 100000 the count is written in full; from there on it is cut, not rounded, to thousands,
// so 99999 stays "99999" and 123999 becomes "123k".
QString shortCount(std::size_t count) {
    if (count < 100000) {
        return QString::number(count);
    }
    return QString::number(count / 1000) + QLatin1Char('k');
}

} // namespace

LevelChart::LevelChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    setAccessibleName(QStringLiteral("Domande per livello"));
}

QString LevelChart::describe(const Counts& counts) {
    QStringList lines;
    for (std::size_t level = 1; level <= counts.size(); ++level) {
        const std::size_t n = counts[level - 1];
        lines << QStringLiteral("Livello %1: %2 %3")
                     .arg(level)
                     .arg(n)
                     .arg(n == 1 ? QStringLiteral("domanda") : QStringLiteral("domande"));
    }
    return lines.join(QStringLiteral("; "));
}

void LevelChart::setCounts(const std::optional<Counts>& counts) {
    m_counts = counts;
    const QString text = counts ? describe(*counts) : QStringLiteral("Nessuna lista aperta");
    setAccessibleDescription(text);
    // The tooltip carries the same text as the accessible description, but with one level to a
    // line.
    setToolTip(counts ? describe(*counts).replace(QStringLiteral("; "), QStringLiteral("\n"))
                      : text);
    update();
}

LevelChart::Rows LevelChart::rows() const {
    const QRectF area = QRectF(rect()).adjusted(2, kHiddenTop + 2, -2, -2);
    // The 3, 14 and 4 are the title's offset, its height and the gap below it; paintEvent() places
    // the title with the same 3 and 14, so change them together. A widget 187 high gives top 31
    // and rows of (185 - 4 - 31) / 15 = 10.
    const qreal top = area.top() + 3 + 14 + 4;
    return {area, top, (area.bottom() - 4 - top) / 15.0};
}

int LevelChart::levelAt(qreal y) const {
    const Rows r = rows();
    // In a widget too short for its rows the height is zero or negative; every y then fails one of
    // these two bounds, so the division below is never reached.
    if (!m_counts || y < r.top || y >= r.top + 15 * r.height) {
        return 0;
    }
    // Rows count downwards from level 15: with top 31 and height 10, y = 75 is 4 whole rows down,
    // which is level 11.
    return 15 - static_cast<int>((y - r.top) / r.height);
}

void LevelChart::setShownLevel(int level) {
    m_shownLevel = level;
    update();
}

void LevelChart::mousePressEvent(QMouseEvent* event) {
    // Level 0, meaning the title, the margins or no counts, tests false and emits nothing.
    if (const int level = levelAt(event->position().y())) {
        Q_EMIT levelClicked(level);
    }
}

void LevelChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rows().area;
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, QColor(24, 30, 96));
    sky.setColorAt(1, kNight);
    QPainterPath frame;
    frame.addRoundedRect(area, 6, 6);
    painter.fillPath(frame, sky);
    painter.setPen(QPen(kRim, 1.5));
    painter.drawPath(frame);

    QFont font = this->font();
    font.setFamily(QStringLiteral("Verdana"));
    font.setPointSizeF(6.5);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRectF title(area.left(), area.top() + 3, area.width(), 14);
    painter.drawText(title, Qt::AlignCenter,
                     m_shownLevel ? QStringLiteral("Solo livello %1").arg(m_shownLevel)
                                  : QStringLiteral("Domande per livello"));

    const qreal top = rows().top;
    const qreal rowHeight = rows().height;
    const qreal numberRight = area.left() + 18;
    const qreal barLeft = numberRight + 4;
    font.setBold(false);
    // Room for the longest count the chart shows, however many digits it has.
    qreal countWidth = 30;
    if (m_counts) {
        // Measured with the non-bold font the counts are drawn in, not the bold one the painter
        // still holds for the title.
        const QFontMetricsF metrics(font);
        for (const std::size_t n : *m_counts) {
            countWidth = std::max(countWidth, metrics.horizontalAdvance(shortCount(n)) + 2);
        }
    }
    const qreal barRight = area.right() - countWidth - 4;
    // Starts at 1 so that a list with no questions does not divide by zero when bars are scaled.
    std::size_t most = 1;
    if (m_counts) {
        most = std::max<std::size_t>(1, *std::max_element(m_counts->begin(), m_counts->end()));
    }
    font.setBold(false);
    painter.setFont(font);
    for (int level = 15; level >= 1; --level) {
        const qreal y = top + (15 - level) * rowHeight;
        const std::size_t n = m_counts ? (*m_counts)[static_cast<std::size_t>(level - 1)] : 0;
        const bool missing = m_counts && n == 0;
        const QColor ink = !m_counts ? kDim : missing ? kRed : kGold;
        painter.setPen(ink);
        painter.drawText(QRectF(area.left(), y, numberRight - area.left(), rowHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(level));
        const QRectF slot(barLeft, y + rowHeight * 0.22, barRight - barLeft, rowHeight * 0.56);
        if (level == m_shownLevel) { // the level the list box shows alone
            painter.setPen(QPen(kRim, 1));
            // The brush left by the row above would otherwise fill this outline and cover the
            // level number just drawn.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(area.left() + 1, y, area.width() - 2, rowHeight));
        }
        if (missing) {
            painter.setPen(QPen(kRed, 1));
            painter.setBrush(QColor(230, 40, 40, 60));
            painter.drawRoundedRect(slot, 2, 2);
        } else if (m_counts) {
            QRectF bar = slot;
            // Bars scale to the fullest level, with at least 2 pixels: 1 question against 400 in a
            // 100 pixel slot would be 0.25 wide and vanish.
            bar.setWidth(
                std::max(2.0, slot.width() * static_cast<qreal>(n) / static_cast<qreal>(most)));
            QLinearGradient shine(bar.topLeft(), bar.bottomLeft());
            shine.setColorAt(0, QColor(255, 232, 140));
            shine.setColorAt(1, QColor(214, 150, 20));
            painter.setPen(Qt::NoPen);
            painter.setBrush(shine);
            painter.drawRoundedRect(bar, 2, 2);
        }
        if (m_counts) {
            painter.setPen(missing ? kRed : QColor(Qt::white));
            painter.drawText(QRectF(barRight + 2, y, countWidth, rowHeight),
                             Qt::AlignRight | Qt::AlignVCenter, shortCount(n));
        }
    }
}

} // namespace editor
