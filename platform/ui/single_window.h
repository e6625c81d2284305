#pragma once

#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <utility>

// One side window of a program, created on first use and only brought forward while it is open.
// The window deletes itself when closed; the next show() creates it afresh.
template <class T> class SingleWindow {
public:
    // Creates the window from `args` unless one is open, then shows it, not modally.
    template <class... Args> T* show(Args&&... args) {
        // A closed window waits for its deferred deletion hidden; showing it again would
        // revive a window that is about to vanish.
        if (!m_window || m_window->isHidden()) {
            m_window = new T(std::forward<Args>(args)...);
        }
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return m_window.data();
    }

    // The open window, or null.
    T* window() const { return m_window && !m_window->isHidden() ? m_window.data() : nullptr; }

private:
    QPointer<T> m_window;
};

// Places a top-level window in the middle of the screen's free area.
inline void centreOnScreen(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect place(QPoint(), window.size());
    place.moveCenter(screen->availableGeometry().center());
    window.move(place.topLeft());
}
