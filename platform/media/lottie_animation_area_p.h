#pragma once

#include "platform/media/animation_area.h"

#include <QImage>
#include <QTimer>

#include <future>
#include <memory>
#include <thread>

namespace rlottie {
class Animation;
}

// The rlottie studio area. Frames are counted in clock ticks at the file's own frame rate; a
// frame is rendered only when it is painted, so a hidden area keeps counting without drawing.
//
// The game loads its opening animation just before its window first shows, so a load does no
// work the first frame does not need:
// - a file an earlier start has read opens from what that start kept (its size, timing and
//   first frame, in the pixel cache); the file itself is read when a later frame is painted;
// - any other file is read, and its first frame rendered, on a thread of its own, while the
//   window is laid out and mapped. Whatever needs the new animation (a paint, a jump, a
//   question about it, or at the latest the next turn of the event loop) waits for that.
// To a caller a load looks done at once.
class LottieAnimationArea final : public AnimationArea {
public:
    explicit LottieAnimationArea(QWidget* parent = nullptr);
    ~LottieAnimationArea() override;

    void load(const QString& path) override;
    void play() override;
    void stop() override;
    void rewind() override;
    void goToFrame(int frame) override;

    // One clock tick: the next frame, back to the first after the last.
    void advanceFrame();

    bool hasAnimation();
    bool isPlaying();
    int currentFrame();
    int totalFrames();
    double frameRate();
    QString currentFile();
    // The rectangle the frame fills: the animation's shape, as large as fits, centred.
    QRect frameRect();

    // What is known of an animation without its frames.
    struct Timing {
        QSize naturalSize;
        double frameRate = 0;
        int totalFrames = 0;
        int firstFrame = 0; // the file's own number for our frame 0
    };
    // What a load on its thread gives back.
    struct Loaded {
        std::unique_ptr<rlottie::Animation> animation; // none when the file cannot be shown
        QString file;
        Timing timing;
        QImage firstPicture; // frame 0 at the size the area had when the load began
    };

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Takes on the animation whose load is under way, if any; a file that could not be read
    // leaves the animation that was there.
    void finishLoading();
    // Opens `path` from what an earlier start kept of it, if it kept enough.
    bool openKept(const QString& path);
    // The animation itself, read now if it was opened from what was kept.
    rlottie::Animation* animation();
    void takeOn(const QString& file, const Timing& timing, QImage firstPicture);
    void showFrame(int frame);
    void restartClock();

    std::unique_ptr<rlottie::Animation> m_animation;
    QString m_file;
    QString m_unread; // the file opened from what was kept, not read yet
    Timing m_timing;
    int m_frame = 0;
    QTimer m_timer;

    // The last frame rendered, at the pixel size it was rendered for.
    QImage m_cache;
    int m_cacheFrame = -1;

    std::future<Loaded> m_loading;
    bool m_playWhenLoaded = true; // play() and stop() given while the load was under way
    std::jthread m_loader;        // last, so that it is joined before anything else goes
};
