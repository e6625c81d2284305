#pragma once

#include <QString>

// The rules behind the game's timed waits, free of widgets.
//
// The wait handshake: a caller sets `attendi` to "0", `passa` to "no" and `casuale` to a
// limit and enables a timer; window events go on running, and the tick that sets `passa` to
// "si" runs what follows the wait. The suspense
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

} // namespace waits
