#include "platform/svg_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

SvgPicture::SvgPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void SvgPicture::setFile(const QString& path) {
    m_file = path;
    m_cache = QPixmap();
    update();
}

void SvgPicture::paintEvent(QPaintEvent*) {
    if (m_file.isEmpty()) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_cache.size() != pixels) {
        QSvgRenderer renderer(m_file);
        if (!renderer.isValid()) {
            return;
        }
        m_cache = QPixmap(pixels);
        m_cache.fill(Qt::transparent);
        QPainter painter(&m_cache);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        m_cache.setDevicePixelRatio(ratio);
    }
    QPainter(this).drawPixmap(0, 0, m_cache);
}

void SvgPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

FilledShape::FilledShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FilledShape::setColours(const QColor& fill, const QColor& border) {
    m_fill = fill;
    m_border = border;
    update();
    Q_EMIT changed();
}

void FilledShape::setVisible(bool visible) {
    const bool before = !isHidden();
    QWidget::setVisible(visible);
    if (before != visible) {
        Q_EMIT changed();
    }
}

void FilledShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    painter.setPen(m_border);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
