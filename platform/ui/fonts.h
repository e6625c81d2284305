#pragma once

#include <QFont>
#include <QString>

// The programs ask for fonts by the family names they were designed with (Tahoma, Verdana,
// Times New Roman, ...). One table says what stands in for each where it is missing, for the
// screen and for paper alike.
namespace fonts {

// Starts reading the system's font configuration on a thread of its own. Called before the
// application object is made, the reading (a sixth of a bare window's start-up) goes on while
// the application connects to its display, instead of after it, when the first text is laid
// out. loadProgramFonts waits for it.
void readConfigurationAhead();

// Makes the free Tahoma that Debian ships outside fontconfig's folders available, when it is
// installed, and registers the fallback table. Call once, after the application object exists.
// Returns whether Tahoma itself is available.
bool loadProgramFonts();

// A font of the family a layout names, at its size in points.
inline QFont named(const QString& family, qreal points, bool bold = false) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace fonts
