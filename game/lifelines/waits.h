#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QTime>

// The rules behind the game's timed waits, clock and layout, free of widgets.
//
// The wait handshake: a caller sets `attendi` to "0", `passa` to "no" and `casuale` to a
// limit, enables a timer and lets window events run until `passa` reads "si". The suspense
// timer counts `attendi` up once a second and ends the wait on the first tick at which it is
// greater than `casuale`: with limit N after N + 2 ticks. The blink timer toggles a bar 49
// times at 50 ms and ends the wait on its 50th tick.
namespace waits {

inline constexpr int kBlinkToggles = 49;

struct Tick {
    QString attendi; // the counter after this tick
    bool finished;   // the wait is over: `passa` becomes "si" and the timer stops
};

// Both labels hold one digit while the suspense runs, so the text order is the number order.
Tick suspenseTick(const QString& attendi, const QString& casuale);

// `toggle` tells the blink timer to flip the bar on this tick.
struct BlinkTick {
    QString attendi;
    bool toggle;
    bool finished;
};
BlinkTick blinkTick(const QString& attendi);

// The game clock as "hh:mm:ss": the seconds from `start` to `now` by the wall clock, so late
// ticks never make it drift. A game that runs past midnight keeps counting on.
QString clockText(const QTime& start, const QTime& now);

// Where the play area goes in a window of the given outer size, all in twips: centred across,
// and (outer height - 7485) / 2 from the top, negative values as they are.
QPoint frameOrigin(const QSize& outerTwips, int frameWidthTwips);

} // namespace waits
