#include "platform/media/svg_picture.h"

#include "platform/media/pixel_cache.h"
#include "platform/system/aside_thread.h"
#include "platform/ui/deferred_icon.h"

#include <QAccessibleWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The picture drawn from `file` at `pixels`: read from the pixel cache when an earlier start
// kept it, else drawn and kept. Touches nothing but what it is given, so it also runs aside.
QImage pictureImage(const QString& file, QSize pixels) {
    const QString key = pixelcache::key(file, pixels);
    QImage image = pixelcache::read(key, pixels);
    if (!image.isNull()) {
        return image;
    }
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
    return image;
}

// Drawing the board's SVG art takes most of the game's start-up, so each picture, once drawn
// at a size, is kept: in memory for the run (the fifteen ladder lights share one), and in the
// pixel cache for later runs. `drawnAhead`, when given, is the picture already drawn.
QPixmap drawnPicture(const QString& file, QSize pixels, QImage drawnAhead = {}) {
    const QString key = pixelcache::key(file, pixels);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    QImage image = drawnAhead.size() == pixels ? std::move(drawnAhead) : pictureImage(file, pixels);
    if (image.isNull()) {
        return {};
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
    // The sizes an X11 window manager is given for a scalable icon.
    static constexpr std::array kSides = {16, 32, 64, 128};
    // On a first start the sizes no earlier start has kept are drawn aside at once, for the
    // window to find when the window system asks for its icon.
    std::shared_ptr<std::jthread> drawing;
    for (const int side : kSides) {
        if (!pixelcache::holds(pixelcache::key(file, QSize(side, side)))) {
            drawing = std::make_shared<std::jthread>(startAside([file] {
                for (const int each : kSides) {
                    pictureImage(file, QSize(each, each));
                }
            }));
            break;
        }
    }
    return deferredIcon([file, drawing] {
        if (drawing && drawing->joinable()) {
            drawing->join();
        }
        QIcon icon;
        for (const int side : kSides) {
            const QPixmap picture = drawnPicture(file, QSize(side, side));
            if (!picture.isNull()) {
                icon.addPixmap(picture);
            }
        }
        return icon;
    });
}

SvgPicture::SvgPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

SvgPicture::~SvgPicture() = default;

void SvgPicture::setFile(const QString& path) {
    m_file = path;
    m_cache = QPixmap();
    m_greyed = QPixmap();
    m_drawnAhead = {};
    update();
}

void SvgPicture::drawAhead(const QList<SvgPicture*>& pictures) {
    // Each picture to be drawn gets a thread of its own; those an earlier start kept are read
    // on one thread, in turn: a reading takes less than starting a thread.
    std::vector<std::pair<QString, QSize>> reads;
    std::vector<std::promise<QImage>> readings;
    std::vector<SvgPicture*> readers;
    for (SvgPicture* picture : pictures) {
        const QSize pixels = (QSizeF(picture->size()) * picture->devicePixelRatioF()).toSize();
        const QString& file = picture->m_file;
        if (pixels.isEmpty() || picture->m_drawnAhead.valid() || !QFileInfo(file).isFile() ||
            QPixmapCache::find(pixelcache::key(file, pixels), nullptr)) {
            continue; // nothing to draw, or drawn already
        }
        if (pixelcache::holds(pixelcache::key(file, pixels))) {
            reads.emplace_back(file, pixels);
            picture->m_drawnAhead = readings.emplace_back().get_future();
            readers.push_back(picture);
            continue;
        }
        std::packaged_task<QImage()> task([file, pixels] { return pictureImage(file, pixels); });
        picture->m_drawnAhead = task.get_future();
        picture->m_drawingAhead = std::make_shared<std::jthread>(startAside(std::move(task)));
    }
    if (reads.empty()) {
        return;
    }
    const auto reader = std::make_shared<std::jthread>(
        startAside([reads = std::move(reads), readings = std::move(readings)]() mutable {
            for (std::size_t k = 0; k < reads.size(); ++k) {
                readings[k].set_value(pictureImage(reads[k].first, reads[k].second));
            }
        }));
    for (SvgPicture* picture : readers) {
        picture->m_drawingAhead = reader;
    }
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
        m_cache =
            drawnPicture(m_file, pixels, m_drawnAhead.valid() ? m_drawnAhead.get() : QImage());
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
