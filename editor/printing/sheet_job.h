#pragma once

#include "editor/printing/easy_print.h"
#include "editor/printing/quiz_sheet.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QObject>
#include <QPdfWriter>
#include <QString>
#include <QTimer>

#include <memory>

class Prompts;
class QPrinter;

namespace editor {

class QueueUpload;

// Where a sheet goes: a PDF file (when `pdfPath` is set) or a print queue.
struct SheetDestination {
    QString pdfPath;
    QString queue;
    int copies = 1;
    QString media; // the paper, as the queue names it
};

// One printout of a quiz sheet, made in slices from a timer so that the window paints and
// answers while a long list is printed: a few questions are laid out and their finished pages
// painted into a PDF in memory at each tick. Only the whole, finished PDF leaves the program,
// and its fate is checked: the file saved aside and put in place, or handed to the print
// queue a piece at each tick and the queue asked whether it took the job. cancel() drops it:
// nothing is sent, or the queue is told to forget what it had.
class SheetJob : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Printed, Failed, Cancelled };

    // `printer` gives the paper and the fonts' measures; it and `sheet` outlive the job.
    SheetJob(QPrinter& printer, Prompts& prompts, const QuizSheet& sheet,
             SheetDestination destination, const QString& subject, QObject* parent = nullptr);
    ~SheetJob() override;

    void start();
    void cancel();
    bool running() const { return m_tick.isActive(); }
    // The pages the printout takes.
    long long pages() const { return m_pages; }

Q_SIGNALS:
    void progressed(long long pagesDone, long long pages);
    // `text`: why it failed, or for a printed sheet a warning (empty when all is well).
    void finished(editor::SheetJob::Outcome outcome, const QString& text);

private:
    void tick();
    void deliver();
    void upload();
    void finish(Outcome outcome, const QString& text);

    SheetDestination m_destination;
    QString m_subject;
    QString m_title;
    QBuffer m_bytes;
    QPdfWriter m_writer;
    EasyPrint m_sheetPrinter;
    QuizSheetPrintout m_printout;
    long long m_pages = 0;
    QByteArray m_pdf;                      // the finished sheet, while it is handed over
    qsizetype m_sent = 0;                  // how much of it the queue has
    std::unique_ptr<QueueUpload> m_upload; // while the queue takes it
    QTimer m_tick;
};

} // namespace editor
