// Drives the real editor window over the default list and saves what the author sees: the
// list open with a question selected, a refused save with its message, and the duplicate
// removal's panel. Not a test: run it by hand (see README).
#include "editor/authoring/form1.h"
#include "lists/working_copy.h"
#include "platform/system/program_folder.h"
#include "platform/ui/fonts.h"
#include "platform/ui/prompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installItalianTranslations();
    fonts::loadProgramFonts();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(out);
    const QString bin = QCoreApplication::applicationDirPath();
    const auto save = [&](const QImage& image, const char* name) {
        image.save(QDir(out).filePath(QLatin1String(name)));
        std::cout << name << "\n";
    };

    // A copy of the default list, so that nothing here touches the real one.
    QTemporaryDir folder;
    const QString list = QDir(folder.path()).filePath(QStringLiteral("domande.dom"));
    QFile::copy(QDir(bin).filePath(QStringLiteral("domande.dom")), list);
    std::string key = loadListCipherKeyOrExplain(QStringLiteral("Brivo"));

    QtPrompts prompts;
    editor::Form1 window({prompts, key, [] {}, {}});
    prompts.setParent(&window);
    window.show();
    window.openList(list);
    window.selectEntry(42);
    save(window.grab().toImage(), "editor.png");

    // A message box over the window, as the author sees it.
    QTimer::singleShot(100, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QImage shot = window.grab().toImage();
        if (box) {
            QPainter painter(&shot);
            const QImage boxShot = box->grab().toImage();
            painter.drawImage((shot.width() - boxShot.width()) / 2,
                              (shot.height() - boxShot.height()) / 2, boxShot);
            painter.end();
            save(shot, "editor-message.png");
            box->close();
        }
    });
    window.Text4->setText(QStringLiteral("Una risposta decisamente troppo lunga"));
    window.Command4->click();

    // The duplicate removal's panel, on a list large enough to be seen at work.
    std::string plain;
    for (int k = 0; k < 300000; ++k) {
        plain += "\"Domanda numero " + std::to_string(k % 200000) +
                 "\",\"a\",\"b\",\"c\",\"d\",1," + std::to_string(k % 15 + 1) + "\r\n";
    }
    const QString big = QDir(folder.path()).filePath(QStringLiteral("grande.dom"));
    (void)lists::storePlainBytesAsList(plain, big.toStdString(), key);
    window.openList(big);
    window.dopp->trigger();
    save(window.grab().toImage(), "editor-doppioni.png"); // the comparison runs on a worker
    // Then the review of what would go, over the window; No leaves the list as it is.
    bool reviewed = false;
    const std::function<void()> review = [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            QTimer::singleShot(50, review);
            return;
        }
        QImage shot = window.grab().toImage();
        QPainter painter(&shot);
        const QImage boxShot = box->grab().toImage();
        painter.drawImage((shot.width() - boxShot.width()) / 2,
                          (shot.height() - boxShot.height()) / 2, boxShot);
        painter.end();
        save(shot, "editor-doppioni-review.png");
        reviewed = true;
        box->close();
    };
    QTimer::singleShot(50, review);
    window.finishRemoval();
    return reviewed ? 0 : 1;
}
