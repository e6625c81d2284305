#include "platform/media/lottie_animation_area_p.h"

#include "platform/media/pixel_cache.h"
#include "platform/system/aside_thread.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <rlottie.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>

namespace {

// The frame's place in an area of `area`: the animation's shape, as large as fits, centred.
QRect fittedRect(QSize natural, QSize area) {
    if (natural.isEmpty() || area.isEmpty()) {
        return {};
    }
    const QSize fitted = natural.scaled(area, Qt::KeepAspectRatio);
    return QRect(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2),
                 fitted);
}

// Frame `frame` (our number; the file's is `fileFrame`) rendered at `pixels` into `target`
// when it has that size, else into a new image. The first frame, which the window shows as it
// opens, is kept in the pixel cache for later runs.
QImage renderedFrame(rlottie::Animation& animation, const QString& file, int frame, int fileFrame,
                     QSize pixels, QImage target) {
    const QString kept =
        frame == 0 ? pixelcache::key(file, pixels, QStringLiteral("frame0")) : QString();
    if (!kept.isEmpty()) {
        QImage keptFrame = pixelcache::read(kept, pixels);
        if (!keptFrame.isNull()) {
            return keptFrame;
        }
    }
    // rlottie writes premultiplied pixels with their alpha: an opaque frame read from the cache
    // is no surface for it.
    if (target.size() != pixels || target.format() != QImage::Format_ARGB32_Premultiplied) {
        target = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        if (target.isNull()) {
            return {}; // too large to allocate: black is all that can be shown
        }
    }
    // rlottie clears the whole surface before drawing, so the old frame needs no wiping.
    animation.renderSync(static_cast<std::size_t>(fileFrame),
                         rlottie::Surface(reinterpret_cast<std::uint32_t*>(target.bits()),
                                          static_cast<std::size_t>(pixels.width()),
                                          static_cast<std::size_t>(pixels.height()),
                                          static_cast<std::size_t>(target.bytesPerLine())),
                         false);
    if (!kept.isEmpty()) {
        pixelcache::write(kept, target);
    }
    return target;
}

using Timing = LottieAnimationArea::Timing;

// What an earlier start found of a file, kept beside its first frame.
QString timingKey(const QString& path) {
    return pixelcache::key(path, QSize(0, 0), QStringLiteral("timing"));
}

struct KeptTiming {
    qint32 width;
    qint32 height;
    qint32 totalFrames;
    qint32 firstFrame;
    double frameRate;
};

QSize firstPictureSize(const Timing& timing, QSize area, qreal ratio) {
    return (QSizeF(fittedRect(timing.naturalSize, area).size()) * ratio).toSize();
}

// Reads `path`, and for an area of `area` at `ratio` renders its first frame (none for an
// empty area). Runs on a thread of its own: it touches nothing but what it is given.
LottieAnimationArea::Loaded loadAnimation(const QString& path, QSize area, qreal ratio) {
    LottieAnimationArea::Loaded loaded;
    // Uncached: a file rewritten under the same name must be read again.
    auto animation = rlottie::Animation::loadFromFile(QFile::encodeName(path).toStdString(), false);
    if (!animation) {
        return loaded;
    }
    std::size_t width = 0;
    std::size_t height = 0;
    animation->size(width, height);
    const double rate = animation->frameRate();
    const std::size_t frames = animation->totalFrame();
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX || !std::isfinite(rate) ||
        rate <= 0 || frames == 0 || frames > INT_MAX) {
        return loaded; // nothing that could be shown or timed
    }
    loaded.file = path;
    Timing& timing = loaded.timing;
    timing.naturalSize = QSize(static_cast<int>(width), static_cast<int>(height));
    timing.frameRate = rate;
    timing.totalFrames = static_cast<int>(frames);
    timing.firstFrame = static_cast<int>(animation->frameAtPos(0));
    const QSize pixels = firstPictureSize(timing, area, ratio);
    if (!pixels.isEmpty()) {
        loaded.firstPicture =
            renderedFrame(*animation, path, 0, timing.firstFrame, pixels, QImage());
        const KeptTiming kept{timing.naturalSize.width(), timing.naturalSize.height(),
                              timing.totalFrames, timing.firstFrame, timing.frameRate};
        pixelcache::writeBytes(timingKey(path),
                               QByteArray(reinterpret_cast<const char*>(&kept), sizeof kept));
    }
    loaded.animation = std::move(animation);
    return loaded;
}

} // namespace

LottieAnimationArea::LottieAnimationArea(QWidget* parent) : AnimationArea(parent) {
    // Every pixel is painted, black or frame, yet the area is not marked opaque: Qt would then
    // cut it out of the picture beneath, and a picture drawn through a cut-out is blended span
    // by span on a pool of threads, which cost the board's background a millisecond and a half
    // of the window's first frame. Whole, it is a plain copy.
    // A steady cadence matters more than saving wake-ups at 40 ms a frame.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { advanceFrame(); });
}

// A load under way finishes before the area goes: its thread is joined.
LottieAnimationArea::~LottieAnimationArea() = default;

