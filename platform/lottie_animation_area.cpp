#include "platform/lottie_animation_area_p.h"

#include "platform/pixel_cache.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <rlottie.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

LottieAnimationArea::LottieAnimationArea(QWidget* parent) : AnimationArea(parent) {
    // Every pixel is painted, black or frame, so Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A steady cadence matters more than saving wake-ups at 40 ms a frame.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { advanceFrame(); });
}

LottieAnimationArea::~LottieAnimationArea() = default;

void LottieAnimationArea::load(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        return;
    }
    // Uncached: a file rewritten under the same name must be read again.
    auto animation = rlottie::Animation::loadFromFile(QFile::encodeName(path).toStdString(), false);
    if (!animation) {
        return;
    }
    std::size_t width = 0;
    std::size_t height = 0;
    animation->size(width, height);
    const double rate = animation->frameRate();
    const std::size_t frames = animation->totalFrame();
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX || !std::isfinite(rate) ||
        rate <= 0 || frames == 0 || frames > INT_MAX) {
        return; // nothing that could be shown or timed
    }

    m_firstFrame = static_cast<int>(animation->frameAtPos(0));
    m_animation = std::move(animation);
    m_file = path;
    m_naturalSize = QSize(static_cast<int>(width), static_cast<int>(height));
    m_frameRate = rate;
    m_totalFrames = static_cast<int>(frames);
    m_cache = QImage();
    m_cacheFrame = -1;
    m_timer.setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / rate))));
    m_timer.start();
    showFrame(0);
}

void LottieAnimationArea::play() {
    if (m_animation) {
        m_timer.start();
    }
}

void LottieAnimationArea::stop() {
    m_timer.stop();
}

void LottieAnimationArea::rewind() {
    goToFrame(0);
}

void LottieAnimationArea::goToFrame(int frame) {
    if (!m_animation) {
        return;
    }
    showFrame(std::clamp(frame, 0, m_totalFrames - 1));
    restartClock();
}

void LottieAnimationArea::advanceFrame() {
    if (m_animation) {
        showFrame((m_frame + 1) % m_totalFrames);
    }
}

QRect LottieAnimationArea::frameRect() const {
    if (m_naturalSize.isEmpty() || width() <= 0 || height() <= 0) {
        return {};
    }
    const QSize fitted = m_naturalSize.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void LottieAnimationArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect target = frameRect();
    if (!m_animation || target.isEmpty()) {
        return;
    }
    // Rendered at device pixels, so the vector art stays sharp on high-density screens.
    const QSize pixels = (QSizeF(target.size()) * devicePixelRatioF()).toSize();
    if (m_cache.size() != pixels || m_cacheFrame != m_frame) {
        if (m_cache.size() != pixels) {
            m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            if (m_cache.isNull()) {
                return; // too large to allocate: black is all that can be shown
            }
        }
        // The first frame is what the window shows as it opens: it is kept for later runs.
        const QString kept =
            m_frame == 0 ? pixelcache::key(m_file, pixels, QStringLiteral("frame0")) : QString();
        QImage keptFrame = kept.isEmpty() ? QImage() : pixelcache::read(kept, pixels);
        if (!keptFrame.isNull()) {
            m_cache = std::move(keptFrame);
        } else {
            // rlottie clears the whole surface before drawing, so the old frame needs no wiping.
            m_animation->renderSync(
                static_cast<std::size_t>(m_firstFrame + m_frame),
                rlottie::Surface(reinterpret_cast<std::uint32_t*>(m_cache.bits()),
                                 static_cast<std::size_t>(pixels.width()),
                                 static_cast<std::size_t>(pixels.height()),
                                 static_cast<std::size_t>(m_cache.bytesPerLine())),
                false);
            if (!kept.isEmpty()) {
                pixelcache::write(kept, m_cache);
            }
        }
        m_cacheFrame = m_frame;
    }
    painter.drawImage(QRectF(target), m_cache);
}

void LottieAnimationArea::showFrame(int frame) {
    m_frame = frame;
    update(); // a hidden area ignores this: it renders when it next shows
}

void LottieAnimationArea::restartClock() {
    // A jump starts a whole new frame interval rather than the remains of the old one.
    if (m_timer.isActive()) {
        m_timer.start();
    }
}

std::unique_ptr<AnimationArea> makeLottieAnimationArea() {
    return std::make_unique<LottieAnimationArea>();
}
