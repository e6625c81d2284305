#include "platform/ui/fitted_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr qreal kStep = 0.25; // points

// Where the sentence after the one running at `from` starts: past a full stop, question or
// exclamation mark and the blanks after it. The length of the text when there is none.
qsizetype nextSentence(const QString& text, qsizetype from) {
    for (qsizetype i = from; i + 1 < text.size(); ++i) {
        if (text[i] != u'.' && text[i] != u'?' && text[i] != u'!') {
            continue;
        }
        qsizetype next = i + 1;
        while (next < text.size() && text[next].isSpace()) {
            ++next;
        }
        if (next > i + 1 && next < text.size()) {
            return next;
        }
    }
    return text.size();
}

// The lines of `text` word-wrapped at `width`, blanks at their ends dropped; with `sentences`,
// each sentence starts a line.
QStringList wrappedLines(const QString& text, const QFont& font, qreal width, bool sentences) {
    QStringList lines;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = sentences ? nextSentence(text, start) : text.size();
        QTextLayout layout(text.mid(start, end - start), font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << layout.text().mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        start = end;
    }
    return lines;
}

bool linesFit(const QStringList& lines, const QFontMetricsF& metrics, QSizeF box) {
    if (static_cast<qreal>(lines.size()) * metrics.lineSpacing() > box.height()) {
        return false;
    }
    for (const QString& line : lines) {
        if (metrics.horizontalAdvance(line) > box.width()) {
            return false;
        }
    }
    return true;
}

} // namespace

FittedLabel::FittedLabel(QWidget* parent) : QLabel(parent) {}

void FittedLabel::setMinimumPointSize(qreal points) {
    m_minimumPoints = points;
    m_fitValid = false;
    update();
}

void FittedLabel::setSentencesOnOwnLines(bool on) {
    m_sentences = on;
    m_fitValid = false;
    update();
}

QStringList FittedLabel::drawnLines() const {
    return fit().lines;
}

QFont FittedLabel::drawnFont() const {
    return fit().drawn;
}

const FittedLabel::Fit& FittedLabel::fit() const {
    const QSize box = contentsRect().size();
    if (m_fitValid && m_fit.text == text() && m_fit.font == font() && m_fit.size == box &&
        m_fit.wrap == wordWrap()) {
        return m_fit;
    }
    m_fit = {text(), font(), box, wordWrap(), {}, font()};
    m_fitValid = true;
    const auto layOut = [&](const QFont& font) {
        return m_fit.wrap ? wrappedLines(QString(text()).replace(u'\n', QChar::LineSeparator), font,
                                         box.width(), m_sentences)
                          : text().split(u'\n');
    };
    // The largest size that holds the text, from the label's own size down to the floor.
    const qreal largest = font().pointSizeF();
    const qreal floor = std::min(largest, m_minimumPoints > 0 ? m_minimumPoints : largest);
    QFont trial = font();
    for (qreal points = largest;; points -= kStep) {
        trial.setPointSizeF(std::max(points, floor));
        const QStringList lines = layOut(trial);
        if (linesFit(lines, QFontMetricsF(trial), box) || points - kStep < floor - 1e-9) {
            m_fit.lines = lines;
            m_fit.drawn = trial;
            break;
        }
    }
    const QFontMetricsF metrics(m_fit.drawn);
    if (linesFit(m_fit.lines, metrics, box)) {
        return m_fit;
    }
    // Too much even at the floor: the lines that fit, the last of them cut short so that the
    // ellipsis shows there is more.
    const auto lineCount = std::max<qsizetype>(
        1, static_cast<qsizetype>(std::floor(box.height() / metrics.lineSpacing())));
    if (m_fit.lines.size() > lineCount) {
        QStringList kept = m_fit.lines.mid(0, lineCount - 1);
        QStringList rest = m_fit.lines.mid(lineCount - 1);
        kept << rest.join(u' ');
        m_fit.lines = kept;
    }
    for (QString& line : m_fit.lines) {
        line = metrics.elidedText(line, Qt::ElideRight, box.width());
    }
    return m_fit;
}

void FittedLabel::paintEvent(QPaintEvent*) {
    if (text().isEmpty()) {
        return; // nothing to draw, and no font to load for it
    }
    const Fit& drawn = fit();
    QPainter painter(this);
    painter.setFont(drawn.drawn);
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, contentsRect(),
                          int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          option.palette, isEnabled(), drawn.lines.join(u'\n'), foregroundRole());
}
