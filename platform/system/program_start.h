#pragma once

#include <QString>

class QMainWindow;

// Before the application exists: keeps Qt from telling, at every start of a session without
// XDG_RUNTIME_DIR (su, ssh), that it has none. The programs do without one (their scratch
// folder is then in the user's cache), so the notice says nothing to the user. Every other
// message goes where it went.
void quietenMissingRuntimeFolderNotice();

// What both programs set up once their application exists: the name the desktop matches their
// windows to their launchers and icons by, the programs' style, Qt's Italian texts and the
// programs' fonts.
void setUpApplication(const QString& desktopFileName);

// A program's main window: its caption, its icon drawn from `iconFile` when that file is there,
// and a fixed single border without a maximize button.
void setUpMainWindow(QMainWindow& window, const QString& caption, const QString& iconFile);
