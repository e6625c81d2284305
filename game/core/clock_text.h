#pragma once

#include <QString>
#include <QTime>

// The game clock as "hh:mm:ss": the seconds from `start` to `now` by the wall clock, so late
// ticks never make it drift. A game that runs past midnight keeps counting on.
QString clockText(const QTime& start, const QTime& now);
