#pragma once

#include <QPoint>
#include <QSize>

// Where the play area goes in a window of the given outer size, all in twips: centred across,
// and (outer height - 7485) / 2 from the top, negative values as they are.
QPoint frameOrigin(const QSize& outerTwips, int frameWidthTwips);
