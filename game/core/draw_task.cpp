/*
 * Runs a question draw on a worker thread, handing progress and the result back as calls queued to
 * the task's own thread.
 */
#include "game/core/draw_task.h"

#include <QMetaObject>
#include <QPointer>

namespace tessaro {

DrawTask::DrawTask(std::string listPath, std::string keyBytes, RandomSource& random,
                   const RecentQuestions& recent, QObject* parent)
    : QObject(parent) {
    // Both references are used from the worker, so their objects must outlive it.
    m_thread = std::thread([this, path = std::move(listPath), key = std::move(keyBytes), &random,
                            &recent] {
        QuestionDraw draw = drawQuestionsFromList(
            path, key, random,
            [this](double share) {
                QMetaObject::invokeMethod(
                    this, [this, share] { Q_EMIT progressed(share); }, Qt::QueuedConnection);
                return !m_cancelled.load();
            },
            lists::RecordStream::kPieceSize, recent);
        if (m_cancelled) {
            draw = {};
            draw.outcome = QuestionDraw::Outcome::Cancelled;
        }
        // Delivered after every progress report, in order, on the thread that owns the task; a
        // task destroyed meanwhile delivers nothing.
        QMetaObject::invokeMethod(
            this, [this, draw = std::move(draw)] { Q_EMIT finished(draw); }, Qt::QueuedConnection);
    });
}

void DrawTask::stop() {
    m_cancelled = true;
    // False after an earlier stop, so the destructor can call this again.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // Calls already queued may still run, but their signals then reach nobody.
    disconnect();
}

DrawTask::~DrawTask() {
    // Destroying a joinable std::thread would terminate the program.
    stop();
}

} // namespace tessaro
