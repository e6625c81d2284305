// Question entry: the add step, "Salva", "Cancella", "Nuova", "Cancella Campi" and the steppers.
#include "editor/authoring/entry_rules.h"
#include "editor/authoring/form1.h"
#include "lists/windows1252.h"
#include "platform/prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace editor {

namespace {

const QString kNewQuestionText =
    QStringLiteral("Inserisci qui la domanda e sotto le risposte, poi clicca Salva.");

// Characters a list cannot store: what Windows-1252 has no byte for, and the control
// characters that the game would show as boxes.
std::optional<char32_t> firstUnstorable(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            return c;
        }
        if (c >= 0x80 && !lists::utf8ToWindows1252(QString::fromUcs4(&c, 1).toStdString())) {
            return c;
        }
    }
    return std::nullopt;
}

} // namespace

void Form1::setNumericOnly(QLineEdit* field) {
    // Typed and pasted text alike: anything but digits is refused whole.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
}

std::optional<lists::QuestionRecord> Form1::recordFromFields() {
    lists::QuestionEntry entry;
    entry.questionText = Text2->text().toStdString();
    const std::array<QLineEdit*, 4> answers = {Text3, Text4, Text5, Text6};
    for (std::size_t k = 0; k < 4; ++k) {
        entry.answers[k] = answers[k]->text().toStdString();
    }
    entry.correctAnswer = Text7->text().toStdString();
    entry.level = Text8->text().toStdString();
    if (const auto broken = lists::firstRuleBroken(entry)) {
        const Refusal refusal = refusalFor(*broken);
        m_services.prompts.message(refusal.text, refusal.title, Prompts::Icon::Critical,
                                   Prompts::Buttons::Ok);
        return std::nullopt;
    }
    // Refused before anything is written, and before the fields are touched.
    const std::array<QLabel*, 5> captions = {Label1, Label2[0], Label2[1], Label2[2], Label2[3]};
    const std::array<QLineEdit*, 5> texts = {Text2, Text3, Text4, Text5, Text6};
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (const auto c = firstUnstorable(texts[k]->text())) {
            QString name = captions[k]->text();
            name.chop(1); // the caption's colon
            const Refusal refusal = unstorableCharacter(name, *c);
            m_services.prompts.message(refusal.text, refusal.title, Prompts::Icon::Critical,
                                       Prompts::Buttons::Ok);
            return std::nullopt;
        }
    }
    lists::QuestionRecord record;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        // A list has no escape for a double quote: the field shows what is stored.
        texts[k]->setText(
            QString::fromStdString(lists::replaceDoubleQuotes(texts[k]->text().toStdString())));
        record.items[k] = lists::Item::ofText(texts[k]->text().toStdString());
    }
    record.items[lists::CorrectAnswer] =
        lists::Item::ofNumber(*lists::digitsValue(entry.correctAnswer));
    record.items[lists::Level] = lists::Item::ofNumber(*lists::digitsValue(entry.level));
    return record;
}

bool Form1::writeRecord(const lists::QuestionRecord& record, int replacing) {
    if (listChangedBehindOurBack()) {
        return false;
    }
    const auto written = replacing >= 0
                             ? m_document.replace(static_cast<std::size_t>(replacing), record)
                             : m_document.append(record);
    if (!written) {
        reportFailure(QStringLiteral("Impossibile salvare la domanda nella lista %1: la lista "
                                     "non è stata modificata.")
                          .arg(m_state.currentListPath),
                      written.error());
        return false;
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
    if (n < 0 || listChangedBehindOurBack()) {
        return; // nothing selected: the list stays as it is
    }
    if (const auto removed = m_document.remove(static_cast<std::size_t>(n)); !removed) {
        reportFailure(QStringLiteral("Impossibile cancellare la domanda dalla lista %1: la lista "
                                     "non è stata modificata.")
                          .arg(m_state.currentListPath),
                      removed.error());
        return;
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
