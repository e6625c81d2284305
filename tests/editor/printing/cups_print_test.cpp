// End to end through a real CUPS server that the test starts itself, from a configuration of
// its own: a queue on a file: device with the generic PDF driver, made the default printer; the
// print dialog prints a list to it as any user would, and the PDF that CUPS wrote is read back.
//
// Nothing here waits for time to pass. cupsd is started on demand on a socket the test is
// already listening on, so the first request waits in the socket's queue until the server
// takes it; and the queue's "file" is a FIFO that the test reads, so the end of the job is the
// end of that file. Only a frozen server is waited out: a test shortens the wait first.
#include "editor/printing/frm_ex_print.h"
#include "editor/printing/sheet_output.h"
#include "lists/question_list.h"
#include "lists/record.h"
#include "lists/working_copy.h"
#include "platform/ui/fonts.h"
#include "printing/pdf_words.h"
#include "printing/test_lists.h"
#include "support/doubles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include <cups/cups.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace editor;
using namespace testlists;
using namespace Qt::StringLiterals;
using pdftext::kTolerance;

namespace {

const QString kCupsd = u"/usr/sbin/cupsd"_s;
// The default queue, which prints to the FIFO. withoutADefaultPrinterTheSheetGoesToTheFirstThereIs
// deletes it, so the tests after that one use "brivo-rete" instead.
const QString kQueue = u"brivo-test"_s;

// Compares the count written with the length in UTF-8 bytes, not in characters, so a short write
// gives false even when the text has accents.
bool writeText(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// A listening socket at `path`, or -1.
int listenAt(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // The path must leave room for a closing zero byte, hence >= and not >. The zeroed `address`
    // supplies that byte, since memcpy copies the name without it.
    if (static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path)) {
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The tests run left to right and stop at the first failure, so bind and listen are not tried
    // on a bad descriptor. The backlog of 64 is where early requests wait before cupsd runs.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 64) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    // Above the descriptor it is handed over as, so that handing it over clears close-on-exec.
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    // At least 10, or fcntl's own -1 if the duplication failed, which callers read like any other
    // failure here.
    return high;
}

// Everything written to the FIFO at `fd` until its writer closes it; empty after `timeoutMs`
// without a byte.
QByteArray readUntilClosed(int fd, int timeoutMs) {
    // With no writer yet, poll sleeps on the FIFO; once a writer has come and gone, poll wakes and
    // read gives 0, which is the end of the document. The timeout starts again at each turn, so it
    // limits a silence and not the whole transfer. Bytes gathered before a timeout are dropped, so
    // a cut-off document can't pass for a finished one.
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, timeoutMs) <= 0) {
            return {};
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // The descriptor may be non-blocking, so EAGAIN just means nothing is there yet and
            // the loop polls again. Other read errors end the loop with what has been gathered.
            bytes.append(buffer, n);
        } else if (n == 0 || errno != EAGAIN) {
            return bytes;
        }
    }
}

} // namespace

// The tests share one server and depend on their order, which in Qt Test is the order of
// declaration. The first one writes "lista.dom", which printAfter loads in later ones; a middle
// one swaps the default queue for "brivo-rete", which the rest print to; the last two work with a
// server that is being stopped or is gone. A new test that needs a running server belongs before
// those two.
class CupsPrintTest : public QObject {
    Q_OBJECT

private:
    // Holds the configuration, spool, logs, socket and lists. Declared before m_cupsd, so it is
    // destroyed after the process object and the folder outlives the server.
    QTemporaryDir m_folder;
    QProcess m_cupsd;
    // The test's own copy of the socket cupsd listens on, or -1 when closed. While it is open,
    // connections are queued even if cupsd isn't there to take them.
    int m_listening = -1;
    // What went wrong in helpers that can't use QVERIFY themselves. It is not emptied between
    // tests, so a check that it is empty also covers the tests before.
    QStringList m_failures;

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Returns true when the tool ended by itself with code 0 within a minute. Both output channels
    // are merged so that the tool's error text lands in m_failures, ready for the QVERIFY2
    // messages.
    bool run(const QString& program, const QStringList& arguments) {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(program, arguments);
        const bool ok = tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit &&
                        tool.exitCode() == 0;
        if (!ok) {
            m_failures << program + u": "_s + QString::fromLocal8Bit(tool.readAll());
        }
        return ok;
    }

