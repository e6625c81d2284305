#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>

// For the start-up benchmark and the installed-package test only (under BRIVO_QUIT_WHEN_SHOWN):
// watching a widget, it prints the wall-clock moment its first frame is complete
// ("painted-at <ns>") and ends the program. The moment is taken once the paint pass that began
// with the widget has returned to the event loop, so every control drawn in that pass, and the
// flush to the screen, are in it. Header-only, so the bare window the game is measured against
// uses the very same probe without linking the game.
class FirstPaintProbe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [] {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::fprintf(
                    stderr, "painted-at %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};
