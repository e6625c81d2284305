#pragma once

#include <QString>

class QMainWindow;

// What both programs set up once their application exists: the name the desktop matches their
// windows to their launchers and icons by, the programs' style, Qt's Italian texts and the
// programs' fonts.
void setUpApplication(const QString& desktopFileName);

// A program's main window: its caption, its icon drawn from `iconFile` when that file is there,
// and a fixed single border without a maximize button.
void setUpMainWindow(QMainWindow& window, const QString& caption, const QString& iconFile);
