// Question entry: the add step, "Salva", "Cancella", "Nuova", "Cancella Campi" and the steppers.
#include "editor/authoring/entry_rules.h"
#include "editor/authoring/form1.h"
#include "lists/question_rules.h"
#include "platform/prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace editor {

namespace {

const QString kNewQuestionText =
    QStringLiteral("Inserisci qui la domanda e sotto le risposte, poi clicca Salva.");

} // namespace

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
    // The rules in their order, then the characters a list cannot store: refused before
    // anything is written, and before the fields are touched.
    auto line = lists::recordLine(entry);
    if (!line) {
        const Refusal refusal = refusalFor(line.error());
        m_services.prompts.message(refusal.text, refusal.title, Prompts::Icon::Critical,
                                   Prompts::Buttons::Ok);
        return std::nullopt;
    }
    // A list has no escape for a double quote: the fields show what is stored.
    for (QLineEdit* field : texts) {
        field->setText(
            QString::fromStdString(lists::replaceDoubleQuotes(field->text().toStdString())));
    }
    return std::move(line).value();
}

bool Form1::writeRecord(const std::string& line, int replacing) {
    if (!requireList() || listChangedBehindOurBack()) {
        return false;
    }
    const auto written =
        replacing >= 0 ? m_list->replace(static_cast<std::size_t>(replacing), line, writeOptions())
                       : m_list->append(line, writeOptions());
    if (!written) {
        reportWriteFailure(QStringLiteral("Impossibile salvare la domanda nella lista %1: la "
                                          "lista non è stata modificata.")
                               .arg(m_state.currentListPath),
                           written.error());
        if (written.error().kind != lists::ErrorKind::NotDurable) {
            return false;
        }
    }
    reloadQuestionList();
    return true;
}

bool Form1::addStep() {
    const auto record = recordFromFields();
    return record && writeRecord(*record, -1);
}

void Form1::saveCommand() {
    const int s = selectedEntry();
    const auto record = recordFromFields();
    if (!record) {
        return;
    }
    // An edited question replaces its old copy in one write: it moves to the end of the list.
    const bool edit = m_state.nuova == QStringLiteral("no") && s >= 0;
    if (!writeRecord(*record, edit ? s : -1)) {
        return;
    }
    selectEntry(-1);
}

void Form1::deleteCommand() {
    if (m_state.nuova == QStringLiteral("si")) {
        clearFieldsCommand();
        m_state.nuova = QStringLiteral("no");
        return;
    }
    const int n = selectedEntry();
    if (n < 0 || !m_list || listChangedBehindOurBack()) {
        return; // nothing selected: the list stays as it is
    }
    if (const auto removed = m_list->remove(static_cast<std::size_t>(n), writeOptions());
        !removed) {
        reportWriteFailure(QStringLiteral("Impossibile cancellare la domanda dalla lista %1: la "
                                          "lista non è stata modificata.")
                               .arg(m_state.currentListPath),
                           removed.error());
        if (removed.error().kind != lists::ErrorKind::NotDurable) {
            return;
        }
    }
    reloadQuestionList(); // the fields keep what they show
}

void Form1::newQuestionCommand() {
    selectEntry(-1);
    m_state.nuova = QStringLiteral("si");
    clearFieldsCommand();
    Text2->setText(kNewQuestionText);
}

void Form1::clearFieldsCommand() {
    for (QLineEdit* field : fields()) {
        field->clear();
    }
}

void Form1::stepField(QLineEdit* field, int by, int low, int high) {
    if (!field->isEnabled()) {
        return;
    }
    const auto value = lists::digitsValue(field->text().toStdString());
    if (field->text().isEmpty() || !value) {
        return;
    }
    if ((by > 0 && *value < high) || (by < 0 && *value > low)) {
        field->setText(QString::number(*value + by));
    }
}

} // namespace editor
