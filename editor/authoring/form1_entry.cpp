// Question entry: the add step, "Salva", "Cancella", "Nuova", "Cancella Campi" and the steppers.
#include "editor/authoring/entry_rules.h"
#include "editor/authoring/form1.h"
#include "editor/authoring/list_session.h"
#include "editor/authoring/question_list_model.h"
#include "lists/question_rules.h"
#include "platform/ui/fonts.h"
#include "platform/ui/palette.h"
#include "platform/ui/prompts.h"

#include <QFontMetrics>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>

namespace editor {

namespace {

const QString kNewQuestionText =
    QStringLiteral("Inserisci qui la domanda e sotto le risposte, poi clicca Salva.");

} // namespace

void Form1::watchTyping() {
    const std::array<QLineEdit*, 5> texts = {Text2, Text3, Text4, Text5, Text6};
    for (std::size_t k = 0; k < texts.size(); ++k) {
        QLineEdit* field = texts[k];
        // A live count of characters at the field's right end; an answer shows its limit.
        auto* counter = new QLabel(field);
        counter->setObjectName(field->objectName() + QStringLiteral("Count"));
        counter->setFont(fonts::named(QStringLiteral("Verdana"), 6.75));
        counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        counter->setAttribute(Qt::WA_TransparentForMouseEvents);
        setColours(*counter, {{QPalette::WindowText, QColor(128, 128, 128)}});
        const bool answer = k > 0;
        const int width =
            QFontMetrics(counter->font())
                .horizontalAdvance(answer ? QStringLiteral("888/28") : QStringLiteral("88888"));
        counter->setGeometry(field->width() - width - 6, 0, width, field->height());
        field->setTextMargins(0, 0, width + 4, 0);
        const auto show = [counter, answer](const QString& text) {
            counter->setText(
                answer ? QStringLiteral("%1/%2").arg(text.size()).arg(lists::kMaxAnswerLength)
                       : QString::number(text.size()));
        };
        show(field->text());
        connect(field, &QLineEdit::textChanged, counter, [field, show](const QString& text) {
            // A pasted line break would show as a blank and then be refused unseen: it becomes
            // the blank it looks like.
            if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
                QString flat = text;
                flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
                flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
                const int cursor = std::min(field->cursorPosition(), int(flat.size()));
                field->setText(flat);
                field->setCursorPosition(cursor);
                return;
            }
            show(text);
        });
    }
}

void Form1::setNumericOnly(QLineEdit* field) {
    // Typed and pasted text alike: anything but digits is refused whole.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
}

std::optional<std::string> Form1::recordFromFields() {
    lists::QuestionEntry entry;
    entry.questionText = Text2->text().toStdString();
    const std::array<QLineEdit*, 5> texts = {Text2, Text3, Text4, Text5, Text6};
    for (std::size_t k = 0; k < 4; ++k) {
        entry.answers[k] = texts[k + 1]->text().toStdString();
    }
    entry.correctAnswer = Text7->text().toStdString();
    entry.level = Text8->text().toStdString();
    const auto refuse = [this](const Refusal& refusal, QLineEdit* field) {
        tell(refusal.text, refusal.title, Prompts::Icon::Critical);
        field->setFocus();
        field->selectAll();
    };
    // A list reads no text longer than this; the rules come first, as the author meets them.
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (const qsizetype length = texts[k]->text().size();
            length > static_cast<qsizetype>(lists::kMaxFieldLength)) {
            refuse({QStringLiteral("Attenzione:"),
                    QStringLiteral("Il campo \"%1\" è lungo %2 caratteri: una lista di domande "
                                   "ne può contenere al massimo %3. Accorciarlo e riprovare.")
                        .arg(texts[k]->accessibleName())
                        .arg(length)
                        .arg(lists::kMaxFieldLength)},
                   texts[k]);
            return std::nullopt;
        }
    }
    // The rules in their order, then the characters a list cannot store: refused before
    // anything is written, and before the fields are touched.
    auto line = lists::recordLine(entry);
    if (!line) {
        const lists::Field field = line.error().kind == lists::ErrorKind::CorrectAnswerOutOfRange
                                       ? lists::CorrectAnswer
                                   : line.error().kind == lists::ErrorKind::LevelOutOfRange
                                       ? lists::Level
                                       : line.error().field.value_or(lists::QuestionText);
        refuse(refusalFor(line.error()), fields()[static_cast<std::size_t>(field)]);
        return std::nullopt;
    }
    return std::move(line).value();
}

