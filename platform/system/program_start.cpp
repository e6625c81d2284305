/*
 * Prepares a windowed program's start: a message filter before the application exists, then style,
 * translations and fonts, then the main window. The filter keeps the handler it replaced and
 * passes on what it does not drop.
 */
#include "platform/system/program_start.h"

#include "platform/media/svg_picture.h"
#include "platform/system/program_folder.h"
#include "platform/ui/fonts.h"
#include "platform/ui/program_style.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>

namespace {

QtMessageHandler g_previousHandler = nullptr;

void dropRuntimeFolderNotice(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
    // Both the type and the opening words must match.
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    if (g_previousHandler) {
        g_previousHandler(type, context, message);
    }
}

} // namespace

void quietenMissingRuntimeFolderNotice() {
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        g_previousHandler = qInstallMessageHandler(dropRuntimeFolderNotice);
    }
}

void setUpApplication(const QString& desktopFileName) {
    QGuiApplication::setDesktopFileName(desktopFileName);
    // The application takes ownership of the style.
    QApplication::setStyle(new ProgramStyle);
    installItalianTranslations();
    fonts::loadProgramFonts();
}

void setUpMainWindow(QMainWindow& window, const QString& caption, const QString& iconFile) {
    window.setWindowTitle(caption);
    if (QFile::exists(iconFile)) {
        window.setWindowIcon(svgIcon(iconFile));
    }
    // Replaces the whole set of flags, so the maximize button goes by being left out. Qt hides a
    // visible window here, so call this before showing it.
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}
