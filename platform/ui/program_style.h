#pragma once

#include <QProxyStyle>

// The programs' style: Fusion, whatever the desktop's, so that the controls look as they were
// laid out. The arrow of a menu bar too narrow for its menus is asked of Fusion only when it
// is first drawn: Fusion reads it from an image file, and the image reader loads every image
// plugin there is to do so, which cost the game's window a millisecond of its start, for an
// arrow its menu bar, always wide enough, never shows.
class ProgramStyle final : public QProxyStyle {
public:
    ProgramStyle();

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
