#pragma once

#include "game/core/question_draw.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class RandomSource;

namespace tessaro {

// One question draw on a thread of its own, so that the window goes on painting and taking
// commands while a large list is read. Progress and the result arrive as signals on the thread
// that started the draw. Stopping it (cancel(), or destroying the task) is quick: the draw looks
// at the flag between pieces of the list, and the destructor waits for the thread to end, so
// the random source and the recent questions are never used by two threads at once.
class DrawTask : public QObject {
    Q_OBJECT
public:
    DrawTask(std::string listPath, std::string keyBytes, RandomSource& random,
             const RecentQuestions& recent, QObject* parent = nullptr);
    ~DrawTask() override;

    // Asks the draw to stop at the next piece of the list, and goes on. A draw cancelled before
    // its result is taken counts as stopped, even if it had read the whole list.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    // Stops the draw and returns once its thread has ended; nothing more is signalled.
    void stop();

Q_SIGNALS:
    void progressed(double share);
    void finished(const ::QuestionDraw& draw);

private:
    std::atomic<bool> m_cancelled = false;
    std::thread m_thread;
};

} // namespace tessaro