bool Form1::saveFields() {
    const auto record = recordFromFields();
    if (!record || !requireList() || listChangedBehindOurBack()) {
        return false;
    }
    const int s = m_shownRow;
    // An edited question replaces its old copy in one write: it moves to the end of the list.
    const bool edit = m_state.nuova == QStringLiteral("no") && s >= 0;
    const auto written = writeAllowingReadOnly([&] {
        return edit ? m_session->replace(static_cast<std::size_t>(s), *record)
                    : m_session->append(*record);
    });
    if (!written) {
        reportWriteFailure(QStringLiteral("Impossibile salvare la domanda nella lista %1: la "
                                          "lista non è stata modificata.")
                               .arg(m_state.currentListPath),
                           written.error());
    }
    if (!landed(written)) {
        return false;
    }
    m_state.nuova = QStringLiteral("no");
    if (edit) {
        // The edited question stays selected, and in view at its new place.
        const int last = static_cast<int>(count()) - 1;
        markSelected(last);
        fillFields(last);
    } else {
        markSelected(-1);
        fillFields(-1);
        // The fields empty for the next one: the list box shows where this one went, at the
        // end, out of sight in a long list.
        const int added = static_cast<int>(count()) - 1;
        if (const int row = m_model->rowOf(added); row >= 0) {
            domandevecchie->scrollTo(m_model->index(row));
        }
        statusBar()->showMessage(
            QStringLiteral("Domanda aggiunta in fondo alla lista, al n. %1.").arg(added + 1),
            10000);
    }
    return true;
}

bool Form1::writeReadOnlyAnyway(const lists::Error& refusal) {
    // The author may own the list and have made it read-only only to guard it.
    const QString rights = readOnlyRights(refusal);
    return tell(QStringLiteral("La lista %1 è di sola lettura%2. Scriverla comunque?")
                    .arg(m_state.currentListPath,
                         rights.isEmpty() ? QString()
                                          : QStringLiteral(" (permessi %1)").arg(rights)),
                QStringLiteral("Attenzione:"), Prompts::Icon::Question, Prompts::Buttons::YesNo,
                Prompts::Answer::No) == Prompts::Answer::Yes;
}

lists::Result<void>
Form1::writeAllowingReadOnly(const std::function<lists::Result<void>()>& write) {
    auto written = write();
    if (written || written.error().kind != lists::ErrorKind::ReadOnly) {
        return written;
    }
    if (!writeReadOnlyAnyway(written.error())) {
        return lists::Error("the author kept the read-only list as it is",
                            lists::ErrorKind::Cancelled);
    }
    m_session->setReplaceReadOnly(true);
    written = write();
    m_session->setReplaceReadOnly(false);
    return written;
}

bool Form1::addStep() {
    const int was = m_shownRow;
    const QString nuova = m_state.nuova;
    m_shownRow = -1;
    m_state.nuova = QStringLiteral("si");
    const bool added = saveFields();
    if (!added) {
        m_shownRow = was;
        m_state.nuova = nuova;
    }
    return added;
}

void Form1::saveCommand() {
    if (refuseDuringRemoval()) {
        return;
    }
    if (saveFields()) {
        Text2->setFocus(); // the next question is typed at once
    }
}

