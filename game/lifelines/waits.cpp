/*
 * Works out each timer tick and the clock from the arguments alone and stores nothing, so the
 * caller must put the returned `attendi` back before the next tick.
 */
#include "game/lifelines/waits.h"

namespace waits {

Tick suspenseTick(const QString& attendi, const QString& casuale) {
    // This compares text, so it needs single digits: "4" is greater than "3", but "10" sorts below
    // "9".
    if (attendi > casuale) {
        return {attendi, true};
    }
    return {QString::number(attendi.toInt() + 1), false};
}

BlinkTick blinkTick(const QString& attendi) {
    const int count = attendi.toInt();
    if (count < kBlinkToggles) {
        return {QString::number(count + 1), true, false};
    }
    return {attendi, false, true};
}

QString clockText(const QTime& start, const QTime& now) {
    int elapsed = 3600 * (now.hour() - start.hour()) + 60 * (now.minute() - start.minute()) +
                  (now.second() - start.second());
    // From 23:59:50 to 00:00:10 the sum is -86380; adding a day gives 20 seconds.
    if (elapsed < 0) {
        elapsed += 24 * 3600;
    }
    return QStringLiteral("%1:%2:%3")
        .arg(elapsed / 3600, 2, 10, QLatin1Char('0'))
        .arg(elapsed / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(elapsed % 60, 2, 10, QLatin1Char('0'));
}

QPoint frameOrigin(const QSize& outerTwips, int frameWidthTwips) {
    return {(outerTwips.width() - frameWidthTwips) / 2, (outerTwips.height() - 7485) / 2};
}

} // namespace waits
