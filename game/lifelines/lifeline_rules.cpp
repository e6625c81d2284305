/*
 * Turns a question's level, its right option and random draws into what a lifeline gives the
 * player: the options to remove, the friend's dialogue, the votes and the sound names. Nothing is
 * kept between calls; the caller's RandomSource is shared by them, so the order and number of
 * draws decide what later calls get. Levels are clamped to the fifteen questions, and a right
 * option outside 1..4 is sorted out before any other option is picked from it.
 */
#include "game/lifelines/lifeline_rules.h"

#include "platform/system/random_source.h"

#include <algorithm>
#include <initializer_list>

namespace lifelines {
namespace {

bool isOption(int option) {
    return option >= 1 && option <= 4;
}

int clampLevel(int levelIndex) {
    return std::clamp(levelIndex, 0, 14);
}

// Easy, middle and hard questions, as the tier sounds group them.
QString tierSound(int levelIndex, const QString& easy, const QString& middle, const QString& hard) {
    const int level = clampLevel(levelIndex);
    return level <= 4 ? easy : level <= 9 ? middle : hard;
}

QString openingLine(RandomSource& random) {
    switch (random.uniform(7)) {
    case 1:
        return QStringLiteral("Dunque... vediamo.. Aspetta che cerco nell'enciclopedia... ");
    case 2:
        return QStringLiteral("Dunque, aspetta che cerco su Internet... vuvuvu... MMH... ");
    case 3:
    // Draws 3 and 4 share this branch, so asking the others comes up two times in seven. Each path
    // of the inner switch returns, so control never runs on into case 5.
    case 4: {
        QString line = QStringLiteral("Allora, chiedo agli altri... Sì, ma... Ok, hai chiesto ");
        switch (random.uniform(6)) {
        case 1:
            return line + QStringLiteral("al nonno, che lui sa tutto? ");
        case 2:
            return line + QStringLiteral("a Zoroz, che è tanto un bravo ragazzo? ");
        case 3:
            // The sixth person asked, so that every one of the six draws names someone.
            return line + QStringLiteral("al vicino di casa, quello che fa i quiz? ");
        case 4:
            return line + QStringLiteral("a mamma? Mi posso fidare? va be... ");
        case 5:
            return line + QStringLiteral("a Zivir, il maggiordomo? Perfetto...");
        default:
            return line + QStringLiteral("a Vadoz, che è tanto acculturata? ");
        }
    }
    case 5:
        return QStringLiteral(
            "Sai che non lo so? Lasciami riflettere...... ... E' la.... Sì! Ok, ");
    case 6:
        return QStringLiteral("Aspetta, secondo me è abbastanza facile rispondere... E' senza "
                              "dubbio la... anzi, no no... Ah, sì! ");
    default:
        return QStringLiteral("Sì, sono sicuro. O quasi. Diciamo che ho buone probabilità di "
                              "darti la la risposta giusta...");
    }
}

struct Suggestion {
    int option;
    QString ending; // what follows the option number
};

// Needs `correct` in 1..4, which composeCall checks. The ending goes with the outcome: at a given
// level, a right friend and a wrong one never close with the same words.
Suggestion suggestion(int levelIndex, int correct, RandomSource& random) {
    const int level = clampLevel(levelIndex);
    if (level <= 4) {
        return {correct, QStringLiteral("°. In bocca al lu...")};
    }
    // Level 10 still has the middle odds here, although tierSound already counts it as hard.
    if (level <= 10) {
        if (random.uniform(5) != 1) {
            return {correct, QStringLiteral("°. In bocca al lu...")};
        }
        // With 3 right the friend says 2; with 1 right there is no option before it, so 2 is said
        // instead of 0.
        return correct > 1 ? Suggestion{correct - 1, QStringLiteral("°. Buona for...")}
                           : Suggestion{2, QStringLiteral("°. Mi racc...")};
    }
    if (random.uniform(2) == 1) {
        return {correct, QStringLiteral("°. Cia...")};
    }
    return correct > 1 ? Suggestion{correct - 1,
                                    QStringLiteral(
                                        "°. Salutami tanto quel simpatico faccione di Aldo Zep...")}
                       : Suggestion{2, QStringLiteral("°. Buona fortu...")};
}

// Draws an option 1..4 until it is none of `taken`.
int drawOptionOtherThan(RandomSource& random, std::initializer_list<int> taken) {
    // Ends only if `taken` leaves one of 1..4 free; the longest list passed here holds three.
    for (;;) {
        const int option = random.uniform(4);
        if (std::find(taken.begin(), taken.end(), option) == taken.end()) {
            return option;
        }
    }
}

} // namespace

QString lifelineConfirmation() {
    return QStringLiteral("ATTENZIONE:") + kLineBreak +
           QStringLiteral("Sei sicuro di voler utilizzare ora questo aiuto?");
}

QString lifelineConfirmationTitle() {
    return QStringLiteral("Conferma");
}

std::pair<int, int> fiftyFiftyPair(int correct, RandomSource& random) {
    if (!isOption(correct)) {
        return {0, 0};
    }
    // With 2 right, a draw of 1 and 4 is kept, while 1 and 2 or 3 and 3 are thrown away whole. The
    // pair comes back in the order drawn, not sorted.
    for (;;) {
        const int a = random.uniform(4);
        const int b = random.uniform(4);
        if (a != b && a != correct && b != correct) {
            return {a, b};
        }
    }
}

QString callPrompt() {
    return QStringLiteral("Allora, chi vuoi chiamare?");
}

QString callPromptTitle() {
    return QStringLiteral("Telefonata:");
}

PhoneCall composeCall(int levelIndex, int correct, const QString& friendName,
                      RandomSource& random) {
    const QString twoBreaks = QString(2, kLineBreak);
    QString text = QStringLiteral("CI STIAMO CONNETTENDO...") + twoBreaks + friendName +
                   QStringLiteral(": ") + openingLine(random);
    int suggested = 0;
    if (isOption(correct)) {
        const Suggestion said = suggestion(levelIndex, correct, random);
        suggested = said.option;
        text += QStringLiteral(" Dovrebbe essere la ") + QString::number(said.option) + said.ending;
    } else {
        // No question on screen: the friend cannot name an option, and says so kindly.
        text +=
            QStringLiteral(" Non so proprio... mi dispiace, stavolta non ti so aiutare. Cia...");
    }
    text += twoBreaks + QStringLiteral("FINE COMUNICAZIONE.");
    return {text, suggested};
}

Poll audiencePoll(int d, int g, RandomSource& random) {
    if (!isOption(g)) {
        return {{25, 25, 25, 25}};
    }
    // At level 5, p is 65. With next() at 0.5 both times, q is 17, w is 2 and s is 18 / 2 + 2 =
    // 11, which leaves t = 7.
    int p = 100 - 7 * std::clamp(d, 0, 14);
    int q = static_cast<int>(random.next() * (100 - p));
    const int a = drawOptionOtherThan(random, {g});
    const int w = static_cast<int>(random.next() * 2) + 1;
    int s = (100 - p - q) / 2 + w;
    const int b = drawOptionOtherThan(random, {g, a});
    int t = 100 - p - q - s;
    // t is -2 at the lowest, when q takes the whole rest and w is 2, so 3 points are enough to
    // lift it to 1 or more. At level 0 with w at 2, the shares 100, 0, 2, -2 become 97, 0, 2, 1.
    if (t < 1) {
        p -= 3;
        t += 3;
        if (p < 0) {
            // The right option had fewer than 3 points to give: the largest wrong share makes
            // up the rest, so the total stays 100 and no bar is taller than 100 or below 0.
            int& largest = q >= s && q >= t ? q : s >= t ? s : t;
            // p is negative here, so adding it takes points away: a p of -1 turns a largest share
            // of 97 into 96.
            largest += p;
            p = 0;
        }
    }
    const int c = drawOptionOtherThan(random, {g, a, b});
    Poll poll;
    // g, a, b and c are 1..4 in some order, so each of the four shares is set exactly once.
    poll.shares[static_cast<std::size_t>(g - 1)] = p;
    poll.shares[static_cast<std::size_t>(a - 1)] = q;
    poll.shares[static_cast<std::size_t>(b - 1)] = s;
    poll.shares[static_cast<std::size_t>(c - 1)] = t;
    return poll;
}

QString fiftyFiftySound(int levelIndex) {
    return tierSound(levelIndex, QStringLiteral("pafa"), QStringLiteral("pame"),
                     QStringLiteral("padu"));
}

QString callClosingSound(int levelIndex) {
    return tierSound(levelIndex, QStringLiteral("finfa"), QStringLiteral("finme"),
                     QStringLiteral("findu"));
}

QString pollSound(int levelIndex) {
    // Two sounds serve the three tiers: level 5 and up share the second.
    return clampLevel(levelIndex) <= 4 ? QStringLiteral("pubfa") : QStringLiteral("pubme");
}

} // namespace lifelines
