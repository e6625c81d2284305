#include "editor/printing/sheet_output.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>

#include <cups/cups.h>

#include <memory>

namespace editor {

namespace {

struct Dest {
    cups_dest_t* dest = nullptr;
    ~Dest() {
        if (dest) {
            cupsFreeDests(1, dest);
        }
    }
    const char* option(const char* name) const {
        return cupsGetOption(name, dest->num_options, dest->options);
    }
};

QString lastError() {
    return QString::fromUtf8(cupsLastErrorString());
}

bool serviceUnreachable(ipp_status_t status) {
    return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
}

QString unreachableText() {
    return QStringLiteral("Il servizio di stampa non risponde.");
}

QString goneText(const QString& queue) {
    return QStringLiteral("La stampante \"%1\" non è più installata.").arg(queue);
}

QString refusingText(const QString& queue) {
    return QStringLiteral("La stampante \"%1\" non accetta lavori di stampa.").arg(queue);
}

// A PDF name: its bytes in Latin-1 escaped, or UTF-16 with a byte-order mark.
QByteArray pdfString(const QString& text) {
    QByteArray out("<FEFF");
    for (const QChar c : text) {
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    }
    return out + '>';
}

} // namespace

namespace {

// A connection of its own to the print service, on which every request gives up after
// printServiceWait (libcups's shared one waits minutes); null when it cannot be made.
http_t* connectToService() {
    const auto wait = static_cast<int>(printServiceWait.count());
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                wait, nullptr);
    if (http) {
        httpSetTimeout(http, wait / 1000.0, nullptr, nullptr);
    }
    return http;
}

struct Connection {
    http_t* http = connectToService();
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (http) {
            httpClose(http);
        }
    }
};

} // namespace

QString queueRefusal(const QString& queue) {
    const Connection service;
    if (!service.http) {
        return unreachableText();
    }
    // First asked on that connection: libcups's own look-up of a destination, when the queue
    // is not found at once, searches the network and the shared connection, which waits
    // minutes on a server that takes connections but does not answer.
    const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippDelete(cupsDoRequest(service.http, request, "/"));
    if (serviceUnreachable(cupsLastError()) || httpError(service.http) != 0) {
        return unreachableText();
    }
    Dest found{cupsGetNamedDest(service.http, name.constData(), nullptr)};
    if (!found.dest) {
        return goneText(queue);
    }
    const char* accepting = found.option("printer-is-accepting-jobs");
    if (accepting && qstrcmp(accepting, "false") == 0) {
        return refusingText(queue);
    }
    return {};
}

