/*
 * Drives the animation area with small Lottie files written on the spot, and judges it by its
 * reported state and by the colours it paints. Each file is one flat colour that changes at a
 * known frame, so a single pixel tells which side of the change is on show. Every test gets a
 * fresh folder and a fresh area from init, and helpers write the files and sample the painted
 * widget. The tests cover loading, moving between frames, looping, scaling, failed loads and
 * rewritten files.
 */
#include "platform/media/lottie_animation_area_p.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A Lottie file of a 100x50 canvas filled by one rectangle: `first` from frame 0, `second` from
// frame `switchAt` on.
QByteArray filledCanvas(int frames, int fps, const QColor& first, const QColor& second,
                        int switchAt) {
    // Lottie colours are fractions from 0 to 1 with opacity last, so red becomes [1,0,0,1].
    const auto colour = [](const QColor& c) {
        return QStringLiteral("[%1,%2,%3,1]").arg(c.redF()).arg(c.greenF()).arg(c.blueF());
    };
    // The markers are filled by number, not by place: fps is %1, frames fills both %2, the colours
    // are %3 and %4, and switchAt is %5, though it stands before %4 in the text. The rectangle is
    // centred on the layer's origin and the layer is moved to (50,25), so it covers the canvas
    // exactly. The "h":1 holds the first colour until the second key, so with a switch at 5 frame
    // 4 is still wholly the first colour, not a blend.
    return QStringLiteral(
               R"({"v":"5.7.0","fr":%1,"ip":0,"op":%2,"w":100,"h":50,"layers":[{"ty":4,"ip":0,)"
               R"("op":%2,"st":0,"ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[50,25]},)"
               R"("a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}},)"
               R"("shapes":[{"ty":"rc","p":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,50]},)"
               R"("r":{"a":0,"k":0}},{"ty":"fl","o":{"a":0,"k":100},"c":{"a":1,"k":[)"
               R"({"t":0,"s":%3,"h":1},{"t":%5,"s":%4}]}}]}]})")
        .arg(fps)
        .arg(frames)
        .arg(colour(first), colour(second))
        .arg(switchAt)
        .toUtf8();
}

// The colour at a point given in widget coordinates, whatever the device pixel ratio.
QColor colourAt(QWidget& widget, int x, int y) {
    // Grabbing renders the widget even though it is not shown. The image is in device pixels, so
    // at a ratio of 2 the point (50,25) is read at (100,50).
    const QImage image = widget.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(qRound(x * ratio), qRound(y * ratio));
}

} // namespace

class LottieAnimationAreaTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<LottieAnimationArea> area;
    QString redThenBlue; // 10 frames at 10 fps, blue from frame 5

    // Replaces a file of the same name, and closes it on return, so the content is on disk before
    // load is called. A failure ends the whole run through qFatal, because QVERIFY cannot be used
    // in a function that returns a value.
    QString write(const QString& name, const QByteArray& content) {
        const QString path = folder->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

private Q_SLOTS:
    void init() {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        redThenBlue =
            write(QStringLiteral("square.json"), filledCanvas(10, 10, Qt::red, Qt::blue, 5));
        area = std::make_unique<LottieAnimationArea>();
        // The same size as the canvas, so the frame fills the area at scale 1 with no bars until a
        // test resizes it.
        area->resize(100, 50);
    }

    void cleanup() {
        // The area goes before the folder, so it no longer exists when the file it plays is
        // deleted.
        area.reset();
        folder.reset();
    }

    void aLoadedAnimationStartsPlayingFromItsFirstFrame() {
        area->load(redThenBlue);
        QVERIFY(area->hasAnimation());
        QCOMPARE(area->currentFile(), redThenBlue);
        QCOMPARE(area->totalFrames(), 10);
        QCOMPARE(area->frameRate(), 10.0);
        QCOMPARE(area->currentFrame(), 0);
        QVERIFY(area->isPlaying());
        QCOMPARE(colourAt(*area, 50, 25), QColor(Qt::red));

        // Loading the file that is already open starts it again: frame 7 must not survive the
        // second load.
        area->goToFrame(7);
        area->load(redThenBlue);
        QCOMPARE(area->currentFrame(), 0);
    }

    // A later start opens the file from what the first kept of it, and reads the file itself
    // for the frames after the first.
    void aFileReadBeforeOpensFromWhatWasKeptAndPlaysOn() {
        area->load(redThenBlue);
        QCOMPARE(colourAt(*area, 50, 25), QColor(Qt::red));
        // A new object stands in for a later start, so nothing held in the first area's members
        // can help it.
        area = std::make_unique<LottieAnimationArea>();
        area->resize(100, 50);
        area->load(redThenBlue);
        QVERIFY(area->hasAnimation());
        QCOMPARE(area->totalFrames(), 10);
        QCOMPARE(area->frameRate(), 10.0);
        QCOMPARE(area->frameRect(), QRect(0, 0, 100, 50));
        QVERIFY(area->isPlaying());
        QCOMPARE(colourAt(*area, 50, 25), QColor(Qt::red));
        // Frame 7 lies past the switch at 5, so a kept copy of the red first frame could not give
        // this blue.
        area->goToFrame(7);
        QCOMPARE(colourAt(*area, 50, 25), QColor(Qt::blue));
    }

    void goingToAFrameStaysWithinTheAnimationAndKeepsThePlayState() {
        area->load(redThenBlue);
        // Out of range numbers are brought to the nearest end: 99 becomes 9, the last of ten
        // frames counted from 0, and -3 becomes 0.
        area->goToFrame(99);
        QCOMPARE(area->currentFrame(), 9);
        QVERIFY(area->isPlaying());
        QCOMPARE(colourAt(*area, 50, 25), QColor(Qt::blue));
        area->goToFrame(-3);
        QCOMPARE(area->currentFrame(), 0);

        area->stop();
        area->goToFrame(6);
        QCOMPARE(area->currentFrame(), 6);
        QVERIFY(!area->isPlaying());
    }

    void tickingPastTheLastFrameLoopsBackToTheFirst() {
        area->load(redThenBlue);
        // Frames are advanced by hand here, so the steps are exact: 8, 9, then 0 instead of 10,
        // then 1.
        area->goToFrame(8);
        area->advanceFrame();
        QCOMPARE(area->currentFrame(), 9);
        QCOMPARE(colourAt(*area, 50, 25), QColor(Qt::blue));
        area->advanceFrame();
        QCOMPARE(area->currentFrame(), 0);
        QCOMPARE(colourAt(*area, 50, 25), QColor(Qt::red));
        area->advanceFrame();
        QCOMPARE(area->currentFrame(), 1);
    }

    void stopFreezesTheFrameAndRewindKeepsWhetherItPlays() {
        // Stopped as soon as it was loaded, while the file was still being read.
        area->load(redThenBlue);
        area->stop();
        QVERIFY(!area->isPlaying());
        area->play();
        QVERIFY(area->isPlaying());

        area->load(redThenBlue);
        area->goToFrame(6);
        area->stop();
        QVERIFY(!area->isPlaying());
        QCOMPARE(area->currentFrame(), 6);

        // Rewinding is tried in both states, as it must neither start a stopped animation nor stop
        // a playing one.
        area->rewind();
        QCOMPARE(area->currentFrame(), 0);
        QVERIFY(!area->isPlaying());

        area->play();
        area->goToFrame(4);
        area->rewind();
        QCOMPARE(area->currentFrame(), 0);
        QVERIFY(area->isPlaying());
    }

    void theClockAdvancesFramesEvenWhileTheAreaIsHidden() {
        // A fast file keeps the wait short; the area is never shown.
        area->load(
            write(QStringLiteral("fast.json"), filledCanvas(50, 100, Qt::red, Qt::blue, 25)));
        QVERIFY(!area->isVisible());
        // At 100 frames a second, frame 3 is due after about 30 ms, and five seconds is only the
        // limit for a slow machine. qWaitFor handles events while it waits. The test asks for at
        // least 3, since the frame may move on by more than one between two looks.
        QVERIFY(QTest::qWaitFor([&] { return area->currentFrame() >= 3; }, 5000));
    }

    void theFrameKeepsItsShapeCentredBetweenBlackBars() {
        area->load(redThenBlue);
        // The smaller of 300/100 and 100/50 sets the scale, 2, and the 100 pixels left over are
        // split into bars of 50. The points at x = 45 and x = 55 lie on either side of that edge.
        area->resize(300, 100); // the frame is 200x100, from x = 50 to 250
        QCOMPARE(area->frameRect(), QRect(50, 0, 200, 100));
        QCOMPARE(colourAt(*area, 150, 50), QColor(Qt::red));
        QCOMPARE(colourAt(*area, 55, 50), QColor(Qt::red));
        QCOMPARE(colourAt(*area, 45, 50), QColor(Qt::black));
        QCOMPARE(colourAt(*area, 5, 50), QColor(Qt::black));
        QCOMPARE(colourAt(*area, 295, 50), QColor(Qt::black));

        // Now the width is the limit: the scale is 1, and (200 - 50) / 2 puts the top at 75.
        area->resize(100, 200); // the frame is 100x50, from y = 75 to 125
        QCOMPARE(area->frameRect(), QRect(0, 75, 100, 50));
        QCOMPARE(colourAt(*area, 50, 100), QColor(Qt::red));
        QCOMPARE(colourAt(*area, 50, 10), QColor(Qt::black));
        QCOMPARE(colourAt(*area, 50, 190), QColor(Qt::black));
    }

    void aMissingOrBrokenFileShowsNothingNew() {
        // From here on a warning fails the test, so a bad file has to be turned down quietly.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        area->load(folder->filePath(QStringLiteral("missing.json")));
        QVERIFY(!area->hasAnimation());
        // With nothing loaded these calls must have no effect: there is no last frame to stay
        // within or to loop from.
        area->play();
        area->advanceFrame();
        area->goToFrame(3);
        QVERIFY(!area->isPlaying());
        QCOMPARE(colourAt(*area, 50, 25), QColor(Qt::black));

        area->load(redThenBlue);
        area->goToFrame(6);
        // Three loads that must fail: JSON cut off in the middle, a file of no bytes, and a
        // folder. After them the earlier file, its frame, its play state and its picture are all
        // still there.
        area->load(write(QStringLiteral("broken.json"), "{\"v\":\"5.7.0\",\"layers\":["));
        area->load(write(QStringLiteral("empty.json"), {}));
        area->load(folder->path());
        QCOMPARE(area->currentFile(), redThenBlue);
        QCOMPARE(area->currentFrame(), 6);
        QVERIFY(area->isPlaying());
        QCOMPARE(colourAt(*area, 50, 25), QColor(Qt::blue));
    }

    void reloadingARewrittenFileShowsItsNewContent() {
        const QString path =
            write(QStringLiteral("changing.json"), filledCanvas(10, 10, Qt::red, Qt::red, 5));
        area->load(path);
        QCOMPARE(colourAt(*area, 50, 25), QColor(Qt::red));
        // Same path and, since [1,0,0,1] and [0,1,0,1] are equally long, same file size: neither
        // is enough to tell that the content has changed. Both halves share one colour, so the
        // frame on show does not matter.
        write(QStringLiteral("changing.json"), filledCanvas(10, 10, Qt::green, Qt::green, 5));
        area->load(path);
        QCOMPARE(colourAt(*area, 50, 25), QColor(Qt::green));
    }
};

// The shared main function calls this to get the test as a plain QObject, so the class itself can
// stay in this source file.
std::unique_ptr<QObject> makeLottieAnimationAreaTest() {
    return std::make_unique<LottieAnimationAreaTest>();
}

#include "lottie_animation_area_test.moc"
