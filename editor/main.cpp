#include "editor/authoring/form1.h"
#include "lists/working_copy.h"
#include "platform/fonts.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/single_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyleFactory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installItalianTranslations();
    fonts::loadProgramFonts();

    std::string key = loadListCipherKeyOrExplain(editor::Form1::windowCaption());
    if (key.empty()) {
        return 1;
    }
    const QString scratch = privateScratchFolder();
    // A run that was killed may have left plain scratch files behind.
    for (const std::string_view name : lists::scratch::kEditorNames) {
        QFile::remove(QDir(scratch).filePath(QString::fromLatin1(name.data(), name.size())));
    }

    QtPrompts prompts;
    editor::Form1 window({prompts, std::move(key), scratch, {}, {}});
    prompts.setParent(&window);
    window.adjustSize();
    centreOnScreen(window);
    window.show();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && !arguments.at(1).startsWith(QLatin1Char('-'))) {
        window.openList(QFileInfo(arguments.at(1)).absoluteFilePath());
    }
    return QApplication::exec();
}
