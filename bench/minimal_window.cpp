// The peer of the game's start-up: the least a Qt program does to show a window with text in
// it, timed by the same probe as the game.
#include "platform/system/first_paint_probe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* label = new QLabel(QStringLiteral("Brivo"));
    window.setCentralWidget(label);
    window.resize(664, 480);
    FirstPaintProbe probe;
    label->installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}
