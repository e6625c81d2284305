#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

typedef struct _http_s http_t;

// Where a finished sheet goes, and the checks that tell the author when it did not get there:
// a PDF file written aside and put in place, or a print queue that is asked for the job's fate
// instead of being trusted.
namespace editor {

// How long a wait for the print service may last before it is given up as not answering (a
// frozen server, a print server on the network that went away). The window waits meanwhile:
// 6 s from Stampa to the message with a frozen server, where libcups's own wait took 183 s.
inline std::chrono::milliseconds printServiceWait = std::chrono::seconds(5);

// Why `queue` cannot take a job now (it is gone, it refuses jobs, or the print service cannot
// be reached), or empty.
QString queueRefusal(const QString& queue);

struct SentJob {
    QString failure; // why the sheet was not printed, or empty
    QString warning; // the job is queued but will wait (a stopped printer), or empty
    int id = 0;      // the print service's job number
};

// A PDF handed to a print queue a piece at a time, every step checked: the job is created and
// its document opened at construction (failure() says why not), the pieces go with send(),
// and finish() tells the job's fate. Dropped before finish(), the job is cancelled.
class QueueUpload {
public:
    // The job `jobName` on `queue`, `copies` times on the paper `media` (the queue's name for
    // it, "A4").
    QueueUpload(const QString& queue, const QString& jobName, int copies, const QString& media);
    ~QueueUpload();
    QueueUpload(const QueueUpload&) = delete;
    QueueUpload& operator=(const QueueUpload&) = delete;

    const QString& failure() const { return m_sent.failure; }
    // False once the upload has failed (failure() says why).
    bool send(const char* data, qsizetype size);
    SentJob finish();

private:
    QString notArrivedText() const;
    void abandon(const QString& why);

    QString m_queue;
    QByteArray m_name;
    http_t* m_http = nullptr;
    SentJob m_sent;
    bool m_open = false;
    bool m_finished = false;
};

// Writes `pdf` beside `path` and renames it over `path`: on any failure `path` is left as it
// was. Returns why the file was not saved, or empty.
QString savePdf(const QString& path, const QByteArray& pdf);

// `pdf` with a Subject in its document information, added as an update at its end (Qt's PDF
// writer has a title and a creator but no subject).
QByteArray withSubject(const QByteArray& pdf, const QString& subject);

} // namespace editor
