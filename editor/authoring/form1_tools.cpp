// The list tools: "Trova", "Unisci liste" and "Elimina doppioni".
#include "editor/authoring/form1.h"
#include "editor/authoring/level_chart.h"
#include "editor/authoring/list_session.h"
#include "editor/authoring/question_list_model.h"
#include "lists/shipped_list.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace editor {

namespace {

// The progress text is renewed no faster than a person can read it.
constexpr int kProgressIntervalMs = 100;
// The groups the review names one by one; the rest are counted.
constexpr std::size_t kGroupsShown = 10;

QString shortened(const QString& text) {
    constexpr qsizetype kShown = 60;
    return text.size() > kShown ? text.left(kShown) + QStringLiteral("…") : text;
}

} // namespace

// The records a removal leaves out, and the groups they belong to: one per text the copies
// repeat, in the order their first copies stand; of the first few, the ones the review names,
// the record that stays and how often the text stands.
struct DuplicateGroups {
    struct Shown {
        std::size_t kept = 0;
        std::size_t times = 1;
    };
    std::vector<Shown> shown;
    std::size_t groups = 0;
    std::size_t removed = 0;
    std::optional<lists::Error> failed; // stopped, or the list could not be written
};

namespace {

// Finds the repeated question texts with the list tools' own one-pass scan (compared exactly),
// which also writes the list without them beside the file for the session to put in place;
// `done` tells how far it got, `stop` ends it early.
DuplicateGroups findDuplicates(ListSession& session, std::atomic<std::size_t>& done,
                               const std::atomic<bool>& stop, std::size_t groupsShown) {
    DuplicateGroups found;
    // The texts of the groups shown, few enough to be looked through one by one; views into
    // the list's text. While fewer than those are known, every group met so far is among
    // them, so a text not among them starts a group.
    std::vector<std::string_view> shownTexts;
    const auto shownGroupOf = [&](std::string_view question) {
        return static_cast<std::size_t>(std::find(shownTexts.begin(), shownTexts.end(), question) -
                                        shownTexts.begin());
    };
    auto removed = session.prepareRemoval(
        [&](std::size_t compared, std::size_t) {
            done.store(compared, std::memory_order_relaxed);
            return !stop.load(std::memory_order_relaxed);
        },
        [&](std::size_t, std::string_view question) {
            const std::size_t g = shownGroupOf(question);
            if (g == shownTexts.size() && g < groupsShown) {
                shownTexts.push_back(question);
                found.shown.emplace_back();
            }
            if (g < shownTexts.size()) {
                ++found.shown[g].times;
            }
        });
    if (!removed) {
        found.failed = std::move(removed.error()); // nothing goes
        return found;
    }
    found.removed = removed->records;
    found.groups = removed->texts;
    const lists::QuestionList& list = *session.list();
    done.store(list.count(), std::memory_order_relaxed);
    // The copy that stays comes before every other of its text.
    std::vector<bool> keptFound(shownTexts.size(), false);
    std::size_t missing = shownTexts.size();
    for (std::size_t n = 0; missing > 0 && n < list.count(); ++n) {
        const std::size_t g = shownGroupOf(list.rawRecord(n).items[lists::QuestionText].text);
        if (g < shownTexts.size() && !keptFound[g]) {
            keptFound[g] = true;
            found.shown[g].kept = n;
            --missing;
        }
    }
    return found;
}

} // namespace

void Form1::findCommand() {
    if (refuseDuringRemoval() || !requireList() || listChangedBehindOurBack() || !keepTypedWork()) {
        return;
    }
    const QString wanted = m_services.prompts.input(
        QStringLiteral("Immetti qua sotto la stringa da cercare all'interno della lista."),
        QStringLiteral("Trova:"), QString());
    if (wanted.isEmpty()) {
        return; // Annulla: nothing further, as with every prompt cancelled
    }
    for (std::size_t n = 0; n < count(); ++n) {
        if (!QString::fromStdString(m_session->list()->questionText(n))
                 .contains(wanted, Qt::CaseInsensitive)) {
            continue;
        }
        // A list replaced while the author answered is read again, and the search stops
        // with it: its entries are no longer the ones searched.
        if (listChangedBehindOurBack()) {
            return;
        }
        markSelected(static_cast<int>(n));
        fillFields(static_cast<int>(n));
        if (tell(QStringLiteral("Risultato trovato! Proseguo con la ricerca?"),
                 QStringLiteral("Trovato!"), Prompts::Icon::Critical,
                 Prompts::Buttons::YesNo) != Prompts::Answer::Yes) {
            break;
        }
    }
    tell(QStringLiteral("Ricerca terminata."), QStringLiteral("Trova:"), Prompts::Icon::Critical);
}