QueueUpload::QueueUpload(const QString& queue, const QString& jobName, int copies,
                         const QString& media)
    : m_queue(queue), m_name(queue.toUtf8()) {
    if (QString refused = queueRefusal(queue); !refused.isEmpty()) {
        m_sent.failure = refused;
        return;
    }
    // A connection of its own: between two pieces the window may ask the print service other
    // things on the shared one.
    m_http = connectToService();
    if (!m_http) {
        m_sent.failure = unreachableText();
        return;
    }
    cups_option_t* options = nullptr;
    int count =
        cupsAddOption("copies", QByteArray::number(std::max(1, copies)).constData(), 0, &options);
    // Else the queue's default paper, to which it would shrink the sheet.
    if (!media.isEmpty()) {
        count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
    }
    m_sent.id =
        cupsCreateJob(m_http, m_name.constData(), jobName.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (m_sent.id == 0) {
        const ipp_status_t status = cupsLastError();
        m_sent.failure =
            status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS ? refusingText(queue)
            : status == IPP_STATUS_ERROR_NOT_FOUND        ? goneText(queue)
            : serviceUnreachable(status)
                ? unreachableText()
                : QStringLiteral("La stampante \"%1\" ha rifiutato il foglio.").arg(queue);
        m_sent.failure += QStringLiteral("\n(") + lastError() + QLatin1Char(')');
        return;
    }
    if (cupsStartDocument(m_http, m_name.constData(), m_sent.id, "foglio.pdf", CUPS_FORMAT_PDF,
                          1) != HTTP_STATUS_CONTINUE) {
        abandon(notArrivedText());
        return;
    }
    m_open = true;
}

QueueUpload::~QueueUpload() {
    if (m_open || (m_sent.id != 0 && !m_finished)) {
        // Dropped half-way: the print service is told to forget the job.
        abandon({});
    }
    if (m_http) {
        httpClose(m_http);
    }
}

QString QueueUpload::notArrivedText() const {
    return QStringLiteral("Il foglio non è arrivato alla stampante \"%1\".").arg(m_queue);
}

void QueueUpload::abandon(const QString& why) {
    if (!why.isEmpty()) {
        m_sent.failure = why + QStringLiteral("\n(") + lastError() + QLatin1Char(')');
    }
    if (m_open) {
        // A document is ended only by finishing its request, which hands what it holds so far
        // to the queue as a whole document: the connection is closed under it instead, so the
        // print service throws the piece away, and the job is cancelled over another one.
        httpClose(m_http);
        m_http = nullptr;
        m_open = false;
    }
    if (m_sent.id != 0) {
        // Never over libcups's shared connection (a null one), which would wait minutes for a
        // service that cannot be reached; a job left without its document never prints.
        const Connection other;
        if (http_t* http = m_http ? m_http : other.http) {
            cupsCancelJob2(http, m_name.constData(), m_sent.id, 1);
        }
        m_sent.id = 0;
    }
}

bool QueueUpload::send(const char* data, qsizetype size) {
    if (!m_open) {
        return false;
    }
    if (cupsWriteRequestData(m_http, data, static_cast<size_t>(size)) != HTTP_STATUS_CONTINUE) {
        abandon(notArrivedText());
        return false;
    }
    return true;
}

SentJob QueueUpload::finish() {
    if (!m_open) {
        return m_sent;
    }
    m_open = false;
    if (cupsFinishDocument(m_http, m_name.constData()) > IPP_STATUS_OK_CONFLICTING) {
        // A queue deleted or set to refuse while the sheet went to it is named as such.
        const QString detail = lastError();
        const QString refused = queueRefusal(m_queue);
        abandon({});
        m_sent.failure =
            (refused.isEmpty()
                 ? QStringLiteral("La stampante \"%1\" ha rifiutato il foglio.").arg(m_queue)
                 : refused) +
            QStringLiteral("\n(") + detail + QLatin1Char(')');
        return m_sent;
    }
    m_finished = true;
    Dest found{cupsGetNamedDest(m_http, m_name.constData(), nullptr)};
    if (found.dest) {
        const char* state = found.option("printer-state");
        if (state && qstrcmp(state, "5") == 0) {
            m_sent.warning =
                QStringLiteral("Il foglio è in coda, ma la stampante \"%1\" è ferma: sarà "
                               "stampato quando la stampante verrà riattivata.")
                    .arg(m_queue);
        }
    }
    return m_sent;
}

QString savePdf(const QString& path, const QByteArray& pdf) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Impossibile scrivere il file %1.\n(%2)")
            .arg(path, file.errorString());
    }
    file.write(pdf);
    if (file.commit()) {
        return {};
    }
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() < pdf.size()) {
        return QStringLiteral("Il disco è pieno: il file %1 non è stato salvato.").arg(path);
    }
    return QStringLiteral("Impossibile salvare il file %1.\n(%2)").arg(path, file.errorString());
}

QByteArray withSubject(const QByteArray& pdf, const QString& subject) {
    // The last trailer names the information dictionary and the object count; the update adds
    // a new dictionary with everything the old one had and the subject, and a cross-reference
    // section for it alone, pointing back to the one before.
    static const QRegularExpression trailer(
        QStringLiteral(R"(trailer\s*<<(.*?)>>\s*startxref\s*(\d+)\s*%%EOF\s*$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString tail = QString::fromLatin1(pdf.right(4096));
    const auto found = trailer.match(tail);
    if (!found.hasMatch()) {
        return pdf;
    }
    const QString dictionary = found.captured(1);
    static const QRegularExpression size(QStringLiteral(R"(/Size\s+(\d+))"));
    static const QRegularExpression info(QStringLiteral(R"(/Info\s+(\d+)\s+0\s+R)"));
    static const QRegularExpression root(QStringLiteral(R"(/Root\s+(\d+)\s+0\s+R)"));
    const auto sizeMatch = size.match(dictionary);
    const auto infoMatch = info.match(dictionary);
    const auto rootMatch = root.match(dictionary);
    if (!sizeMatch.hasMatch() || !infoMatch.hasMatch() || !rootMatch.hasMatch()) {
        return pdf;
    }
    // The old dictionary's entries, found by its object number.
    const QByteArray infoStart = infoMatch.captured(1).toLatin1() + " 0 obj";
    const qsizetype at = pdf.lastIndexOf("\n" + infoStart);
    if (at < 0) {
        return pdf;
    }
    const qsizetype open = pdf.indexOf("<<", at);
    const qsizetype close = pdf.indexOf(">>\nendobj", open);
    if (open < 0 || close < 0) {
        return pdf;
    }
    const QByteArray entries = pdf.mid(open + 2, close - open - 2);
    const int object = sizeMatch.captured(1).toInt();
    QByteArray out = pdf;
    if (!out.endsWith('\n')) {
        out += '\n';
    }
    const qsizetype offset = out.size();
    out += QByteArray::number(object) + " 0 obj\n<<" + entries + "\n/Subject " +
           pdfString(subject) + "\n>>\nendobj\n";
    const qsizetype xref = out.size();
    out += "xref\n" + QByteArray::number(object) + " 1\n" +
           QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(object + 1) + " /Root " +
           rootMatch.captured(1).toLatin1() + " 0 R /Info " + QByteArray::number(object) +
           " 0 R /Prev " + found.captured(2).toLatin1() + " >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace editor
