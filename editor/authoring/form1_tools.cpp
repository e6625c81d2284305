// The list tools: "Trova", "Unisci liste" and "Elimina doppioni".
#include "editor/authoring/form1.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>

#include <utility>
#include <vector>

namespace editor {

namespace {

// The progress text is renewed no faster than a person can read it.
constexpr qint64 kProgressIntervalMs = 100;
// At 16 ms the event loop gets about 1000 / 16 = 62 turns a second, enough for a click to feel
// immediate without slowing the comparison much.
constexpr qint64 kEventsIntervalMs = 16;

} // namespace

// Walks the entries in list order and pauses at a match for the author's answer. The comparison
// ignores case and looks anywhere in the question text, so "roma" also finds "Aromatico". A
// removal in progress refuses the command, because the events it lets through could otherwise
// start a search on a list being rewritten.
void Form1::findCommand() {
    if (refuseDuringRemoval() || !requireList() || listChangedBehindOurBack()) {
        return;
    }
    const QString wanted = m_services.prompts.input(
        QStringLiteral("Immetti qua sotto la stringa da cercare all'interno della lista."),
        QStringLiteral("Trova:"), QString());
    for (std::size_t n = 0; n < count(); ++n) {
        if (!QString::fromStdString(m_list->questionText(n))
                 .contains(wanted, Qt::CaseInsensitive)) {
            continue;
        }
        // A list replaced while the author answered is read again, and the search stops
        // with it: its entries are no longer the ones searched.
        if (listChangedBehindOurBack()) {
            return;
        }
        // Selected before the prompt opens, so the author can see the match while deciding whether
        // to go on.
        selectEntry(static_cast<int>(n));
        if (m_services.prompts.message(
                QStringLiteral("Risultato trovato! Proseguo con la ricerca?"),
                QStringLiteral("Trovato!"), Prompts::Icon::Critical,
                Prompts::Buttons::YesNo) != Prompts::Answer::Yes) {
            // Leaves through the closing message, as a search that runs out of entries does; a
            // list replaced meanwhile returns without it.
            break;
        }
    }
    m_services.prompts.message(QStringLiteral("Ricerca terminata."), QStringLiteral("Trova:"),
                               Prompts::Icon::Critical, Prompts::Buttons::Ok);
}

// The order of the two files matters: the second is added to the first, and the first becomes the
// current list. Closing either file dialog without a choice ends the command before anything is
// written.
void Form1::mergeCommand() {
    if (refuseDuringRemoval()) {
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
    if (const auto merged = lists::mergeListFiles(first.toStdString(), second.toStdString(),
                                                  m_services.listKey, writeOptions());
        !merged) {
        reportFailure(QStringLiteral("Impossibile unire la lista %1 alla lista %2: nessuna lista "
                                     "è stata modificata.")
                          .arg(second, first),
                      merged.error());
        return;
    }
    m_services.prompts.message(QStringLiteral("La lista ") + second +
                                   QStringLiteral(" è stata inserita all'interno della lista ") +
                                   first + QStringLiteral("."),
                               QStringLiteral("Operazione Riuscita!"), Prompts::Icon::Warning,
                               Prompts::Buttons::Ok);
    // The path becomes current after a successful read, so a merged file that cannot be read
    // leaves the earlier path in place. The question list is refreshed in both cases.
    if (readList(first, false)) {
        m_state.currentListPath = first;
    }
    reloadQuestionList();
}

// Runs the removal on the window's own thread and lets events in from the progress callback. That
// makes the window re-entrant, so the resting widgets and m_removing must be set before the call
// and undone on the way out of both results.
void Form1::removeDuplicatesCommand() {
    if (refuseDuringRemoval() || !requireList() || listChangedBehindOurBack()) {
        return;
    }
    // The list box, the fields and the question buttons rest while the removal runs; each gets
    // back the state it had, and the keyboard goes to "Annulla" meanwhile.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    // The earlier state is kept per widget, since some may already be disabled and must not come
    // back enabled.
    std::vector<std::pair<QWidget*, bool>> resting;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{domandevecchie, Text2, Text3, Text4, Text5, Text6, Text7,
                                         Text8, Command1, Command2, Command3, Command4, Command5}) {
        resting.emplace_back(widget, widget->isEnabled());
        widget->setEnabled(false);
    }
    Label5->setText(QStringLiteral("<Confronto>"));
    Picture1->show();
    Picture1->raise();
    Command6->setFocus();
    // Clears a "si" left by an earlier cancel, which would stop this run at its first progress
    // call.
    m_state.annulla = QStringLiteral("no");
    m_removing = true;

    const std::size_t total = count();
    const auto showProgress = [this, total](std::size_t i) {
        Label5->setText(QStringLiteral("<Confronto domanda %1 di %2>").arg(i).arg(total));
    };
    QElapsedTimer sinceShown;
    sinceShown.start();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // The library asks every thousand records or so whether to go on; the window's events run
    // about sixty times a second, so that "Annulla" reaches the removal.
    const auto outcome = m_list->removeDuplicates(
        [&](std::size_t done, std::size_t) {
            // The first call counts as due at once: with done at 0 it shows "1 di 500" for a list
            // of 500. Later calls wait for the interval.
            if (done == 0 || sinceShown.elapsed() >= kProgressIntervalMs) {
                showProgress(done + 1);
                sinceShown.restart();
            }
            // Comes after the label is set, so the same turn of the event loop can repaint it.
            if (done == 0 || sinceEvents.elapsed() >= kEventsIntervalMs) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
            // Read after the events have run, so a cancel from this very turn already counts.
            // Returning false makes the removal end with the Cancelled error handled below;
            // m_ending stops it in the same way.
            return m_state.annulla != QStringLiteral("si") && !m_ending;
        },
        writeOptions());

    m_removing = false;
    // The guarded pointer is null if the widget that had the focus was destroyed meanwhile.
    // Widgets are enabled first, because a disabled one does not take the focus.
    const auto restore = [&resting, &focused] {
        for (const auto& [widget, enabled] : resting) {
            widget->setEnabled(enabled);
        }
        if (focused) {
            focused->setFocus();
        }
    };
    if (!outcome) {
        Picture1->hide();
        restore();
        if (outcome.error().kind != lists::ErrorKind::Cancelled) { // a cancel says nothing
            reportWriteFailure(QStringLiteral("Impossibile eliminare i doppioni dalla lista %1: "
                                              "la lista non è stata modificata.")
                                   .arg(m_state.currentListPath),
                               outcome.error());
        }
        return;
    }
    showProgress(total);
    Picture1->hide();
    m_services.prompts.message(
        QStringLiteral("Sono stati trovati ") + QString::number(*outcome) +
            QStringLiteral(" doppioni, che sono stati eliminati, ovviamente!"),
        QStringLiteral("Operazione eseguita correttamente!!"), Prompts::Icon::Warning,
        Prompts::Buttons::Ok);
    // The list is refreshed while the widgets still rest, and restoring them last gives their
    // earlier states the final word.
    reloadQuestionList();
    restore();
}

// Just raises the flag. The removal is still running when this returns and stops at its next
// progress call.
void Form1::cancelRemoval() {
    m_state.annulla = QStringLiteral("si");
}

} // namespace editor
