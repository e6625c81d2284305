#pragma once

#include <QRect>

#include <cmath>

// Window layouts are given in twips, 15 to a pixel at 96 dpi; Qt scales pixels for high-dpi
// screens. One rounding rule for every window, symmetric about zero, so a control placed above
// its window's top (a negative twips position) lands where its positive mirror would.
namespace twips {

inline int px(double twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

inline QRect rect(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

} // namespace twips
