#include "editor/authoring/entry_rules.h"

#include <array>

namespace editor {

QString prizeToolTip(const QString& levelText) {
    static const std::array<const char*, 15> prizes = {
        "50 Euro",     "100 Euro",    "200 Euro",     "300 Euro",     "500 Euro",
        "1.000 Euro",  "2.000 Euro",  "4.000 Euro",   "8.000 Euro",   "16.000 Euro",
        "35.000 Euro", "70.000 Euro", "150.000 Euro", "300.000 Euro", "1.000.000 Euro"};
    for (std::size_t level = 1; level <= prizes.size(); ++level) {
        if (levelText == QString::number(level)) {
            return QString::fromLatin1(prizes[level - 1]);
        }
    }
    return {};
}

Refusal refusalFor(lists::RuleBroken rule) {
    const auto tooLong = [](int k) {
        return Refusal{QString(), QStringLiteral("La possibilità %1 è troppo lunga, non verrebbe "
                                                 "visualizzata in modo corretto dal gioco. "
                                                 "Modificarla e riprovare.")
                                      .arg(k)};
    };
    switch (rule) {
    case lists::RuleBroken::CorrectAnswerOutOfRange:
        return {QStringLiteral("Attenzione:"),
                QStringLiteral("In questo campo devi inserire un numero da 1 a 4, corrispondente "
                               "alla domanda esatta.")};
    case lists::RuleBroken::LevelOutOfRange:
        return {QStringLiteral("Attenzione:"),
                QStringLiteral("In questo campo devi inserire un numero da 1 a 15, corrispondente "
                               "alla difficoltà della domanda.")};
    case lists::RuleBroken::Answer1TooLong:
        return tooLong(1);
    case lists::RuleBroken::Answer2TooLong:
        return tooLong(2);
    case lists::RuleBroken::Answer3TooLong:
        return tooLong(3);
    case lists::RuleBroken::Answer4TooLong:
        return tooLong(4);
    }
    return {};
}

Refusal unstorableCharacter(const QString& fieldName, char32_t character) {
    const QString shown = character < 0x20 || (character >= 0x7F && character < 0xA0)
                              ? QString()
                              : QStringLiteral("«%1» ").arg(QString::fromUcs4(&character, 1));
    return {QStringLiteral("Attenzione:"),
            QStringLiteral("Il campo \"%1\" contiene il carattere %2(U+%3), che una lista di "
                           "domande non può contenere. Modificarlo e riprovare.")
                .arg(fieldName, shown,
                     QStringLiteral("%1")
                         .arg(static_cast<uint>(character), 4, 16, QLatin1Char('0'))
                         .toUpper())};
}

} // namespace editor
