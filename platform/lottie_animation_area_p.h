#pragma once

#include "platform/animation_area.h"

#include <QImage>
#include <QTimer>

#include <memory>

namespace rlottie {
class Animation;
}

// The rlottie studio area. Frames are counted in clock ticks at the file's own frame rate; a
// frame is rendered only when it is painted, so a hidden area keeps counting without drawing.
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

    bool hasAnimation() const { return m_animation != nullptr; }
    bool isPlaying() const { return m_timer.isActive(); }
    int currentFrame() const { return m_frame; }
    int totalFrames() const { return m_totalFrames; }
    double frameRate() const { return m_frameRate; }
    QString currentFile() const { return m_file; }
    // The rectangle the frame fills: the animation's shape, as large as fits, centred.
    QRect frameRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFrame(int frame);
    void restartClock();

    std::unique_ptr<rlottie::Animation> m_animation;
    QString m_file;
    QSize m_naturalSize;
    double m_frameRate = 0;
    int m_totalFrames = 0;
    int m_firstFrame = 0; // the file's own number for our frame 0
    int m_frame = 0;
    QTimer m_timer;

    // The last frame rendered, at the pixel size it was rendered for.
    QImage m_cache;
    int m_cacheFrame = -1;
};
