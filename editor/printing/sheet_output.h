#pragma once

#include <QByteArray>
#include <QString>

// Where a finished sheet goes, and the checks that tell the author when it did not get there:
// a PDF file written aside and put in place, or a print queue that is asked for the job's fate
// instead of being trusted.
namespace editor {

// Why `queue` cannot take a job now (it is gone, it refuses jobs, or the print service cannot
// be reached), or empty.
QString queueRefusal(const QString& queue);

struct SentJob {
    QString failure; // why the sheet was not printed, or empty
    QString warning; // the job is queued but will wait (a stopped printer), or empty
    int id = 0;      // the print service's job number
};

// Sends the PDF `pdf` to `queue` as the job `jobName`, `copies` times on the paper `media`
// (the queue's name for it, "A4"), and checks each step.
SentJob sendToQueue(const QString& queue, const QString& jobName, int copies, const QString& media,
                    const QByteArray& pdf);

// Writes `pdf` beside `path` and renames it over `path`: on any failure `path` is left as it
// was. Returns why the file was not saved, or empty.
QString savePdf(const QString& path, const QByteArray& pdf);

// `pdf` with a Subject in its document information, added as an update at its end (Qt's PDF
// writer has a title and a creator but no subject).
QByteArray withSubject(const QByteArray& pdf, const QString& subject);

} // namespace editor
