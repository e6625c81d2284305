#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace tessaro {

// The help window "Form3": a read-only guide to the game and its menus, fixed at build time.
// It changes nothing in the game; the player scrolls it and closes it, which deletes it.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // `parent` should be the game window, so the help stays above it without a taskbar entry.
    explicit HelpWindow(QWidget* parent = nullptr);

    // The guide as stored: its lines joined by CR LF, with a final line break.
    static QString helpText();

    QPlainTextEdit* Text1 = nullptr;
};

} // namespace tessaro