    // The output of `lpstat -o queue`: the jobs still queued there.
    QString queuedJobs(const QString& queue) {
        // Takes standard output alone. lpstat writes no line there for a queue without jobs, so
        // the tests compare with an empty string.
        QProcess tool;
        tool.start(u"lpstat"_s, {u"-o"_s, queue});
        tool.waitForFinished(60000);
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    // How many documents the server's log says `queue` took whole.
    int acceptedDocuments(const QString& queue) {
        QFile log(path(u"log/access_log"_s));
        if (!log.open(QIODevice::ReadOnly)) {
            m_failures << u"no access log"_s;
            return -1;
        }
        // Matches the request line and its status together: for "brivo-mezzo" the text sought is
        // `/printers/brivo-mezzo HTTP/1.1" 200 `. The operation name on the same line then sets
        // documents apart from other requests to that queue. A log that can't be opened gives -1,
        // so it isn't mistaken for zero documents.
        const QByteArray taken = "/printers/" + queue.toUtf8() + " HTTP/1.1\" 200 ";
        int count = 0;
        for (const QByteArray& line : log.readAll().split('\n')) {
            count += line.contains(taken) && line.contains("Send-Document successful") ? 1 : 0;
        }
        return count;
    }

    // The server ends, and nobody listens any more: a request is refused at once.
    void stopServer() {
        // Waiting for the exit lets cupsd drop its copy of the socket; the test's copy must go
        // too, or connections would sit in its queue instead of being refused. Setting -1 keeps
        // cleanupTestCase from closing the same number twice, and lets this be called again.
        m_cupsd.terminate();
        m_cupsd.waitForFinished(30000);
        if (m_listening >= 0) {
            ::close(m_listening);
            m_listening = -1;
        }
        QFile::remove(path(u"cups.sock"_s));
    }

    // For tests that look at the queue's answers and not at the printed sheet: what is printed
    // goes to /dev/null. -E after -p enables the queue and makes it accept jobs.
    bool addQueue(const QString& queue) {
        return run(u"lpadmin"_s, {u"-p"_s, queue, u"-E"_s, u"-v"_s, u"file:///dev/null"_s, u"-m"_s,
                                  u"lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd"_s});
    }

    // The queue is looked up when the source is called, not when it is made, and the name is
    // captured by value so that the source can outlive its caller's string.
    static PrinterSource printerNamed(const QString& queue) {
        return [queue] {
            return std::make_unique<QPrinter>(QPrinterInfo::printerInfo(queue),
                                              QPrinter::HighResolution);
        };
    }

    // Opens the dialog on `queue`, lets `meanwhile` happen, presses "Stampa" and waits for the
    // printout's end; the boxes it showed.
    std::vector<ScriptedPrompts::Box> printAfter(const QString& queue,
                                                 const std::function<void()>& meanwhile,
                                                 bool* closed, int copies = 1) {
        const QString list = path(u"lista.dom"_s);
        auto questions = lists::QuestionList::load(list.toStdString(), kKey);
        // Leaves *closed as the caller set it. Callers start it at the opposite of what they
        // expect, so a list that fails to load fails the test instead of passing it.
        if (!questions) {
            return {};
        }
        ScriptedPrompts prompts;
        frmExPrint dialog(prompts, list, *questions, printerNamed(queue));
        dialog.show();
        dialog.Text2->setText(u"Verifica di geografia"_s);
        dialog.Copie->setValue(copies);
        // Runs with the dialog already open and filled in but before the click, so the dialog
        // meets a queue or server that changed behind its back.
        meanwhile();
        // Set up before the click because a refusal may end the printout within it. In that case
        // printing() is already false and the wait is skipped; it would otherwise last the full
        // two minutes for a signal that has gone by.
        QSignalSpy ended(&dialog, &frmExPrint::printEnded);
        dialog.cmdStampa->click();
        if (dialog.printing()) {
            ended.wait(120000);
        }
        *closed = dialog.isHidden();
        // A dialog that stays open must keep what the user typed, ready for another try.
        if (!*closed && dialog.Text2->text() != u"Verifica di geografia"_s) {
            m_failures << u"the typed title was lost"_s;
        }
        return prompts.boxes;
    }

private Q_SLOTS:
    // The steps build on one another: folders, configuration, listening socket, server,
    // CUPS_SERVER, then the default queue. Skipping here skips the whole class.
    void initTestCase() {
        if (!QFile::exists(kCupsd)) {
            QSKIP("cupsd is not installed (package cups)");
        }
        if (::geteuid() != 0) {
            QSKIP("cupsd runs its filters as another user, which needs root");
        }
        fonts::loadProgramFonts();
        QVERIFY(m_folder.isValid());
        // The server's filters run as another user, who must reach the spool folder.
        QVERIFY(QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadOther |
                                                           QFile::ExeOther | QFile::ReadGroup |
                                                           QFile::ExeGroup));
        // mkpath makes the parents as well, so "etc/ppd" also creates "etc", where the two
        // configuration files go.
        for (const char* folder : {"etc/ppd", "spool/tmp", "cache", "state", "log"}) {
            QVERIFY(QDir(m_folder.path()).mkpath(QLatin1String(folder)));
        }
        // FileDevice lets a queue print to a file: address, which CUPS refuses by default except
        // for /dev/null. The eight paths are filled in by a single arg() call, so a percent sign
        // inside one path isn't taken for the next placeholder.
        QVERIFY(writeText(path(u"etc/cups-files.conf"_s),
                          u"FileDevice Yes\nServerRoot %1\nRequestRoot %2\nTempDir %3\n"
                          u"CacheDir %4\nStateDir %5\nErrorLog %6\nAccessLog %7\nPageLog %8\n"
                          u"SystemGroup root\n"_s.arg(
                              path(u"etc"_s), path(u"spool"_s), path(u"spool/tmp"_s),
                              path(u"cache"_s), path(u"state"_s), path(u"log/error_log"_s),
                              path(u"log/access_log"_s), path(u"log/page_log"_s))));
        // Every operation is allowed without a password, so that lpadmin and the other tools run
        // without asking. There is no Listen line: the socket comes from the test.
        QVERIFY(writeText(path(u"etc/cupsd.conf"_s),
                          u"LogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                          u"<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                          u"<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                          u"    Allow all\n  </Limit>\n</Policy>\n"_s));
        QCOMPARE(::mkfifo(QFile::encodeName(path(u"sheet.pdf"_s)).constData(), 0600), 0);

        const QString socket = path(u"cups.sock"_s);
        m_listening = listenAt(socket);
        QVERIFY(m_listening >= 0);
        // Started on demand with the socket as its descriptor 3; the shell's exec keeps its
        // process number, which the server checks.
        const int listening = m_listening;
        // Runs in the child between fork and exec. The captured number is a plain copy, and 3 is
        // the first descriptor after the standard ones, where a server started on demand looks for
        // its sockets.
        m_cupsd.setChildProcessModifier([listening] { ::dup2(listening, 3); });
        m_cupsd.setStandardInputFile(QProcess::nullDevice());
        m_cupsd.setStandardOutputFile(path(u"log/cupsd.out"_s));
        m_cupsd.setStandardErrorFile(path(u"log/cupsd.out"_s), QIODevice::Append);
        // The three strings after the script become its $0, $1 and $2, so the paths need no
        // quoting inside the script. cupsd's -l asks for the start on demand, -c and -s name the
        // two configuration files.
        m_cupsd.start(u"/bin/sh"_s,
                      {u"-c"_s,
                       u"LISTEN_FDS=1 LISTEN_PID=$$; export LISTEN_FDS LISTEN_PID; "
                       u"exec \"$0\" -l -c \"$1\" -s \"$2\""_s,
                       kCupsd, path(u"etc/cupsd.conf"_s), path(u"etc/cups-files.conf"_s)});
        QVERIFY(m_cupsd.waitForStarted());

        // This process and every tool below speak to that server only.
        qputenv("CUPS_SERVER", QFile::encodeName(socket));
        QVERIFY2(run(u"lpadmin"_s,
                     {u"-p"_s, kQueue, u"-E"_s, u"-v"_s, u"file://"_s + path(u"sheet.pdf"_s),
                      u"-m"_s, u"lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd"_s}),
                 qPrintable(m_failures.join(u'\n')));
        QVERIFY2(run(u"lpadmin"_s, {u"-d"_s, kQueue}), qPrintable(m_failures.join(u'\n')));
    }

    void cleanupTestCase() {
        // Both steps are conditional because stopServer may have done them already.
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            m_cupsd.waitForFinished(30000);
        }
        if (m_listening >= 0) {
            ::close(m_listening);
        }
    }

    void aListPrintedThroughTheDialogReachesTheDefaultPrinter() {
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), kQueue);
        const std::string plain = plainList(13);
        const QString list = path(u"lista.dom"_s);
        QVERIFY(lists::storePlainBytesAsList(plain, list.toStdString(), kKey).ok());
        QVERIFY(QDir().mkpath(path(u"scratch"_s)));

