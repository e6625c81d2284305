#include "platform/svg_picture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSvgRenderer>

namespace {

// Drawing the board's SVG art takes most of the game's start-up, so each picture, once drawn
// at a size, is kept: in memory for the run (the fifteen ladder lights share one), and on disk
// in the user's cache folder for later runs. The file's size and time stamp are part of the
// key, so changed art is drawn afresh.
QString cacheKey(const QString& file, QSize pixels) {
    const QFileInfo info(file);
    return QStringLiteral("%1-%2x%3-%4-%5")
        .arg(info.completeBaseName())
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

QString diskCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/brivo/pictures");
}

QPixmap drawnPicture(const QString& file, QSize pixels) {
    const QString key = cacheKey(file, pixels);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    const QString cached = QDir(diskCacheFolder()).filePath(key + QStringLiteral(".argb"));
    // Kept as bare premultiplied pixels: decoding a PNG cost more than drawing some pictures.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    QFile in(cached);
    const auto bytes = static_cast<qint64>(image.sizeInBytes());
    if (in.open(QIODevice::ReadOnly) && in.size() == bytes &&
        in.read(reinterpret_cast<char*>(image.bits()), bytes) == bytes) {
        pixmap = QPixmap::fromImage(std::move(image));
    } else {
        QSvgRenderer renderer(file);
        if (!renderer.isValid()) {
            return {};
        }
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        painter.end();
        pixmap = QPixmap::fromImage(image);
        // A cache that cannot be written only costs the next start its time.
        QDir().mkpath(diskCacheFolder());
        QSaveFile out(cached);
        if (out.open(QIODevice::WriteOnly) &&
            out.write(reinterpret_cast<const char*>(image.constBits()), bytes) == bytes) {
            out.commit();
        }
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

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
        m_cache = drawnPicture(m_file, pixels);
        if (m_cache.isNull()) {
            return;
        }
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
