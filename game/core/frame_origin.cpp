/*
 * Splits the leftover window space in half to place the play area.
 */
#include "game/core/frame_origin.h"

// Halves truncate toward zero: a difference of -5 gives -2.
QPoint frameOrigin(const QSize& outerTwips, int frameWidthTwips) {
    return {(outerTwips.width() - frameWidthTwips) / 2, (outerTwips.height() - 7485) / 2};
}