        // The job's output is read from the moment the server opens it.
        const int sheet =
            ::open(QFile::encodeName(path(u"sheet.pdf"_s)).constData(), O_RDONLY | O_NONBLOCK);
        // Opening without O_NONBLOCK would hang here, since nothing writes to the FIFO before the
        // job starts.
        QVERIFY(sheet >= 0);
        ScriptedPrompts prompts;
        auto questions = lists::QuestionList::load(list.toStdString(), kKey);
        QVERIFY(questions.ok());
        // No printer source is given, unlike in printAfter, so the dialog picks the printer
        // itself.
        frmExPrint dialog(prompts, list, *questions);
        dialog.show();
        QSignalSpy ended(&dialog, &frmExPrint::printEnded);
        dialog.cmdStampa->click();
        QVERIFY(ended.wait(120000));
        QVERIFY(prompts.boxes.empty());
        QVERIFY(dialog.isHidden());
        // The dialog is done once the server has the sheet; the server may still be printing. What
        // doesn't fit in the FIFO waits there until it is read here.
        const QByteArray pdf = readUntilClosed(sheet, 120000);
        ::close(sheet);
        // The generic driver may wrap the PDF in printer job language, which poppler skips.
        QVERIFY2(pdf.left(1024).contains("%PDF-"), qPrintable(QString::fromLatin1(pdf.left(64))));
        QFile saved(path(u"printed.pdf"_s));
        QVERIFY(saved.open(QIODevice::WriteOnly) && saved.write(pdf) == pdf.size());
        saved.close();