void Form1::mergeCommand() {
    if (refuseDuringRemoval() || !keepTypedWork()) {
        return;
    }
    const QString first =
        m_services.prompts.openFile(QStringLiteral("Carica prima lista domande:"), kListFilter, {});
    if (first.isEmpty()) {
        return;
    }
    const QString second = m_services.prompts.openFile(
        QStringLiteral("Carica seconda lista domande:"), kListFilter, {});
    if (second.isEmpty()) {
        return;
    }
    const QString failure = QStringLiteral("Impossibile unire la lista %1 alla lista %2: nessuna "
                                           "lista è stata modificata.")
                                .arg(second, first);
    const bool intoCurrent = m_session->isOpen() && !m_session->changedOnDisk() &&
                             QFileInfo(first) == QFileInfo(m_session->path()) &&
                             QFileInfo(second) != QFileInfo(first);
    if (intoCurrent) {
        // Into the list open here: one step of its history, which "Annulla" takes back.
        auto other = lists::QuestionList::load(
            second.toStdString(), lists::keyForList(second.toStdString(), m_services.listKey));
        if (!other) {
            reportFailure(failure, other.error());
            return;
        }
        if (const auto merged = m_session->appendAll(*other); !merged) {
            reportWriteFailure(failure, merged.error()); // a landed merge is told as landed
            if (!landed(merged)) {
                return;
            }
        }
    } else if (const auto merged = lists::mergeListFiles(first.toStdString(), second.toStdString(),
                                                         m_services.listKey, writeOptions());
               !merged) {
        reportFailure(failure, merged.error());
        if (merged.error().kind != lists::ErrorKind::NotDurable) {
            return;
        }
    }
    tell(QStringLiteral("La lista ") + second +
             QStringLiteral(" è stata inserita all'interno della lista ") + first +
             QStringLiteral("."),
         QStringLiteral("Operazione Riuscita!"), Prompts::Icon::Warning);
    if (!intoCurrent && readList(first, false)) {
        m_state.currentListPath = first;
    }
    reloadQuestionList();
}

void Form1::restEverything(bool resting) {
    // The list box, its filter and chart, the fields and the question buttons rest while the
    // removal runs (its worker rewrites the list the filter reads); each gets back the state it
    // had, and the keyboard goes to "Annulla" meanwhile.
    if (resting) {
        m_focusBeforeRemoval = QApplication::focusWidget();
        m_resting.clear();
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 domandevecchie, filtro, Image1, Text2, Text3, Text4, Text5, Text6, Text7, Text8,
                 Command1, Command2, Command3, Command4, Command5}) {
            m_resting.emplace_back(widget, widget->isEnabled());
            widget->setEnabled(false);
        }
        Label5->setText(QStringLiteral("<Confronto>"));
        Picture1->show();
        Picture1->raise();
        Command6->setEnabled(true);
        Command6->setFocus();
        return;
    }
    Picture1->hide();
    for (const auto& [widget, enabled] : m_resting) {
        widget->setEnabled(enabled);
    }
    m_resting.clear();
    if (m_focusBeforeRemoval) {
        m_focusBeforeRemoval->setFocus();
    }
}

void Form1::removeDuplicatesCommand() {
    if (refuseDuringRemoval() || !requireList() || listChangedBehindOurBack() || !keepTypedWork()) {
        return;
    }
    startRemoval();
}

void Form1::startRemoval() {
    restEverything(true);
    m_state.annulla = QStringLiteral("no");
    m_removing = true;
    m_stopRemoval = false;
    m_compared = 0;

    // The comparison runs on a worker; the window shows how far it got, and stays live.
    const std::size_t total = count();
    const auto showProgress = [this, total] {
        const std::size_t done = m_compared.load(std::memory_order_relaxed);
        Label5->setText(QStringLiteral("<Confronto domanda %1 di %2>")
                            .arg(std::min(done + 1, total))
                            .arg(total));
    };
    showProgress();
    auto* ticker = new QTimer(this);
    ticker->setInterval(kProgressIntervalMs);
    connect(ticker, &QTimer::timeout, this, showProgress);
    ticker->start();

    auto* watcher = new QFutureWatcher<DuplicateGroups>(this);
    connect(watcher, &QFutureWatcher<DuplicateGroups>::finished, this, [=, this] {
        ticker->deleteLater();
        watcher->deleteLater();
        DuplicateGroups found = watcher->result();
        if (found.failed || m_stopRemoval || m_ending) {
            const QPointer<QWidget> focus = m_focusBeforeRemoval;
            endRemoval();
            if (found.failed && found.failed->kind == lists::ErrorKind::ReadOnly && !m_ending) {
                // Refused before the scan began: the whole removal runs again when allowed,
                // and gives the keyboard back where the author left it, not where the box did.
                if (writeReadOnlyAnyway(*found.failed)) {
                    m_session->setReplaceReadOnly(true);
                    startRemoval();
                    m_focusBeforeRemoval = focus;
                }
                return;
            }
            if (found.failed && !m_ending) {
                reportWriteFailure(QStringLiteral("Impossibile eliminare i doppioni dalla "
                                                  "lista %1: la lista non è stata modificata.")
                                       .arg(m_state.currentListPath),
                                   *found.failed);
            }
            return;
        }
        showProgress();
        reviewDuplicates(std::move(found));
    });
    auto work = QtConcurrent::run(
        [this] { return findDuplicates(*m_session, m_compared, m_stopRemoval, kGroupsShown); });
    m_removalWork = QFuture<void>(work);
    watcher->setFuture(work);
}

