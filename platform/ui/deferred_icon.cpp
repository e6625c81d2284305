/*
 * Wraps a function that makes an icon in an icon engine, so the function runs only when the icon
 * is first needed. Every drawing or size request goes through icon(), which makes the real icon
 * once and then forwards to it.
 */
#include "platform/ui/deferred_icon.h"

#include <QIconEngine>
#include <QPainter>

#include <utility>

namespace {

class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // A copy taken before the first use makes its own icon; one taken later shares the icon
    // already made.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& icon() {
        if (m_make) {
            // Emptying m_make before the call means it cannot run twice, and frees what it
            // captured once the call ends.
            m_icon = std::exchange(m_make, nullptr)();
        }
        return m_icon;
    }

    std::function<QIcon()> m_make; // empty once made
    QIcon m_icon;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> make) {
    return QIcon(new DeferredIconEngine(std::move(make)));
}