        // The queue has unprintable margins; the sheet is placed from the paper's edge anyway.
        const auto document = pdftext::read(saved.fileName());
        QCOMPARE(document.pages, 2);
        const auto title = document.find(u"Test:"_s, 0);
        QVERIFY(qAbs(title.xMin - 44) < kTolerance);
        QVERIFY(qAbs(title.yMin - 24) < kTolerance);
        const auto first = document.find(u"1."_s, 0);
        QVERIFY(qAbs(first.xMin - 32) < kTolerance);
        QVERIFY(qAbs(first.yMin - 50) < kTolerance);
        QVERIFY(qAbs(document.find(u"B."_s, 0).xMin - 70) < kTolerance);
        // Pages are counted from 0, so this is the second of the two: of thirteen questions, the
        // last one opens a new page.
        const auto thirteenth = document.find(u"13."_s, 1);
        QVERIFY(qAbs(thirteenth.yMin - 20) < kTolerance);
    }

    // "what" chooses the command run while the dialog is open and also ends the queue's name, as
    // in "brivo-reject"; "told" is the part of the message that tells the two cases apart.
    void aQueueThatCannotTakeTheJobIsNamedAndTheDialogStaysOpen_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("told");
        QTest::newRow("refusing jobs") << "reject"
                                       << "non accetta lavori di stampa";
        QTest::newRow("deleted after the dialog opened") << "delete"
                                                         << "non è più installata";
    }
    void aQueueThatCannotTakeTheJobIsNamedAndTheDialogStaysOpen() {
        QFETCH(QString, what);
        QFETCH(QString, told);
        const QString queue = u"brivo-"_s + what;
        QVERIFY2(addQueue(queue), qPrintable(m_failures.join(u'\n')));
        bool closed = true;
        const auto boxes = printAfter(
            queue,
            [&] {
                if (what == u"reject"_s) {
                    run(u"cupsreject"_s, {queue});
                } else {
                    run(u"lpadmin"_s, {u"-x"_s, queue});
                }
            },
            &closed);
        // The results of run() inside the callback are dropped, so a failed cupsreject or lpadmin
        // shows up here.
        QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join(u'\n')));
        QVERIFY(!closed);
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes.front().text.startsWith(u"Il foglio non è stato stampato:\n"_s));
        QVERIFY2(boxes.front().text.contains(told), qPrintable(boxes.front().text));
        QCOMPARE(boxes.front().icon, Prompts::Icon::Critical);
        // A refusing queue still exists, so it can be asked for jobs and must be removed. In the
        // other row it is already gone.
        if (what == u"reject"_s) {
            QCOMPARE(queuedJobs(queue), QString());
            QVERIFY(run(u"lpadmin"_s, {u"-x"_s, queue}));
        }
    }

    // cupsdisable stops the printing but the queue goes on accepting jobs. The printout therefore
    // counts as done: the dialog closes and the box informs instead of reporting an error.
    void aStoppedPrinterQueuesTheJobAndSaysSo() {
        const QString queue = u"brivo-ferma"_s;
        QVERIFY2(addQueue(queue), qPrintable(m_failures.join(u'\n')));
        QVERIFY(run(u"cupsdisable"_s, {queue}));
        bool closed = false;
        const auto boxes = printAfter(
            queue, [] {}, &closed, 3);
        QVERIFY(closed);
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY2(boxes.front().text.contains(u"è ferma"_s), qPrintable(boxes.front().text));
        QCOMPARE(boxes.front().icon, Prompts::Icon::Information);
        // lpstat begins each line with the job's name, the queue followed by a number, as in
        // "brivo-ferma-2".
        QVERIFY(queuedJobs(queue).startsWith(queue));
        // The job is named after the sheet's title.
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0,
                                       CUPS_WHICHJOBS_ACTIVE);
        // A failed comparison returns from the test, so jobs[0] is not read when the list is
        // empty.
        QCOMPARE(count, 1);
        // Title and number are copied out first because cupsFreeJobs releases the strings.
        const QString title = QString::fromUtf8(jobs[0].title);
        const int id = jobs[0].id;
        cupsFreeJobs(count, jobs);
        QCOMPARE(title, u"Verifica di geografia"_s);
        // With the copies chosen in the dialog.
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     ("ipp://localhost/printers/" + queue.toStdString()).c_str());
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
        // cupsDoRequest frees the request itself; the response is left to the caller.
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        QVERIFY(response);
        ipp_attribute_t* copies = ippFindAttribute(response, "copies", IPP_TAG_INTEGER);
        // A missing attribute becomes -1, which can't equal the 3 copies asked for. The value is
        // taken out before ippDelete, and the comparison comes after it so that a failure doesn't
        // leak the response.
        const int copiesAsked = copies ? ippGetInteger(copies, 0) : -1;
        ippDelete(response);
        QCOMPARE(copiesAsked, 3);
        // The stopped queue would keep its job, so that is cancelled before the queue is removed.
        QVERIFY(run(u"cancel"_s, {u"-a"_s, queue}));
        QVERIFY(run(u"lpadmin"_s, {u"-x"_s, queue}));
    }

    void aLongPrintoutStoppedWithAnnullaLeavesNoJob() {
        // A stopped printer keeps every job it is given, so a job sent by mistake would stay.
        const QString queue = u"brivo-annulla"_s;
        QVERIFY2(addQueue(queue), qPrintable(m_failures.join(u'\n')));
        QVERIFY(run(u"cupsdisable"_s, {queue}));
        const QString list = path(u"lunga.dom"_s);
        // Three thousand questions make the printout long enough to be caught in the middle.
        QVERIFY(lists::storePlainBytesAsList(plainList(3000), list.toStdString(), kKey).ok());
        auto questions = lists::QuestionList::load(list.toStdString(), kKey);
        QVERIFY(questions.ok());
        ScriptedPrompts prompts;
        frmExPrint dialog(prompts, list, *questions, printerNamed(queue));
        dialog.show();
        QSignalSpy ended(&dialog, &frmExPrint::printEnded);
        QSignalSpy progressed(dialog.avanzamento, &QProgressBar::valueChanged);
        dialog.cmdStampa->click();
        QVERIFY(dialog.printing());
        // The first move of the progress bar proves that the sheet is being made, so the click
        // below interrupts work in progress.
        QVERIFY(progressed.wait(60000));
        dialog.Command1->click();
        // There is no wait before this check: the click on Command1 has to end the printout before
        // it returns. Being asked for, the stop shows no box and leaves the dialog open.
        QCOMPARE(ended.size(), 1);
        QVERIFY(dialog.isVisible());
        QVERIFY(prompts.boxes.empty());
        QCOMPARE(queuedJobs(queue), QString());
        QVERIFY(run(u"lpadmin"_s, {u"-x"_s, queue}));
    }

    void aSheetDroppedHalfWayToTheQueueIsNeverHandedOverAsADocument() {
        // Stopped, the queue keeps whatever it is given; the server's log says what it took.
        const QString queue = u"brivo-mezzo"_s;
        QVERIFY2(addQueue(queue), qPrintable(m_failures.join(u'\n')));
        // Removes the queue even when a QVERIFY below leaves the test early.
        const auto removed = qScopeGuard([&] { run(u"lpadmin"_s, {u"-x"_s, queue}); });
        QVERIFY(run(u"cupsdisable"_s, {queue}));
        const QByteArray half = QByteArray("%PDF-1.4\n") + QByteArray(200000, 'x');
        {
            // The inner block ends the upload's life without finish(), which is the case tested:
            // some 200 kB sent, then dropped.
            QueueUpload upload(queue, u"mezzo"_s, 1, u"A4"_s);
            QVERIFY2(upload.failure().isEmpty(), qPrintable(upload.failure()));
            QVERIFY(upload.send(half.constData(), half.size()));
        }
        QCOMPARE(queuedJobs(queue), QString());
        QCOMPARE(acceptedDocuments(queue), 0);
    }

    void aQueueDeletedWhileTheSheetGoesToItIsNamed() {
        const QString queue = u"brivo-sparita"_s;
        QVERIFY2(addQueue(queue), qPrintable(m_failures.join(u'\n')));
        const QByteArray piece = QByteArray("%PDF-1.4\n") + QByteArray(200000, 'x');
        QueueUpload upload(queue, u"sparita"_s, 1, u"A4"_s);
        QVERIFY2(upload.failure().isEmpty(), qPrintable(upload.failure()));
        QVERIFY(upload.send(piece.constData(), piece.size()));
        // Deleted between two pieces, when the upload has already been accepted and has begun.
        QVERIFY(run(u"lpadmin"_s, {u"-x"_s, queue}));
        // The rest may still be taken in; the queue's answer at the end is what tells.
        upload.send(piece.constData(), piece.size());
        const SentJob job = upload.finish();
        QVERIFY2(job.failure.startsWith(u"La stampante \"brivo-sparita\" non è più installata"_s),
                 qPrintable(job.failure));
    }

    void withoutADefaultPrinterTheSheetGoesToTheFirstThereIs() {
        // A printer found on the network is often installed without being made the default.
        QVERIFY2(
            run(u"lpadmin"_s, {u"-p"_s, u"brivo-rete"_s, u"-E"_s, u"-v"_s, u"file:///dev/null"_s,
                               u"-m"_s, u"lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd"_s}),
            qPrintable(m_failures.join(u'\n')));
        // Removing the default queue leaves the server without one, as the next line confirms, and
        // "brivo-rete" is what remains to be found.
        QVERIFY2(run(u"lpadmin"_s, {u"-x"_s, kQueue}), qPrintable(m_failures.join(u'\n')));
        QVERIFY(QPrinterInfo::defaultPrinter().isNull());
        const auto printer = systemPrinter();
        QVERIFY(printer);
        QCOMPARE(printer->printerName(), u"brivo-rete"_s);
    }

    void aPrintServiceThatDoesNotAnswerIsNamedAndTheDialogStaysOpen() {
        // The server is frozen: it takes connections but answers nothing.
        const auto waited = qScopeGuard([wait = printServiceWait] { printServiceWait = wait; });
        printServiceWait = std::chrono::milliseconds(300);
        const auto pid = static_cast<pid_t>(m_cupsd.processId());
        // Wakes the server however the test ends. A stopped process doesn't act on SIGTERM either,
        // so without this the later tests and the clean-up would wait in vain. The process number
        // is cupsd's own, because the shell replaced itself with it.
        const auto thawed = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
        bool closed = true;
        const auto boxes = printAfter(
            u"brivo-rete"_s, [pid] { ::kill(pid, SIGSTOP); }, &closed);
        QVERIFY(!closed);
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY2(boxes.front().text.contains(u"Il servizio di stampa non risponde"_s),
                 qPrintable(boxes.front().text));
    }

    void aPrintServiceThatStopsAnsweringWhileTheSheetGoesToItIsNamed() {
        const auto waited = qScopeGuard([wait = printServiceWait] { printServiceWait = wait; });
        printServiceWait = std::chrono::milliseconds(300);
        const auto pid = static_cast<pid_t>(m_cupsd.processId());
        const auto thawed = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
        const QByteArray piece = QByteArray("%PDF-1.4\n") + QByteArray(1 << 20, 'x');
        // Opened while the server still answers, since the constructor's outcome is checked first;
        // the freeze comes after, in the middle of the document.
        QueueUpload upload(u"brivo-rete"_s, u"gelato"_s, 1, u"A4"_s);
        QVERIFY2(upload.failure().isEmpty(), qPrintable(upload.failure()));
        ::kill(pid, SIGSTOP);
        bool sent = true;
        // The first pieces may still succeed, because the system's socket buffers take them in
        // without the server reading. At a little over 1 MiB each, 64 pieces are far more than
        // such buffers hold, so a send has to fail.
        for (int k = 0; k < 64 && sent; ++k) {
            sent = upload.send(piece.constData(), piece.size());
        }
        QVERIFY(!sent);
        QVERIFY2(upload.failure().startsWith(u"Il foglio non è arrivato alla stampante"_s),
                 qPrintable(upload.failure()));
    }

    void aPrintServiceThatStopsWhileTheSheetGoesToItIsNamed() {
        const QByteArray piece = QByteArray("%PDF-1.4\n") + QByteArray(1 << 20, 'x');
        QueueUpload upload(u"brivo-rete"_s, u"interrotto"_s, 1, u"A4"_s);
        QVERIFY2(upload.failure().isEmpty(), qPrintable(upload.failure()));
        QVERIFY(upload.send(piece.constData(), piece.size()));
        stopServer();
        bool sent = true;
        for (int k = 0; k < 64 && sent; ++k) {
            sent = upload.send(piece.constData(), piece.size());
        }
        // Which send notices the closed connection isn't fixed, so `sent` appears just in the
        // failure message; the outcome tested is the one finish() reports.
        const SentJob job = upload.finish();
        QVERIFY2(
            job.failure.startsWith(u"Il foglio non è arrivato alla stampante \"brivo-rete\""_s),
            qPrintable(job.failure + u" sent: %1"_s.arg(sent)));
    }

    // Last: the server does not come back.
    void aPrintServiceThatStoppedIsNamedAndTheDialogStaysOpen() {
        bool closed = true;
        // The test before has stopped the server already, so the dialog opens with nobody
        // listening; stopServer then finds m_listening at -1 and has nothing left to close.
        const auto boxes = printAfter(
            u"brivo-rete"_s, [this] { stopServer(); }, &closed);
        QVERIFY(!closed);
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY2(boxes.front().text.contains(u"Il servizio di stampa non risponde"_s),
                 qPrintable(boxes.front().text));
    }
};

QTEST_MAIN(CupsPrintTest)
#include "cups_print_test.moc"
