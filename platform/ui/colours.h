#pragma once

#include <QColor>

// The colours the programs' windows share, by what they are.
namespace colours {

inline const QColor white(255, 255, 255);
inline const QColor gold(255, 204, 51);  // the option letters, the player's name
inline const QColor cyan(0, 255, 255);   // the final question and the suspense
inline const QColor green(0, 255, 0);    // a right answer
inline const QColor red(255, 0, 0);      // a wrong answer
inline const QColor yellow(255, 255, 0); // the answer chosen
inline const QColor grey(128, 128, 128);

} // namespace colours
