#include "game/core/prize_ladder.h"

namespace prizes {

QString questionSound(int levelIndex) {
    return levelIndex <= 4   ? QStringLiteral("domfa")
           : levelIndex <= 9 ? QStringLiteral("domme")
                             : QStringLiteral("domdu");
}

QString rightAnswerSound(int step) {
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
    if (question <= 10) {
        return euro ? QStringLiteral("Hai vinto 500 Euro!")
                    : QStringLiteral("Hai vinto 1.000.000 Lire!");
    }
    return euro ? QStringLiteral("Hai vinto 16.000 Euro!")
                : QStringLiteral("Hai vinto 32.000.000 Lire!");
}

} // namespace prizes
