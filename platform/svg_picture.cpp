#include "platform/svg_picture.h"

#include "platform/pixel_cache.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace {

// Drawing the board's SVG art takes most of the game's start-up, so each picture, once drawn
// at a size, is kept: in memory for the run (the fifteen ladder lights share one), and in the
// pixel cache for later runs.
QPixmap drawnPicture(const QString& file, QSize pixels) {
    const QString key = pixelcache::key(file, pixels);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    QImage image = pixelcache::read(key, pixels);
    if (image.isNull()) {
        QSvgRenderer renderer(file);
        if (!renderer.isValid()) {
            return {};
        }
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        painter.end();
        pixelcache::write(key, image);
    }
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// A disabled picture: the same art without its colours, dimmed. It stays as opaque as the
// art, so nothing beneath it shows through (under a lifeline lies its "used" picture).
QPixmap greyed(const QPixmap& picture) {
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 60 + qGray(line[x]) * 9 / 20;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(picture.devicePixelRatio());
    return result;
}

// What a screen reader sees of a pressable picture: a button, pressed as a click would.
class PressablePictureAccessible final : public QAccessibleWidget {
public:
    explicit PressablePictureAccessible(SvgPicture* picture)
        : QAccessibleWidget(picture, QAccessible::Button) {}

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        auto* picture = static_cast<SvgPicture*>(widget());
        if (picture->isEnabled() && picture->isVisible()) {
            // Pressed from the assistive technology: the keyboard goes on from here.
            picture->setFocus(Qt::OtherFocusReason);
            Q_EMIT picture->clicked();
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        return action == pressAction() ? QStringList{QStringLiteral("Space")} : QStringList();
    }
};

QAccessibleInterface* pressablePictureFactory(const QString& className, QObject* object) {
    if (className != u"SvgPicture") {
        return nullptr;
    }
    auto* picture = qobject_cast<SvgPicture*>(object);
    return picture && picture->isPressable() ? new PressablePictureAccessible(picture) : nullptr;
}

} // namespace

QIcon svgIcon(const QString& file) {
    QIcon icon;
    // The sizes an X11 window manager is given for a scalable icon.
    for (const int side : {16, 32, 64, 128}) {
        const QPixmap picture = drawnPicture(file, QSize(side, side));
        if (!picture.isNull()) {
            icon.addPixmap(picture);
        }
    }
    return icon;
}

SvgPicture::SvgPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void SvgPicture::setFile(const QString& path) {
    m_file = path;
    m_cache = QPixmap();
    m_greyed = QPixmap();
    update();
}

void SvgPicture::setPressable(bool pressable) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pressablePictureFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    m_pressable = pressable;
    setFocusPolicy(pressable ? Qt::TabFocus : Qt::NoFocus);
    // Whatever looked at the picture before (a change of name already does) saw a plain one:
    // forget that view.
    if (QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(this)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(seen));
    }
}

void SvgPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!m_file.isEmpty() && m_cache.size() != pixels) {
        m_cache = drawnPicture(m_file, pixels);
        m_cache.setDevicePixelRatio(ratio);
        m_greyed = QPixmap();
    }
    if (!m_cache.isNull()) {
        if (isEnabled()) {
            painter.drawPixmap(0, 0, m_cache);
        } else {
            if (m_greyed.isNull()) {
                m_greyed = greyed(m_cache);
            }
            painter.drawPixmap(0, 0, m_greyed);
        }
    }
    if (showsFocusRing()) {
        // The studio's gold, brighter than the rims of the art and with a glow about it.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPainterPath ring;
        if (m_pointedRing) {
            const qreal tip = box.height() * 0.32;
            ring.moveTo(box.left(), box.center().y());
            ring.lineTo(box.left() + tip, box.top());
            ring.lineTo(box.right() - tip, box.top());
            ring.lineTo(box.right(), box.center().y());
            ring.lineTo(box.right() - tip, box.bottom());
            ring.lineTo(box.left() + tip, box.bottom());
            ring.closeSubpath();
        } else {
            ring.addRoundedRect(box, box.height() / 2, box.height() / 2);
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(QColor(255, 200, 60, 110), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(ring);
        painter.setPen(QPen(QColor(255, 236, 150), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(ring);
    }
}

void SvgPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

void SvgPicture::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        if (m_pressable && !event->isAutoRepeat()) {
            Q_EMIT clicked();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void SvgPicture::focusInEvent(QFocusEvent* event) {
    // Focus that comes back with the window, or after a menu, keeps the ring as it was.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        m_keyboardFocus = reason != Qt::MouseFocusReason;
    }
    update();
    QWidget::focusInEvent(event);
}

void SvgPicture::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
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
