/*
 * Sets application-wide look and language, then gives a main window its title, icon and frame.
 */
#include "platform/program_start.h"

#include "platform/fonts.h"
#include "platform/program_folder.h"
#include "platform/program_style.h"
#include "platform/svg_picture.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>

void setUpApplication(const QString& desktopFileName) {
    QGuiApplication::setDesktopFileName(desktopFileName);
    QApplication::setStyle(new ProgramStyle);
    installItalianTranslations();
    fonts::loadProgramFonts();
}

void setUpMainWindow(QMainWindow& window, const QString& caption, const QString& iconFile) {
    window.setWindowTitle(caption);
    // Without the file, the window keeps its default icon.
    if (QFile::exists(iconFile)) {
        window.setWindowIcon(svgIcon(iconFile));
    }
    // Qt hides a visible window when its flags change, so this belongs before the window is shown.
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}
