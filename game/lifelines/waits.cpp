/*
 * Works out each tick from the texts passed in; the caller keeps the returned counter for the next
 * one.
 */
#include "game/lifelines/waits.h"

namespace waits {

Tick suspenseTick(const QString& attendi, const QString& casuale) {
    if (attendi > casuale) {
        return {attendi, true};
    }
    return {QString::number(attendi.toInt() + 1), false};
}

// Counting from "0", the odd number of toggles leaves the bar flipped.
BlinkTick blinkTick(const QString& attendi) {
    const int count = attendi.toInt();
    if (count < kBlinkToggles) {
        return {QString::number(count + 1), true, false};
    }
    return {attendi, false, true};
}

} // namespace waits
