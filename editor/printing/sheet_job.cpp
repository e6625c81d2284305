/*
 * Makes a quiz sheet as a PDF in memory, then saves it to a file or sends it to a print queue, in
 * short slices that leave the window time for its events. After start() a timer drives tick(),
 * which lays out questions until the printout ends; deliver() then saves the PDF or sets m_upload,
 * and from then on the same ticks send it in pieces. The outcome is reported through finish(),
 * after which the calling methods touch no member.
 */
#include "editor/printing/sheet_job.h"

#include "editor/printing/sheet_output.h"

#include <QPrinter>

namespace editor {

namespace {

// How long one slice may keep the window from its events.
constexpr qint64 kSliceMs = 15;
constexpr long long kQuestionsAtATime = 8;
constexpr qsizetype kUploadPiece = 1 << 16;

} // namespace

// m_printout keeps a reference to the sheet, so the caller's sheet must outlive the job.
SheetJob::SheetJob(QPrinter& printer, Prompts& prompts, const QuizSheet& sheet,
                   SheetDestination destination, const QString& subject, QObject* parent)
    : QObject(parent), m_destination(std::move(destination)), m_subject(subject),
      m_title(sheet.title), m_writer(&m_bytes), m_sheetPrinter(printer, prompts),
      m_printout(m_sheetPrinter, sheet) {
    m_bytes.open(QIODevice::WriteOnly);
    m_writer.setResolution(printer.resolution());
    m_writer.setTitle(sheet.title);
    m_writer.setCreator(QStringLiteral("Brivo - editor delle liste di domande"));
    m_sheetPrinter.setOutput(m_writer);
    m_pages = printoutPages(m_sheetPrinter, sheet);
    m_tick.setInterval(0);
    connect(&m_tick, &QTimer::timeout, this, &SheetJob::tick);
}

SheetJob::~SheetJob() {
    m_tick.stop();
    m_sheetPrinter.KillDoc();
}

void SheetJob::start() {
    // A queue that cannot take the job is told before the sheet is made.
    if (m_destination.pdfPath.isEmpty()) {
        // A refusal emits finished from inside start(), so receivers must be connected before the
        // call.
        if (const QString refused = queueRefusal(m_destination.queue); !refused.isEmpty()) {
            finish(Outcome::Failed, refused);
            return;
        }
    }
    m_tick.start();
    Q_EMIT progressed(0, m_pages);
}

void SheetJob::cancel() {
    // Does nothing before start() or after the end, so finished is not emitted a second time.
    if (!m_tick.isActive()) {
        return;
    }
    m_sheetPrinter.KillDoc();
    m_bytes.buffer().clear();
    m_upload.reset();
    m_pdf.clear();
    finish(Outcome::Cancelled, {});
}

void SheetJob::tick() {
    if (m_upload) {
        upload();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    bool laidOut = false;
    // At least one batch runs in a tick, however slow, since the time is checked only between
    // batches.
    do {
        laidOut = m_printout.printSome(kQuestionsAtATime);
        if (!laidOut) {
            m_sheetPrinter.paintFinishedPages();
        }
    } while (!laidOut && slice.elapsed() < kSliceMs);
    Q_EMIT progressed(m_sheetPrinter.pagesPainted(), m_pages);
    if (laidOut) {
        m_tick.stop();
        if (!m_printout.error().isEmpty()) {
            finish(Outcome::Failed, m_printout.error());
            return;
        }
        deliver();
    }
}

void SheetJob::deliver() {
    const QByteArray pdf = withSubject(m_bytes.data(), m_subject);
    m_bytes.buffer().clear();
    if (!m_destination.pdfPath.isEmpty()) {
        const QString failure = savePdf(m_destination.pdfPath, pdf);
        finish(failure.isEmpty() ? Outcome::Printed : Outcome::Failed, failure);
        return;
    }
    m_upload = std::make_unique<QueueUpload>(m_destination.queue, m_title, m_destination.copies,
                                             m_destination.media);
    if (!m_upload->failure().isEmpty()) {
        // Copied before the upload it is read from is destroyed.
        const QString failure = m_upload->failure();
        m_upload.reset();
        finish(Outcome::Failed, failure);
        return;
    }
    m_pdf = pdf;
    m_sent = 0;
    m_tick.start();
}

void SheetJob::upload() {
    QElapsedTimer slice;
    slice.start();
    while (m_sent < m_pdf.size() && slice.elapsed() < kSliceMs) {
        // A PDF of 150,000 bytes goes as 65,536, 65,536 and 18,928. If the slice ends first,
        // m_sent keeps the place for the next tick.
        const qsizetype piece = std::min(kUploadPiece, m_pdf.size() - m_sent);
        if (!m_upload->send(m_pdf.constData() + m_sent, piece)) {
            const QString failure = m_upload->failure();
            m_upload.reset();
            finish(Outcome::Failed, failure);
            return;
        }
        m_sent += piece;
    }
    if (m_sent < m_pdf.size()) {
        return;
    }
    const SentJob sent = m_upload->finish();
    m_upload.reset();
    m_pdf.clear();
    if (!sent.failure.isEmpty()) {
        finish(Outcome::Failed, sent.failure);
        return;
    }
    // A text may come with success too: here it is a warning, so receivers must judge by the
    // outcome.
    finish(Outcome::Printed, sent.warning);
}

void SheetJob::finish(Outcome outcome, const QString& text) {
    // Stopped before the signal, so a receiver that calls cancel() or runs events sets off no
    // further tick.
    m_tick.stop();
    Q_EMIT finished(outcome, text);
}

} // namespace editor
