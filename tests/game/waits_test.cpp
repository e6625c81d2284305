/*
 * Checks the elapsed game time shown as text and the offset that centres the play area. Qt Test
 * runs each test slot once per row of the `_data` slot of the same name, and QFETCH picks up that
 * row's columns by name and type.
 */
#include "game/core/clock_text.h"
#include "game/core/frame_origin.h"

#include <QTest>

class GameRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theClockCountsFromTheStartOfTheGame_data() {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QString>("shown");
        QTest::newRow("75 seconds")
            << QTime(10, 59, 50) << QTime(11, 1, 5) << QStringLiteral("00:01:15");
        QTest::newRow("start") << QTime(9, 0, 0) << QTime(9, 0, 0) << QStringLiteral("00:00:00");
        QTest::newRow("hours") << QTime(8, 30, 0) << QTime(10, 45, 9) << QStringLiteral("02:15:09");
        // The plain difference is negative here: 40 s - 86370 s = -86330 s, and adding a day's
        // 86400 s gives the 70 s expected.
        QTest::newRow("past midnight")
            << QTime(23, 59, 30) << QTime(0, 0, 40) << QStringLiteral("00:01:10");
    }
    void theClockCountsFromTheStartOfTheGame() {
        QFETCH(QTime, start);
        QFETCH(QTime, now);
        QFETCH(QString, shown);
        QCOMPARE(clockText(start, now), shown);
    }

    void thePlayAreaIsCentredFromTheOuterSize_data() {
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QPoint>("origin");
        // (10080 - 9915) / 2 = 82.5, expected as 82, the half dropped.
        QTest::newRow("designed size") << QSize(10080, 7485) << QPoint(82, 0);
        QTest::newRow("taller") << QSize(9915, 8485) << QPoint(0, 500);
        QTest::newRow("smaller goes negative") << QSize(9715, 6985) << QPoint(-100, -250);
    }
    void thePlayAreaIsCentredFromTheOuterSize() {
        QFETCH(QSize, outer);
        QFETCH(QPoint, origin);
        QCOMPARE(frameOrigin(outer, 9915), origin);
    }
};

QTEST_MAIN(GameRulesTest)
#include "waits_test.moc"