void Form1::reviewDuplicates(DuplicateGroups found) {
    const std::size_t removed = found.removed;
    if (removed == 0) {
        endRemoval();
        tell(QStringLiteral("Sono stati trovati 0 doppioni, che sono stati eliminati, ovviamente!"),
             QStringLiteral("Operazione eseguita correttamente!!"), Prompts::Icon::Warning);
        return;
    }
    // What is to go, before it goes: each repeated question, how often it stands, which stays.
    QString text = QStringLiteral("Sono stati trovati %1 doppioni, in %2 gruppi di domande "
                                  "ripetute. Di ogni gruppo resta la prima domanda:\n")
                       .arg(removed)
                       .arg(found.groups);
    for (const DuplicateGroups::Shown& group : found.shown) {
        text +=
            QStringLiteral("\n«%1»: %2 volte, resta la n. %3")
                .arg(shortened(QString::fromStdString(m_session->list()->questionText(group.kept))))
                .arg(group.times)
                .arg(group.kept + 1);
    }
    if (found.groups > found.shown.size()) {
        text += QStringLiteral("\n… e altri %1 gruppi.").arg(found.groups - found.shown.size());
    }
    text += QStringLiteral("\n\nEliminare i doppioni?");
    if (tell(text, QStringLiteral("Elimina doppioni"), Prompts::Icon::Question,
             Prompts::Buttons::YesCancel, Prompts::Answer::Yes) != Prompts::Answer::Yes ||
        m_ending) {
        endRemoval();
        return;
    }
    // The write runs on a worker too; the list box shows nothing of the list meanwhile, since
    // its records move when the write ends.
    Command6->setEnabled(false); // a write under way is not stopped halfway
    m_model->setHidden(true);
    m_session->setQuiet(true);
    auto* watcher = new QFutureWatcher<lists::Result<void>>(this);
    connect(watcher, &QFutureWatcher<lists::Result<void>>::finished, this, [=, this] {
        watcher->deleteLater();
        m_session->setQuiet(false);
        m_model->setHidden(false);
        const lists::Result<void> written = watcher->result();
        endRemoval();
        if (!written) {
            reportWriteFailure(QStringLiteral("Impossibile eliminare i doppioni dalla lista %1: "
                                              "la lista non è stata modificata.")
                                   .arg(m_state.currentListPath),
                               written.error());
            if (!landed(written)) {
                return;
            }
        }
        tell(QStringLiteral("Sono stati trovati ") + QString::number(removed) +
                 QStringLiteral(" doppioni, che sono stati eliminati, ovviamente!"),
             QStringLiteral("Operazione eseguita correttamente!!"), Prompts::Icon::Warning);
        reloadQuestionList();
    });
    auto work = QtConcurrent::run([this] { return m_session->removeDuplicates(); });
    m_removalWork = QFuture<void>(work);
    watcher->setFuture(work);
}

void Form1::endRemoval() {
    m_session->dropRemoval(); // what was not put in place goes, and the list's lock with it
    m_session->setReplaceReadOnly(false);
    m_removing = false;
    restEverything(false);
    if (statusBar()->currentMessage() == kWaitForRemoval) {
        statusBar()->clearMessage(); // no longer true
    }
    if (m_changeHeard) {
        // Another program changed the folder meanwhile: after what the removal still says.
        QMetaObject::invokeMethod(this, &Form1::listFileChanged, Qt::QueuedConnection);
    }
}

void Form1::cancelRemoval() {
    m_state.annulla = QStringLiteral("si");
    m_stopRemoval = true;
}

void Form1::finishRemoval() {
    while (m_removing) {
        m_removalWork.waitForFinished();
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace editor
