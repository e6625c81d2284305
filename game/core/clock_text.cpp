/*
 * Formats the wall-clock time between two readings as zero-padded hours, minutes and seconds.
 */
#include "game/core/clock_text.h"

QString clockText(const QTime& start, const QTime& now) {
    int elapsed = 3600 * (now.hour() - start.hour()) + 60 * (now.minute() - start.minute()) +
                  (now.second() - start.second());
    // From 23:59:50 to 00:00:10 the sum is -86380; adding 86400 gives 20, shown as 00:00:20.
    if (elapsed < 0) {
        elapsed += 24 * 3600;
    }
    return QStringLiteral("%1:%2:%3")
        .arg(elapsed / 3600, 2, 10, QLatin1Char('0'))
        .arg(elapsed / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(elapsed % 60, 2, 10, QLatin1Char('0'));
}
