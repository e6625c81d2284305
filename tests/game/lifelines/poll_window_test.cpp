/*
 * Checks the window that shows the result of an audience poll. It opens with a cover and a waiting
 * notice over a finished chart, and the tick of a timer takes both away and shows the numbers and
 * the close button. The tests build the window from fixed shares and look straight at its child
 * widgets, calling the tick themselves rather than waiting for it. The last test covers the slot
 * that holds the current window and replaces it when a new poll opens.
 */
#include "game/lifelines/poll_window.h"
#include "platform/media/svg_picture.h"
#include "platform/ui/fonts.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace tessaro;

using namespace Qt::StringLiterals;

namespace {

const QString kFolder = u"/programma"_s;

lifelines::Poll pollOf(const QList<int>& shares) {
    lifelines::Poll poll;
    // std::copy does not check the size of its target, so a list must not hold more values than
    // the poll has shares; the tests pass four.
    std::copy(shares.begin(), shares.end(), poll.shares.begin());
    return poll;
}

// Tells whether the window is gone, or hidden and ready to be destroyed. A window that is still
// showing gives false at once, without touching the event queue.
template <class T> bool closedAndDeleted(const QPointer<T>& window) {
    if (window && !window->isHidden()) {
        return false;
    }
    // WA_DeleteOnClose destroys a window through a deferred delete, which waits for the event
    // loop. Sending those events here runs the deletion now, and the QPointer then turns null by
    // itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
}

int openPollWindows() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Hidden windows are left out, because a closed one can stay in the list of top-level
        // widgets until its deferred delete runs.
        count += window->objectName() == u"PollWindow"_s && !window->isHidden() ? 1 : 0;
    }
    return count;
}

} // namespace

