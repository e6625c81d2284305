/*
 * Supplies the wording the editor shows around a question's fields: the prize for a level, and the
 * title and text of the box that stops a save. Both functions keep no state and work purely from
 * their argument. Three rules have a sentence of their own; any other error kind is told as a
 * forbidden character in a named field.
 */
#include "editor/authoring/entry_rules.h"

#include <array>

namespace editor {

QString prizeToolTip(const QString& levelText) {
    static const std::array<const char*, 15> prizes = {
        "50 Euro",     "100 Euro",    "200 Euro",     "300 Euro",     "500 Euro",
        "1.000 Euro",  "2.000 Euro",  "4.000 Euro",   "8.000 Euro",   "16.000 Euro",
        "35.000 Euro", "70.000 Euro", "150.000 Euro", "300.000 Euro", "1.000.000 Euro"};
    // Comparing with the plain decimal form avoids a numeric parse that would accept "07" or " 7".
    // Levels count from 1 and the table from 0, so "5" yields prizes[4], "500 Euro".
    for (std::size_t level = 1; level <= prizes.size(); ++level) {
        if (levelText == QString::number(level)) {
            return QString::fromLatin1(prizes[level - 1]);
        }
    }
    return {};
}

Refusal refusalFor(const lists::Error& error) {
    switch (error.kind) {
    case lists::ErrorKind::CorrectAnswerOutOfRange:
        return {QStringLiteral("Attenzione:"),
                QStringLiteral("In questo campo devi inserire un numero da 1 a 4, corrispondente "
                               "alla domanda esatta.")};
    case lists::ErrorKind::LevelOutOfRange:
        return {QStringLiteral("Attenzione:"),
                QStringLiteral("In questo campo devi inserire un numero da 1 a 15, corrispondente "
                               "alla difficoltà della domanda.")};
    case lists::ErrorKind::AnswerTooLong:
        // The enum distance from Answer1 gives the number shown, so Answer1 reads as 1. An error
        // without a field is told as answer 1.
        return {QString(), QStringLiteral("La possibilità %1 è troppo lunga, non verrebbe "
                                          "visualizzata in modo corretto dal gioco. Modificarla "
                                          "e riprovare.")
                               .arg(static_cast<int>(error.field.value_or(lists::Answer1)) -
                                    static_cast<int>(lists::Answer1) + 1)};
    default:
        break;
    }
    const lists::Field field = error.field.value_or(lists::QuestionText);
    const QString name =
        field == lists::QuestionText
            ? QStringLiteral("Domanda")
            : QStringLiteral("Possibilità %1")
                  .arg(static_cast<int>(field) - static_cast<int>(lists::Answer1) + 1);
    const char32_t c = error.character;
    // Control characters have no visible form, so for them the quoted glyph is dropped and the
    // code alone remains: a tab reads "il carattere (U+0009)". Four digits is a minimum width, so
    // longer codes are shown whole.
    const QString shown = c < 0x20 || (c >= 0x7F && c < 0xA0)
                              ? QString()
                              : QStringLiteral("«%1» ").arg(QString::fromUcs4(&c, 1));
    return {
        QStringLiteral("Attenzione:"),
        QStringLiteral("Il campo \"%1\" contiene il carattere %2(U+%3), che una lista di "
                       "domande non può contenere. Modificarlo e riprovare.")
            .arg(
                name, shown,
                QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper())};
}

} // namespace editor