void Form1::deleteCommand() {
    if (refuseDuringRemoval()) {
        return;
    }
    const int n = m_shownRow;
    const bool wasNew = m_state.nuova == QStringLiteral("si");
    if (wasNew || n < 0 || !m_session->isOpen()) {
        // Typing for no stored question is asked about first, as every command asks; the list
        // stays as it is.
        if (!keepTypedWork()) {
            return;
        }
        if (wasNew && m_state.nuova == QStringLiteral("si")) { // not saved: it is dropped
            fillFields(-1);
            m_state.nuova = QStringLiteral("no");
        }
        return;
    }
    if (listChangedBehindOurBack()) {
        return;
    }
    // Edits to the question that goes would be saved only to be deleted: the author is told
    // they go with it. "Annulla" in the Modifica menu brings the question back, so an
    // unchanged one goes unasked.
    if (fieldsChanged() &&
        tell(QStringLiteral("Cancellare la domanda selezionata? Le modifiche non salvate nei "
                            "campi andranno perse con essa; Modifica > Annulla riporterà la "
                            "domanda com'era salvata."),
             QStringLiteral("Cancella"), Prompts::Icon::Question, Prompts::Buttons::YesNo,
             Prompts::Answer::No) != Prompts::Answer::Yes) {
        return;
    }
    const auto removed =
        writeAllowingReadOnly([&] { return m_session->remove(static_cast<std::size_t>(n)); });
    if (!removed) {
        reportWriteFailure(QStringLiteral("Impossibile cancellare la domanda dalla lista %1: la "
                                          "lista non è stata modificata.")
                               .arg(m_state.currentListPath),
                           removed.error());
    }
    if (!landed(removed)) {
        return;
    }
    markSelected(-1);
    for (QLineEdit* field : fields()) {
        // Their own undo would bring back typing for a question that is gone; Ctrl+Z in a
        // field now takes back the delete.
        field->setText(field->text());
    }
    rememberFields(-1); // the fields keep what they show, which belongs to no entry now
    statusBar()->showMessage(QStringLiteral("Domanda cancellata: Modifica > Annulla (Ctrl+Z) la "
                                            "riporta."),
                             10000);
}

void Form1::newQuestionCommand() {
    if (refuseDuringRemoval() || !keepTypedWork()) {
        return;
    }
    markSelected(-1);
    m_state.nuova = QStringLiteral("si");
    fillFields(-1);
    Text2->setText(kNewQuestionText);
    rememberFields(-1);
    // Typing replaces the prompt.
    Text2->setFocus();
    Text2->selectAll();
}

void Form1::clearFieldsCommand() {
    // The fields and the selection go together: the next Salva adds a new question.
    markSelected(-1);
    for (QLineEdit* field : fields()) {
        field->clear();
    }
    rememberFields(-1); // emptied on purpose: nothing typed is left to ask about
    Text2->setFocus();
}

void Form1::stepField(QLineEdit* field, int by, int low, int high) {
    if (!field->isEnabled()) {
        return;
    }
    if (field->text().isEmpty()) {
        if (by > 0) {
            field->setText(QString::number(low));
        }
        return;
    }
    const auto value = lists::digitsValue(field->text().toStdString());
    if (!value) {
        return;
    }
    if ((by > 0 && *value < high) || (by < 0 && *value > low)) {
        field->setText(QString::number(*value + by));
    }
}

void Form1::undoCommand() {
    if (refuseDuringRemoval() || !m_session->history().canUndo() || !keepTypedWork()) {
        return;
    }
    const auto undone = writeAllowingReadOnly([this] { return m_session->undo(); });
    if (!undone) {
        reportHistoryFailure(QStringLiteral("Impossibile annullare l'ultima modifica: la lista "
                                            "%1 non è stata modificata.")
                                 .arg(m_state.currentListPath),
                             QStringLiteral("l'ultima modifica non è stata annullata"),
                             undone.error());
    }
    if (!landed(undone)) {
        return;
    }
    markSelected(-1);
    fillFields(-1);
}

void Form1::redoCommand() {
    if (refuseDuringRemoval() || !m_session->history().canRedo() || !keepTypedWork()) {
        return;
    }
    const auto redone = writeAllowingReadOnly([this] { return m_session->redo(); });
    if (!redone) {
        reportHistoryFailure(QStringLiteral("Impossibile ripetere la modifica: la lista %1 non "
                                            "è stata modificata.")
                                 .arg(m_state.currentListPath),
                             QStringLiteral("la modifica non è stata ripetuta"), redone.error());
    }
    if (!landed(redone)) {
        return;
    }
    markSelected(-1);
    fillFields(-1);
}

} // namespace editor