// The windows made on the stack are not closed by the tests, since closing would schedule a delete
// of an object that was not made with new. Tests that close a window create it on the heap and
// follow it with a QPointer.
class PollWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The windows are measured in the fonts the game itself loads.
    void initTestCase() { QVERIFY(fonts::loadProgramFonts()); }
    void theWindowOpensWithOnlyTheWaitingNotice_data() {
        QTest::addColumn<bool>("soundOff");
        QTest::addColumn<int>("revealAfter");
        // Intervals are in milliseconds: the notice stays for three seconds with the sound off and
        // two with it on.
        QTest::newRow("sound off") << true << 3000;
        QTest::newRow("sound on") << false << 2000;
    }
    void theWindowOpensWithOnlyTheWaitingNotice() {
        QFETCH(bool, soundOff);
        QFETCH(int, revealAfter);
        PollWindow window(kFolder, pollOf({97, 0, 1, 2}), soundOff);
        // isVisible() is true just for widgets whose window is shown, so without this call the
        // checks below would find everything hidden.
        window.show();
        QCOMPARE(window.objectName(), u"PollWindow"_s);
        QCOMPARE(window.windowTitle(), u"Il pubblico..."_s);
        // A dialog over the game, whose caption window managers draw at its full size.
        QCOMPARE(window.windowType(), Qt::Dialog);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(window.size(), QSize(168, 312));
        // Equal minimum and maximum sizes keep the user from resizing the window, whose contents
        // sit at fixed positions.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::black));

        QVERIFY(window.Shape2->isVisible());
        QCOMPARE(window.Shape2->geometry(), QRect(9, 7, 155, 267));
        QCOMPARE(window.Shape2->fillColour(), QColor(Qt::black));
        QVERIFY(window.Percc[5]->isVisible());
        QCOMPARE(window.Percc[5]->text(),
                 u"ATTENDERE PREGO... Aspetta che tutto il pubblico abbia votato."_s);
        QVERIFY(!window.Command1->isVisible());
        for (std::size_t k = 0; k < 4; ++k) {
            QVERIFY(!window.Percc[k]->isVisible()); // not even a screen reader learns them yet
        }
        QVERIFY(window.Timer1->isActive());
        QCOMPARE(window.Timer1->interval(), revealAfter);

        for (SvgPicture* bar : window.perc) {
            QCOMPARE(bar->file(), u"/programma/pictures/barra.svg"_s);
        }
        QCOMPARE(window.Image1[0]->file(), u"/programma/pictures/pubblico_sfondo.svg"_s);
        QCOMPARE(window.Image1[1]->file(), u"/programma/pictures/pubblico_sfondo2.svg"_s);
    }

    void theFirstTickRevealsTheChartAndLaterTicksChangeNothing() {
        PollWindow window(kFolder, pollOf({97, 0, 1, 2}), false);
        window.show();
        const QStringList spoken = {u"A: 97%"_s, u"B: 0%"_s, u"C: 1%"_s, u"D: 2%"_s};
        // The second round repeats every check after another tick: the timer keeps running after
        // the reveal, so the tick must be harmless when it comes again.
        for (int tick = 0; tick < 2; ++tick) {
            window.revealTick();
            QVERIFY(!window.Shape2->isVisible());
            QVERIFY(!window.Percc[5]->isVisible());
            QVERIFY(window.Command1->isVisible());
            QCOMPARE(window.Command1->text(), u"Chiudi"_s);
            QVERIFY(window.Timer1->isActive());
            for (std::size_t k = 0; k < 4; ++k) {
                QVERIFY(window.Percc[k]->isVisible());
                QAccessibleInterface* share =
                    QAccessible::queryAccessibleInterface(window.Percc[k]);
                // The label itself shows a bare number such as 97; the accessible name adds the
                // option letter and the percent sign for screen readers.
                QCOMPARE(share->text(QAccessible::Name), spoken[int(k)]);
            }
        }
    }

    void theTimerIsWhatReveals() {
        PollWindow window(kFolder, pollOf({97, 0, 1, 2}), false);
        window.show();
        // Fires the timer's signal by name, so the test proves that the timer is connected to the
        // reveal without waiting two seconds.
        QVERIFY(QMetaObject::invokeMethod(window.Timer1, "timeout"));
        QVERIFY(!window.Shape2->isVisible());
        QVERIFY(window.Command1->isVisible());
    }

    void theSharesShowAsNumbersAndAsBarLengths_data() {
        QTest::addColumn<QList<int>>("shares");
        QTest::addColumn<QList<int>>("coverHeights");
        // The bars have a fixed length and a black cover hides the part from the top that a share
        // does not reach. The heights fit 148 * (100 - share) / 100 rounded to the nearest: 97
        // gives 4.44 and so 4, 1 gives 146.52 and so 147.
        QTest::newRow("first question") << QList<int>{97, 0, 1, 2} << QList<int>{4, 148, 147, 145};
        QTest::newRow("level 7") << QList<int>{0, 25, 51, 24} << QList<int>{148, 111, 73, 112};
        QTest::newRow("everyone agrees")
            << QList<int>{0, 100, 0, 0} << QList<int>{148, 0, 148, 148};
    }
    void theSharesShowAsNumbersAndAsBarLengths() {
        QFETCH(QList<int>, shares);
        QFETCH(QList<int>, coverHeights);
        PollWindow window(kFolder, pollOf(shares), false);
        // Each cover is 24 wide and reaches past both sides of its 21 wide bar: the first spans 36
        // to 60 over a bar from 38 to 59. The tops differ by a pixel or two between options, so
        // they are listed one by one.
        const QList<int> coverLefts = {36, 60, 84, 108};
        const QList<int> coverTops = {50, 48, 49, 50};
        const QList<QRect> bars = {
            {38, 50, 21, 147}, {62, 50, 21, 147}, {85, 51, 21, 147}, {109, 51, 21, 147}};
        for (int k = 0; k < 4; ++k) {
            const auto option = static_cast<std::size_t>(k);
            QCOMPARE(window.Percc[option]->text(), QString::number(shares[k]));
            QCOMPARE(window.Shape1[option]->geometry(),
                     QRect(coverLefts[k], coverTops[k], 24, coverHeights[k]));
            QCOMPARE(window.Shape1[option]->fillColour(), QColor(Qt::black));
            QCOMPARE(window.perc[option]->geometry(), bars[k]);
        }
    }

    void theTextsAreLightYellowBoldAndFitTheirBoxes() {
        // Four times 100 is no real poll, but it puts the longest possible number, three digits,
        // in every box.
        PollWindow window(kFolder, pollOf({100, 100, 100, 100}), false);
        QList<QLabel*> labels(window.Percc.begin(), window.Percc.end());
        labels << window.Label1;
        for (QLabel* label : labels) {
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 255, 192));
            QVERIFY(label->font().bold());
            QCOMPARE(label->font().pointSizeF(), 8.25);
            const QRect box = label->contentsRect();
            // Measures the text with the label's own font, alignment and word wrap, so a notice
            // that breaks into several lines is checked for height as well as width. The result
            // depends on the fonts loaded in initTestCase.
            const QRect needed =
                QFontMetrics(label->font())
                    .boundingRect(box, int(label->alignment()) | Qt::TextWordWrap, label->text());
            QVERIFY2(box.contains(needed), qPrintable(label->objectName()));
        }
        QCOMPARE(window.Label1->objectName(), u"Label1(4)"_s);
        QCOMPARE(window.Label1->text(), u"A    B   C    D"_s);
        QCOMPARE(window.Percc[4]->text(), u"Valori espressi in percentuale"_s);
    }

    void theCoverLiesOverTheChartWhileTheAudienceVotes() {
        PollWindow window(kFolder, pollOf({97, 0, 1, 2}), false);
        // Children stack in creation order, so the last one lies on top.
        QStringList topFirst;
        for (QObject* child : window.children()) {
            // Leaves out children that are not widgets and so have no place in the stacking order.
            if (child->isWidgetType()) {
                topFirst.prepend(child->objectName());
            }
        }
        // "Chiudi" is a button, and buttons lie above every label, picture and cover.
        QCOMPARE(topFirst,
                 (QStringList{u"Command1"_s, u"Percc(5)"_s, u"Shape2"_s, u"Label1(4)"_s,
                              u"Percc(4)"_s, u"Shape1(0)"_s, u"Shape1(1)"_s, u"Shape1(2)"_s,
                              u"Shape1(3)"_s, u"perc(0)"_s, u"perc(1)"_s, u"perc(2)"_s,
                              u"perc(3)"_s, u"Percc(0)"_s, u"Percc(1)"_s, u"Percc(2)"_s,
                              u"Percc(3)"_s, u"Image1(0)"_s, u"Image1(1)"_s}));
    }

    void chiudiClosesTheWindow() {
        QPointer<PollWindow> window = new PollWindow(kFolder, pollOf({97, 0, 1, 2}), false);
        window->show();
        // The button is hidden until the reveal, so the tick has to come before the click.
        window->revealTick();
        QTest::mouseClick(window->Command1, Qt::LeftButton);
        QVERIFY(closedAndDeleted(window));
    }

    void escapeClosesTheWindowAsChiudiDoes() {
        QPointer<PollWindow> window = new PollWindow(kFolder, pollOf({97, 0, 1, 2}), false);
        window->show();
        // There is no tick before this one: Escape works while the notice is still up, when the
        // button cannot be clicked yet.
        QTest::keyClick(window.data(), Qt::Key_Escape);
        QVERIFY(closedAndDeleted(window));
    }

    void aNewPollReplacesTheOpenWindow() {
        PollWindowSlot slot;
        QPointer<PollWindow> first = slot.open(kFolder, pollOf({97, 0, 1, 2}), false, nullptr);
        QVERIFY(first->isVisible());
        QCOMPARE(slot.window(), first.data());

        QPointer<PollWindow> second = slot.open(kFolder, pollOf({0, 25, 51, 24}), true, nullptr);
        QVERIFY(second != first);
        // The slot has to close the old window itself when it opens the new one, as nothing in the
        // test does.
        QVERIFY(closedAndDeleted(first));
        QVERIFY(second && second->isVisible());
        QCOMPARE(second->Percc[2]->text(), u"51"_s);
        QCOMPARE(slot.window(), second.data());
        QCOMPARE(openPollWindows(), 1);

        second->close();
        // Checked before the deferred delete is sent, so the slot must let go of the window on
        // closing and not just once it is destroyed.
        QVERIFY(slot.window() == nullptr);
        QVERIFY(closedAndDeleted(second));
    }
};

QTEST_MAIN(PollWindowTest)
#include "poll_window_test.moc"
