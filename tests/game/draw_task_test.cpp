/*
 * Writes a large encoded question list to a temporary folder, lets a DrawTask draw from it on its
 * own thread, and checks what comes back as signals. Both tests connect their lambdas first and
 * only then turn the event loop, because the results reach this thread through that loop. The
 * first test follows a draw to its normal end. The second ends one draw with cancel(), which still
 * gives a result, and another with stop(), which must leave silence.
 */
#include "game/core/draw_task.h"

#include "lists/working_copy.h"
#include "platform/system/random_source.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <optional>

using namespace tessaro;

namespace {

constexpr std::string_view kKey = "QuizGateKey93MRT8bn";

// `copies` times one question per level.
std::string listPlain(int copies) {
    std::string plain;
    for (int copy = 0; copy < copies; ++copy) {
        for (int level = 1; level <= 15; ++level) {
            // For level 3 of copy 0 this gives "domanda 3.0","alfa","beta","gamma","delta",1,3 and
            // a CRLF; with 2 copies the list has 30 such records.
            plain += "\"domanda " + std::to_string(level) + "." + std::to_string(copy) +
                     "\",\"alfa\",\"beta\",\"gamma\",\"delta\",1," + std::to_string(level) + "\r\n";
        }
    }
    return plain;
}

} // namespace

// The draw on its own thread, with no window: what it tells and in which order, and how it
// stops.
class DrawTaskTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    std::string writeList(const char* name, int copies) {
        const std::string path = folder.filePath(QLatin1String(name)).toStdString();
        // QVERIFY returns from the enclosing function without a value when it fails, which a
        // function returning a string cannot do. The lambda takes that return, so a failed write
        // marks the test as failed but the path is still handed back.
        [&] { QVERIFY(lists::storePlainBytesAsList(listPlain(copies), path, kKey).ok()); }();
        return path;
    }

private Q_SLOTS:
    void theProgressComesBeforeTheResultOnTheStartingThread() {
        const std::string path = writeList("lista.dom", 40000); // some 3 MB: several reports
        auto random = makeSeededRandom(1);
        RecentQuestions recent;
        DrawTask task(path, std::string(kKey), *random, recent);
        QList<double> shares;
        bool wrongThread = false;
        std::optional<QuestionDraw> result;
        // With `this` as the context object, Qt runs the lambda on the thread this object lives
        // in, even for a signal emitted elsewhere. The flag is gathered with |= so that one call
        // on a wrong thread is not lost among later good ones.
        connect(&task, &DrawTask::progressed, this, [&](double share) {
            wrongThread |= QThread::currentThread() != thread();
            QVERIFY(!result);
            shares << share;
        });
        connect(&task, &DrawTask::finished, this, [&](const QuestionDraw& draw) {
            wrongThread |= QThread::currentThread() != thread();
            result = draw;
        });
        while (!result) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QVERIFY(!wrongThread);
        QCOMPARE(result->outcome, QuestionDraw::Outcome::Drawn);
        // Checked before back() is called, which needs a list that is not empty.
        QVERIFY(shares.size() > 1);
        QCOMPARE(shares.back(), 1.0);
        QVERIFY(std::is_sorted(shares.begin(), shares.end()));
    }

    void aCancelledDrawEndsCancelledAndAStoppedOneTellsNothing() {
        const std::string path = writeList("grande.dom", 40000);
        auto random = makeSeededRandom(2);
        RecentQuestions recent;
        {
            DrawTask task(path, std::string(kKey), *random, recent);
            std::optional<QuestionDraw> result;
            connect(&task, &DrawTask::finished, this,
                    [&](const QuestionDraw& draw) { result = draw; });
            task.cancel();
            // cancel() is not the end of the draw: the loop still has to turn until finished
            // brings the result that says Cancelled.
            while (!result) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            QCOMPARE(result->outcome, QuestionDraw::Outcome::Cancelled);
        }
        // Declared outside the block below because a queued call could run its lambda after the
        // task itself is gone.
        bool told = false;
        {
            auto task = std::make_unique<DrawTask>(path, std::string(kKey), *random, recent);
            connect(task.get(), &DrawTask::progressed, this, [&] { told = true; });
            connect(task.get(), &DrawTask::finished, this, [&] { told = true; });
            task->stop(); // returns once the thread has ended
        }
        // Delivers whatever was still queued for this object when the task stopped; a late signal
        // would set `told` here.
        QCoreApplication::processEvents();
        QVERIFY(!told);
    }
};

// Supplies the application object the event loop needs and runs the private slots as tests. The
// moc include has to follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(DrawTaskTest)
#include "draw_task_test.moc"
