/*
 * Starts the editor: it answers information requests, reads the command line, gets the key of the
 * lists, then shows the window and runs the event loop. The early steps can end the program before
 * a window exists, with status 2 for a command line that gives no options and 1 when there is no
 * key. The prompts are declared before the window and the print callback that refer to them, so
 * they are destroyed after both.
 */
#include "editor/authoring/form1.h"
#include "editor/printing/frm_ex_print.h"
#include "lists/working_copy.h"
#include "platform/system/command_line.h"
#include "platform/system/first_paint_probe.h"
#include "platform/system/program_folder.h"
#include "platform/system/program_start.h"
#include "platform/ui/fonts.h"
#include "platform/ui/prompts.h"
#include "platform/ui/single_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

int main(int argc, char** argv) {
    const ProgramInfo program{
        QStringLiteral("Brivo, l'editor delle liste di domande: scrivi, correggi e stampa le "
                       "domande del quiz."),
        true};
    // Answered before QApplication is built, so such a request does not need one.
    if (const auto status = answerInformationRequest(argc, argv, program)) {
        return *status;
    }
    fonts::readConfigurationAhead();
    quietenMissingRuntimeFolderNotice();
    QApplication app(argc, argv);
    const auto options = readCommandLine(program, argc, argv);
    if (!options) {
        return 2;
    }
    setUpApplication(QStringLiteral("example.brivo.editor"));

    std::string key =
        loadListCipherKeyOrExplain(editor::Form1::windowCaption(), options->configFile);
    if (key.empty()) {
        return 1;
    }
    // A run of an earlier version that was killed may have left plain scratch files behind.
    for (const QString& scratch : leftoverScratchFolders()) {
        // Removing a file that is not there just returns false, which is ignored here.
        for (const std::string_view name : lists::scratch::kEditorNames) {
            QFile::remove(QDir(scratch).filePath(QString::fromLatin1(name.data(), name.size())));
        }
    }

    QtPrompts prompts;
    const auto print = [&prompts](QWidget& parent, const QString& listPath, int,
                                  const lists::QuestionList& list) {
        editor::frmExPrint dialog(prompts, listPath, list, editor::systemPrinter, &parent);
        dialog.exec();
    };
    editor::Form1 window({prompts, key, {}, print});
    prompts.setParent(&window);
    // The installed-package test watches for the first painted window, then stops.
    FirstPaintProbe probe;
    if (qEnvironmentVariableIsSet("BRIVO_QUIT_WHEN_SHOWN")) {
        // The probe lives in this function's frame, so it lasts as long as the event loop that
        // feeds it.
        window.centralWidget()->installEventFilter(&probe);
    }
    window.adjustSize();
    centreOnScreen(window);
    window.show();
    // A list named on the command line (a double click on it) opens as "Carica lista" would.
    if (!options->listFile.isEmpty()) {
        // A relative name is resolved against the working directory of the start.
        window.openList(QFileInfo(options->listFile).absoluteFilePath());
    }
    return QApplication::exec();
}