void LottieAnimationArea::load(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        return;
    }
    finishLoading(); // loads take effect in the order given
    m_playWhenLoaded = true;
    if (openKept(path)) {
        return;
    }
    std::packaged_task<Loaded()> task([path, area = size(), ratio = devicePixelRatioF()] {
        return loadAnimation(path, area, ratio);
    });
    m_loading = task.get_future();
    m_loader = startAside(std::move(task));
    // The clock of the new animation starts with the next turn of the event loop at the latest,
    // painted or not.
    QTimer::singleShot(0, this, [this] { finishLoading(); });
}

bool LottieAnimationArea::openKept(const QString& path) {
    const QByteArray bytes = pixelcache::readBytes(timingKey(path), sizeof(KeptTiming));
    if (bytes.isEmpty()) {
        return false;
    }
    KeptTiming kept;
    std::memcpy(&kept, bytes.constData(), sizeof kept);
    const Timing timing{QSize(kept.width, kept.height), kept.frameRate, kept.totalFrames,
                        kept.firstFrame};
    if (timing.naturalSize.isEmpty() || !std::isfinite(timing.frameRate) || timing.frameRate <= 0 ||
        timing.totalFrames <= 0) {
        return false;
    }
    const QSize pixels = firstPictureSize(timing, size(), devicePixelRatioF());
    QImage first =
        pixels.isEmpty()
            ? QImage()
            : pixelcache::read(pixelcache::key(path, pixels, QStringLiteral("frame0")), pixels);
    if (first.isNull()) {
        return false;
    }
    m_animation.reset();
    m_unread = path;
    takeOn(path, timing, std::move(first));
    return true;
}

rlottie::Animation* LottieAnimationArea::animation() {
    finishLoading();
    if (!m_unread.isEmpty()) {
        Loaded loaded = loadAnimation(std::exchange(m_unread, QString()), QSize(), 1);
        if (loaded.animation) {
            m_animation = std::move(loaded.animation);
        } else {
            // Changed past recognition since it was kept: nothing more of it can be shown.
            m_timer.stop();
            takeOn(QString(), Timing{}, QImage());
        }
    }
    return m_animation.get();
}

void LottieAnimationArea::finishLoading() {
    if (!m_loading.valid()) {
        return;
    }
    Loaded loaded = m_loading.get();
    if (!loaded.animation) {
        return;
    }
    m_animation = std::move(loaded.animation);
    m_unread.clear();
    takeOn(loaded.file, loaded.timing, std::move(loaded.firstPicture));
}

void LottieAnimationArea::takeOn(const QString& file, const Timing& timing, QImage firstPicture) {
    m_file = file;
    m_timing = timing;
    m_cache = std::move(firstPicture);
    m_cacheFrame = m_cache.isNull() ? -1 : 0;
    if (timing.totalFrames > 0) {
        m_timer.setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / timing.frameRate))));
        if (m_playWhenLoaded) {
            m_timer.start();
        } else {
            m_timer.stop();
        }
    }
    showFrame(0);
}

void LottieAnimationArea::play() {
    // Without waiting for a load under way: it starts playing when it is done.
    m_playWhenLoaded = true;
    if (m_animation || !m_unread.isEmpty()) {
        m_timer.start();
    }
}

void LottieAnimationArea::stop() {
    m_playWhenLoaded = false;
    m_timer.stop();
}

void LottieAnimationArea::rewind() {
    goToFrame(0);
}

void LottieAnimationArea::goToFrame(int frame) {
    if (!hasAnimation()) {
        return;
    }
    showFrame(std::clamp(frame, 0, m_timing.totalFrames - 1));
    restartClock();
}

void LottieAnimationArea::advanceFrame() {
    if (hasAnimation()) {
        showFrame((m_frame + 1) % m_timing.totalFrames);
    }
}

bool LottieAnimationArea::hasAnimation() {
    finishLoading();
    return m_animation != nullptr || !m_unread.isEmpty();
}

bool LottieAnimationArea::isPlaying() {
    finishLoading();
    return m_timer.isActive();
}

int LottieAnimationArea::currentFrame() {
    finishLoading();
    return m_frame;
}

int LottieAnimationArea::totalFrames() {
    finishLoading();
    return m_timing.totalFrames;
}

double LottieAnimationArea::frameRate() {
    finishLoading();
    return m_timing.frameRate;
}

QString LottieAnimationArea::currentFile() {
    finishLoading();
    return m_file;
}

QRect LottieAnimationArea::frameRect() {
    finishLoading();
    return fittedRect(m_timing.naturalSize, size());
}

void LottieAnimationArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect target = frameRect();
    if (target.isEmpty()) {
        return;
    }
    // Rendered at device pixels, so the vector art stays sharp on high-density screens.
    const QSize pixels = (QSizeF(target.size()) * devicePixelRatioF()).toSize();
    if (m_cache.size() != pixels || m_cacheFrame != m_frame) {
        rlottie::Animation* frames = animation();
        if (!frames) {
            return;
        }
        m_cache = renderedFrame(*frames, m_file, m_frame, m_timing.firstFrame + m_frame, pixels,
                                std::move(m_cache));
        m_cacheFrame = m_cache.isNull() ? -1 : m_frame;
        if (m_cache.isNull()) {
            return;
        }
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
