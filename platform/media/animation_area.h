#pragma once

#include <QString>
#include <QWidget>

#include <memory>

// The studio area of the game window: plays one animation at a time, looping, on a black
// background, scaled so that the whole animation shows. A file that cannot be loaded shows
// nothing new and reports nothing.
class AnimationArea : public QWidget {
public:
    using QWidget::QWidget;

    // Replaces the animation by the one in `path` and starts it.
    virtual void load(const QString& path) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void rewind() = 0;
    virtual void goToFrame(int frame) = 0;
};

// Renders Lottie animations with rlottie.
std::unique_ptr<AnimationArea> makeLottieAnimationArea();
