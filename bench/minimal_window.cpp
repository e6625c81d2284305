// The peer of the game's start-up: the least a Qt program does to show a window with text in
// it. Like the game under the benchmark, it quits once its window has been painted.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {
class QuitWhenPainted : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // The benchmark reads the wall-clock moment of the first paint.
            std::fprintf(stderr, "painted-at %lld\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count()));
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* label = new QLabel(QStringLiteral("Brivo"));
    window.setCentralWidget(label);
    window.resize(664, 480);
    QuitWhenPainted quit;
    label->installEventFilter(&quit);
    window.show();
    return QApplication::exec();
}
