/*
 * Turns a position on the fifteen-step ladder into a sound name or a prize text, keeping no state
 * between calls. The question and wrong-answer sounds count from 0, the other functions from 1, so
 * a caller holding an index must add one for those.
 */
#include "game/core/prize_ladder.h"

namespace prizes {

QString questionSound(int levelIndex) {
    return levelIndex <= 4   ? QStringLiteral("domfa")
           : levelIndex <= 9 ? QStringLiteral("domme")
                             : QStringLiteral("domdu");
}

QString rightAnswerSound(int step) {
    // Step 5 is already in the middle band here, while index 4, the fifth question, is still in
    // the first band of questionSound.
    return step <= 4   ? QStringLiteral("corfa")
           : step <= 9 ? QStringLiteral("corme")
                       : QStringLiteral("cordi");
}

QString wrongAnswerSound(int levelIndex) {
    return levelIndex <= 5 ? QStringLiteral("wrofa") : QStringLiteral("wrome");
}

QString wrongAnswerMessage(int question, bool euro) {
    if (question <= 5) {
        return QStringLiteral("Non hai vinto nulla!");
    }
    // These amounts repeat steps 5 and 10 of stepPrize and must change with them: failing question
    // 8 pays 500 Euro.
    if (question <= 10) {
        return euro ? QStringLiteral("Hai vinto 500 Euro!")
                    : QStringLiteral("Hai vinto 1.000.000 Lire!");
    }
    return euro ? QStringLiteral("Hai vinto 16.000 Euro!")
                : QStringLiteral("Hai vinto 32.000.000 Lire!");
}

QString stepPrize(int step, bool euro) {
    static const char* const euros[15] = {"50",     "100",    "200",     "300",     "500",
                                          "1.000",  "2.000",  "4.000",   "8.000",   "16.000",
                                          "35.000", "70.000", "150.000", "300.000", "1.000.000"};
    static const char* const lire[15] = {
        "100.000",    "200.000",     "300.000",     "500.000",     "1.000.000",
        "2.000.000",  "4.000.000",   "8.000.000",   "16.000.000",  "32.000.000",
        "64.000.000", "125.000.000", "250.000.000", "500.000.000", "1.000.000.000"};
    // Tested before the cast, because step 0 would wrap to a huge unsigned index.
    if (step < 1 || step > 15) {
        return {};
    }
    const auto index = static_cast<std::size_t>(step - 1);
    return QLatin1String(euro ? euros[index] : lire[index]) +
           (euro ? QStringLiteral(" Euro") : QStringLiteral(" Lire"));
}

} // namespace prizes
