// CSV in the File menu: "Importa da CSV…" and "Esporta in CSV…", with the list tools' own
// reader, writer and row rules, so that a CSV moves between them and the editor unchanged.
#include "editor/authoring/form1.h"
#include "editor/authoring/list_session.h"
#include "lists/csv.h"
#include "lists/file_io.h"
#include "lists/file_source.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <string>
#include <vector>

namespace editor {

namespace {

const QString kCsvFilter = QStringLiteral("Foglio CSV (*.csv)");
constexpr std::size_t kProblemsShown = 10;

// The rows of a CSV as record lines, or the rows that break a rule (line: what), as the
// list tools read them: the header first, every row under the editor's rules.
struct CsvRead {
    std::vector<std::string> lines;
    QStringList problems;
    bool notUtf8 = false;
    std::optional<lists::Error> failure; // the file itself could not be read
};

CsvRead readCsv(const QString& path, lists::CsvEncoding encoding) {
    CsvRead read;
    auto source = lists::FileSource::open(path.toStdString());
    if (!source) {
        read.failure = source.error();
        return read;
    }
    // The list tools' own reading; the lines are kept, and written only once all are good.
    auto done = lists::readCsvQuestions(
        *source, encoding, [] { return lists::Result<void>{}; },
        [&read](std::string_view line) {
            read.lines.emplace_back(line);
            return lists::Result<void>{};
        },
        [&read](const lists::Error& error) {
            read.problems << QStringLiteral("riga %1: %2")
                                 .arg(error.line)
                                 .arg(QString::fromStdString(error.message));
        });
    if (!done) {
        if (done.error().line > 0) { // a text that is not CSV of questions: one problem
            read.problems << QStringLiteral("riga %1: %2")
                                 .arg(done.error().line)
                                 .arg(QString::fromStdString(done.error().message));
        } else {
            read.failure = done.error();
        }
        return read;
    }
    read.notUtf8 = done->notUtf8;
    if (done->problems > 0) {
        read.lines.clear();
    }
    return read;
}

} // namespace

void Form1::importCsvCommand() {
    // With no list open, the import makes one, which can take the typing too.
    if (refuseDuringRemoval() || !keepTypedWork(true)) {
        return;
    }
    const auto carried = qScopeGuard([this] { m_carryFields = false; });
    const QString csv = m_services.prompts.openFile(QStringLiteral("Importa domande da CSV:"),
                                                    kCsvFilter, QString());
    if (!csv.isEmpty()) {
        importCsv(csv);
    }
}

void Form1::importCsv(const QString& csv, bool intoNewList) {
    const QString refused =
        QStringLiteral("Il file %1 non è stato importato: nessuna lista è stata modificata.")
            .arg(csv);
    CsvRead read = readCsv(csv, lists::CsvEncoding::Utf8);
    // A spreadsheet saves "CSV" in Windows-1252: read so only when the author says it is.
    if (read.notUtf8 &&
        tell(QStringLiteral("Il file %1 non è in UTF-8: forse un foglio di calcolo lo ha salvato "
                            "in Windows-1252. Leggerlo come Windows-1252?")
                 .arg(csv),
             QStringLiteral("Importa da CSV"), Prompts::Icon::Question, Prompts::Buttons::YesNo,
             Prompts::Answer::Yes) == Prompts::Answer::Yes) {
        read = readCsv(csv, lists::CsvEncoding::Windows1252);
    }
    if (read.failure) {
        reportFailure(refused, *read.failure);
        return;
    }
    if (!read.problems.isEmpty() || read.lines.empty()) {
        // Nothing is written when any row is bad: every bad row is named, with its line.
        QStringList shown = read.problems.mid(0, static_cast<qsizetype>(kProblemsShown));
        if (read.problems.size() > static_cast<qsizetype>(kProblemsShown)) {
            shown << QStringLiteral("… e altre %1 righe non valide.")
                         .arg(read.problems.size() - static_cast<qsizetype>(kProblemsShown));
        }
        const QString why =
            read.problems.isEmpty()
                ? QStringLiteral("Il file non contiene nessuna domanda.")
                : QStringLiteral("%1 %2: correggerle e riprovare.")
                      .arg(read.problems.size())
                      .arg(read.problems.size() == 1 ? QStringLiteral("riga non è valida")
                                                     : QStringLiteral("righe non sono valide"));
        tell(refused + QStringLiteral("\n\n") + why +
                 (shown.isEmpty()
                      ? QString()
                      : QStringLiteral("\n\nDettagli tecnici:\n") + shown.join(QLatin1Char('\n'))),
             QStringLiteral("Errore"), Prompts::Icon::Critical);
        return;
    }
    // Into the open list, as one step that "Annulla" takes back; with none open, into a new one.
    if (intoNewList || !m_session->isOpen() || listChangedBehindOurBack()) {
        const QString path = m_services.prompts.saveFile(
            QStringLiteral("Crea lista domande:"), kListFilter,
            QFileInfo(csv).path() + QLatin1Char('/') + QFileInfo(csv).completeBaseName() +
                QStringLiteral(".dom"));
        if (path.isEmpty()) {
            return;
        }
        if (const auto made = m_session->create(path); !made) {
            reportFailure(QStringLiteral("Impossibile creare la lista %1.").arg(path),
                          made.error());
            return;
        }
        m_state.currentListPath = path;
        stampas->setEnabled(true);
        enableQuestionButtons();
        if (!m_carryFields) {
            reloadQuestionList();
        } // else the typing goes in after the rows, below, and stays in the fields if refused
    }
    const std::size_t rows = read.lines.size();
    const auto written = writeAllowingReadOnly([&] {
        return m_session->appendLines(std::move(read.lines), QStringLiteral("importazione da CSV"));
    });
    if (!written) {
        reportWriteFailure(refused, written.error());
    }
    if (!landed(written)) {
        return;
    }
    reloadQuestionList();
    tell(QStringLiteral("%1 domande del file %2 sono state aggiunte alla lista %3.")
             .arg(rows)
             .arg(csv, m_state.currentListPath),
         QStringLiteral("Importa da CSV"), Prompts::Icon::Information);
}

void Form1::exportCsvCommand() {
    if (refuseDuringRemoval() || !requireList() || listChangedBehindOurBack()) {
        return;
    }
    const QFileInfo list(m_state.currentListPath);
    const QString path = m_services.prompts.saveFile(
        QStringLiteral("Esporta la lista in CSV:"), kCsvFilter,
        list.path() + QLatin1Char('/') + list.completeBaseName() + QStringLiteral(".csv"));
    if (path.isEmpty()) {
        return;
    }
    if (QFileInfo(path) == list) {
        // The CSV would replace the list with its plain text, under a window that holds it.
        tell(QStringLiteral("Impossibile esportare la lista in %1: è la lista aperta, e il CSV la "
                            "sostituirebbe con le sue domande in chiaro. Scegliere un altro nome.")
                 .arg(path),
             QStringLiteral("Errore"), Prompts::Icon::Critical);
        return;
    }
    std::string out(lists::kCsvHeader);
    out += "\r\n";
    const lists::QuestionList& questions = *m_session->list();
    for (std::size_t n = 0; n < questions.count(); ++n) {
        lists::appendCsvRow(out, questions.rawRecord(n));
    }
    // The CSV is the author's plain copy, asked for: it replaces the file whole or not at all.
    lists::AtomicWriteOptions options;
    options.failAt = m_services.failExportAt;
    const auto written = lists::writeFileAtomically(path.toStdString(), out, options);
    if (!written && written.error().kind == lists::ErrorKind::NotDurable) {
        // The CSV is in place: told as written, with the doubt about the disk.
        tell(QStringLiteral("Le %1 domande della lista sono state esportate in %2, ma il disco "
                            "potrebbe non averle conservate: controllare il disco.\n\n"
                            "Dettagli tecnici: %3")
                 .arg(questions.count())
                 .arg(path, QString::fromStdString(written.error().message)),
             QStringLiteral("Attenzione:"), Prompts::Icon::Warning);
        return;
    }
    if (!written) {
        reportFailure(QStringLiteral("Impossibile esportare la lista in %1.").arg(path),
                      written.error());
        return;
    }
    tell(QStringLiteral("Le %1 domande della lista sono state esportate in %2.")
             .arg(questions.count())
             .arg(path),
         QStringLiteral("Esporta in CSV"), Prompts::Icon::Information);
}

} // namespace editor
