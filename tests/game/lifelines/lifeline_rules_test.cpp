/*
 * Checks the rules behind three quiz lifelines: the two options a fifty-fifty removes, the text
 * and advice of a phone call, and the shares of an audience poll, plus the sound names that go
 * with them. The rules take their randomness from a RandomSource argument, so the tests drive them
 * in two ways. Seeded sources run thousands of rounds to check rates and invariants, while
 * scripted fractions force one exact path and the number of draws is compared as well. A change in
 * the order or number of draws therefore breaks the scripted rows even when the odds stay the
 * same.
 */
#include "game/lifelines/lifeline_rules.h"
#include "platform/system/random_source.h"
#include "support/doubles.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Fractions from a list, counting how many were asked for.
class CountingRandom final : public RandomSource {
public:
    // Copies the values into the std::vector that ListRandom is built from, so the data rows can
    // hold a plain QList<double>.
    explicit CountingRandom(const QList<double>& values)
        : m_list(std::vector<double>(values.begin(), values.end())) {}
    double next() override {
        // Counted before the value is fetched, so each request adds one whichever fraction comes
        // back. Tests compare this total with the length of the script to catch a draw too many or
        // too few.
        ++draws;
        return m_list.next();
    }
    int draws = 0;

private:
    ListRandom m_list;
};

// The fraction that makes uniform(n) give `value`: the middle of its stretch of [0, 1).
double drawing(int value, int n) {
    // For example drawing(2, 4) is 1.5 / 4 = 0.375, the middle of [0.25, 0.5). The middle keeps
    // the fraction well away from both borders, where rounding could tip it into a neighbouring
    // value.
    return (value - 0.5) / n;
}

// Pearson's statistic of `counts` against equal shares.
double chiSquare(const std::map<std::pair<int, int>, int>& counts, int total) {
    // The shares are split over the pairs present in the map, so a pair that was not drawn at all
    // is missing here instead of counting as zero. The caller checks the number of pairs first for
    // that reason.
    const double expected = static_cast<double>(total) / static_cast<double>(counts.size());
    double sum = 0;
    for (const auto& [pair, count] : counts) {
        // With 30000 draws over 3 pairs 10000 are expected; counts of 10100, 9900 and 10000 add 1
        // + 1 + 0 and give 2.
        sum += (count - expected) * (count - expected) / expected;
    }
    return sum;
}

// Above the 99.99th percentile of chi-square with 2 degrees of freedom (18.4): a fair draw
// fails one run in ten thousand or fewer.
constexpr double kChiSquareBound = 20.0;

// Builds the whole expected text of a call from its variable parts. Nothing is put between opening
// and suggestion, so the spaces at their ends belong to the expected strings and count in the
// exact comparison.
QString callWith(const QString& name, const QString& opening, const QString& suggestion) {
    return u"CI STIAMO CONNETTENDO...\n\n"_s + name + u": "_s + opening + suggestion +
           u"\n\nFINE COMUNICAZIONE."_s;
}

// Common start of the openings in which the friend asks someone else; the person drawn second
// supplies the rest.
const QString kAskOthers = u"Allora, chiedo agli altri... Sì, ma... Ok, hai chiesto "_s;

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". The two must keep matching names, and the column names must match those in QFETCH.
class LifelineRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theLifelinesAskAndPromptInTheirOwnWords() {
        QCOMPARE(lifelines::lifelineConfirmation(),
                 u"ATTENZIONE:\nSei sicuro di voler utilizzare ora questo aiuto?"_s);
        QCOMPARE(lifelines::lifelineConfirmationTitle(), u"Conferma"_s);
        QCOMPARE(lifelines::callPrompt(), u"Allora, chi vuoi chiamare?"_s);
        QCOMPARE(lifelines::callPromptTitle(), u"Telefonata:"_s);
    }

    void fiftyFiftyRemovesTwoDifferentWrongOptionsEachPairAThirdOfTheTime_data() {
        QTest::addColumn<int>("correct");
        for (int correct = 1; correct <= 4; ++correct) {
            QTest::addRow("right option %d", correct) << correct;
        }
    }
    void fiftyFiftyRemovesTwoDifferentWrongOptionsEachPairAThirdOfTheTime() {
        QFETCH(int, correct);
        // Each row gets its own fixed seed, 1001 to 1004, so a failing row can be run again with
        // the same seed.
        auto random = makeSeededRandom(static_cast<unsigned long long>(1000 + correct));
        constexpr int kDraws = 30000;
        std::map<std::pair<int, int>, int> counts;
        for (int k = 0; k < kDraws; ++k) {
            const auto [a, b] = lifelines::fiftyFiftyPair(correct, *random);
            QVERIFY(a >= 1 && a <= 4 && b >= 1 && b <= 4);
            QVERIFY(a != b);
            QVERIFY(a != correct && b != correct);
            // minmax puts the smaller option first, so (3, 1) and (1, 3) count as the same pair.
            // With one right option out of four that leaves three possible keys, hence the 2
            // degrees of freedom of the bound.
            ++counts[std::minmax(a, b)];
        }
        QCOMPARE(counts.size(), std::size_t(3));
        QVERIFY2(chiSquare(counts, kDraws) < kChiSquareBound,
                 qPrintable(QString::number(chiSquare(counts, kDraws))));
    }

    void fiftyFiftyDrawsBothOptionsAfreshUntilTheyAreTwoDifferentWrongOnes() {
        // Right option 2: (1, 1) are the same, (2, 4) and (4, 2) take the right one, (3, 1) do.
        CountingRandom random({drawing(1, 4), drawing(1, 4), drawing(2, 4), drawing(4, 4),
                               drawing(4, 4), drawing(2, 4), drawing(3, 4), drawing(1, 4)});
        // The result keeps the order of the draws, (3, 1) and not (1, 3). Redrawing just the
        // second option would keep the first 1, refuse 1 and 2, and stop at (1, 4) after four
        // draws; the eight draws show that both are thrown away together.
        QCOMPARE(lifelines::fiftyFiftyPair(2, random), std::make_pair(3, 1));
        QCOMPARE(random.draws, 8);
    }

    void fiftyFiftyRemovesNothingWhenThereIsNoRightOption_data() {
        QTest::addColumn<int>("correct");
        QTest::newRow("no question") << 0;
        QTest::newRow("past the options") << 5;
        QTest::newRow("negative") << -1;
    }
    void fiftyFiftyRemovesNothingWhenThereIsNoRightOption() {
        QFETCH(int, correct);
        // The list is filled although no draw is expected, so the check below shows that the rule
        // returns (0, 0) before it asks for any fraction.
        CountingRandom random({0.1, 0.6});
        QCOMPARE(lifelines::fiftyFiftyPair(correct, random), std::make_pair(0, 0));
        QCOMPARE(random.draws, 0);
    }

    void theFriendIsWrongAsOftenAsTheLevelAllows_data() {
        QTest::addColumn<int>("levelIndex");
        // The rows sit on both sides of each border: indexes 0 to 4 give no errors, 5 to 10 one in
        // five, and 11 onwards one in two.
        QTest::addColumn<double>("errorRate");
        QTest::newRow("first question") << 0 << 0.0;
        QTest::newRow("fifth question") << 4 << 0.0;
        QTest::newRow("sixth question") << 5 << 0.2;
        QTest::newRow("eleventh question") << 10 << 0.2;
        QTest::newRow("twelfth question") << 11 << 0.5;
        QTest::newRow("last question") << 14 << 0.5;
    }
    void theFriendIsWrongAsOftenAsTheLevelAllows() {
        QFETCH(int, levelIndex);
        QFETCH(double, errorRate);
        auto random = makeSeededRandom(static_cast<unsigned long long>(77 + levelIndex));
        constexpr int kCalls = 50000;
        int wrong = 0;
        for (int k = 0; k < kCalls; ++k) {
            // Runs through the options 1 to 4 in turn, so the rate covers all of them, including
            // option 1 with its special wrong answer.
            const int correct = k % 4 + 1;
            const auto call = lifelines::composeCall(levelIndex, correct, u"Ada"_s, *random);
            if (call.suggested != correct) {
                ++wrong;
                // A wrong friend names the option just before the right one. Option 1 has none
                // before it, so the answer there is 2.
                QCOMPARE(call.suggested, correct > 1 ? correct - 1 : 2);
            }
        }
        // At most 0.01 off: over 50000 calls that is 4.5 standard deviations or more, while
        // a rate of 1/4 for 1/5, or 1/3 for 1/2, is off by 0.05 or more.
        const double rate = static_cast<double>(wrong) / kCalls;
        QVERIFY2(std::abs(rate - errorRate) <= 0.01, qPrintable(QString::number(rate)));
    }

    // The first draw, out of 7, picks the opening. If the friend asks others, a draw out of 6
    // picks the person. From level index 5 on, one more draw decides between right and wrong;
    // below that there is none, so the easy rows end after the opening.
    void theCallReadsExactlyAsTheDrawsDecide_data() {
        QTest::addColumn<int>("levelIndex");
        QTest::addColumn<int>("correct");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<double>>("draws");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("suggestion");
        QTest::addColumn<int>("suggested");

        const QString firstRight = u" Dovrebbe essere la 3°. In bocca al lu..."_s;
        QTest::newRow("encyclopaedia")
            << 0 << 3 << u"Marco"_s << QList<double>{drawing(1, 7)}
            << u"Dunque... vediamo.. Aspetta che cerco nell'enciclopedia... "_s << firstRight << 3;
        QTest::newRow("internet") << 4 << 3 << u"Marco"_s << QList<double>{drawing(2, 7)}
                                  << u"Dunque, aspetta che cerco su Internet... vuvuvu... MMH... "_s
                                  << firstRight << 3;
        const QStringList asked = {
            u"al nonno, che lui sa tutto? "_s,
            u"a Zoroz, che è tanto un bravo ragazzo? "_s,
            u"al vicino di casa, quello che fa i quiz? "_s,
            u"a mamma? Mi posso fidare? va be... "_s,
            u"a Zivir, il maggiordomo? Perfetto..."_s,
            u"a Vadoz, che è tanto acculturata? "_s,
        };
        // The value 3 out of 7 leads to this opening and needs the second draw; person m is found
        // at asked[m - 1], because draws start at 1 and the list at 0.
        for (int m = 1; m <= 6; ++m) {
            QTest::addRow("asks others, person %d", m)
                << 0 << 3 << u"Marco"_s << QList<double>{drawing(3, 7), drawing(m, 6)}
                << kAskOthers + asked[m - 1] << firstRight << 3;
        }
        // Both 3 and 4 lead to asking others, so this opening has two chances in seven while the
        // remaining five have one each.
        QTest::newRow("asks others, second way")
            << 0 << 3 << u"Marco"_s << QList<double>{drawing(4, 7), drawing(6, 6)}
            << kAskOthers + asked[5] << firstRight << 3;
        QTest::newRow("thinks")
            << 0 << 3 << u"Marco"_s << QList<double>{drawing(5, 7)}
            << u"Sai che non lo so? Lasciami riflettere...... ... E' la.... Sì! Ok, "_s
            << firstRight << 3;
        QTest::newRow("easy")
            << 0 << 3 << u"Marco"_s << QList<double>{drawing(6, 7)}
            << u"Aspetta, secondo me è abbastanza facile rispondere... E' senza dubbio la... "
               u"anzi, no no... Ah, sì! "_s
            << firstRight << 3;
        QTest::newRow("sure")
            << 0 << 3 << u"Marco"_s << QList<double>{drawing(7, 7)}
            << u"Sì, sono sicuro. O quasi. Diciamo che ho buone probabilità di darti la la "
               u"risposta giusta..."_s
            << firstRight << 3;

        const QString encyclopaedia =
            u"Dunque... vediamo.. Aspetta che cerco nell'enciclopedia... "_s;
        // In the middle levels the last draw is out of 5 and 1 means wrong: drawing(1, 5) is 0.1
        // and misleads, drawing(2, 5) is 0.3 and stays right. The farewell takes no draw of its
        // own; in these rows it changes with the outcome, and again when the right option is the
        // first.
        QTest::newRow("middle level, right")
            << 5 << 3 << u"Lia"_s << QList<double>{drawing(1, 7), drawing(2, 5)} << encyclopaedia
            << u" Dovrebbe essere la 3°. In bocca al lu..."_s << 3;
        QTest::newRow("middle level, wrong")
            << 10 << 3 << u"Lia"_s << QList<double>{drawing(1, 7), drawing(1, 5)} << encyclopaedia
            << u" Dovrebbe essere la 2°. Buona for..."_s << 2;
        QTest::newRow("middle level, wrong about the first option")
            << 7 << 1 << u"Lia"_s << QList<double>{drawing(1, 7), drawing(1, 5)} << encyclopaedia
            << u" Dovrebbe essere la 2°. Mi racc..."_s << 2;
        // In the hard levels the draw is out of 2 and the sense is turned round: here 1 means
        // right and 2 means wrong. Swapping them would keep the rate at one half, so the rate test
        // would not notice, but these rows would.
        QTest::newRow("hard level, right")
            << 11 << 4 << u"Lia"_s << QList<double>{drawing(1, 7), drawing(1, 2)} << encyclopaedia
            << u" Dovrebbe essere la 4°. Cia..."_s << 4;
        QTest::newRow("hard level, wrong")
            << 14 << 4 << u"Lia"_s << QList<double>{drawing(1, 7), drawing(2, 2)} << encyclopaedia
            << u" Dovrebbe essere la 3°. Salutami tanto quel simpatico faccione di Aldo Zep..."_s
            << 3;
        QTest::newRow("hard level, wrong about the first option")
            << 12 << 1 << u"Lia"_s << QList<double>{drawing(1, 7), drawing(2, 2)} << encyclopaedia
            << u" Dovrebbe essere la 2°. Buona fortu..."_s << 2;
        // Index 15 still takes the draw out of 2 and ends with the farewell of the hard levels.
        QTest::newRow("a level past the last counts as the last")
            << 15 << 2 << u"Lia"_s << QList<double>{drawing(1, 7), drawing(1, 2)} << encyclopaedia
            << u" Dovrebbe essere la 2°. Cia..."_s << 2;

        QTest::newRow("no name given")
            << 0 << 2 << QString() << QList<double>{drawing(1, 7)} << encyclopaedia
            << u" Dovrebbe essere la 2°. In bocca al lu..."_s << 2;
        // With no right option there is nothing to be right or wrong about, so even at a hard
        // level the opening is the sole draw, and the suggested option is 0.
        QTest::newRow("no question to ask about")
            << 12 << 0 << u"Lia"_s << QList<double>{drawing(1, 7)} << encyclopaedia
            << u" Non so proprio... mi dispiace, stavolta non ti so aiutare. Cia..."_s << 0;
    }
    void theCallReadsExactlyAsTheDrawsDecide() {
        QFETCH(int, levelIndex);
        QFETCH(int, correct);
        QFETCH(QString, name);
        QFETCH(QList<double>, draws);
        QFETCH(QString, opening);
        QFETCH(QString, suggestion);
        QFETCH(int, suggested);
        CountingRandom random(draws);
        const auto call = lifelines::composeCall(levelIndex, correct, name, random);
        QCOMPARE(call.text, callWith(name, opening, suggestion));
        QCOMPARE(call.suggested, suggested);
        // Catches a rule that consumes a fraction without using it, which the text alone would not
        // show.
        QCOMPARE(random.draws, static_cast<int>(draws.size()));
        if (name.isEmpty()) {
            QVERIFY(call.text.startsWith(u"CI STIAMO CONNETTENDO...\n\n: Dunque"_s));
        }
    }

    // The fifty-fifty and the closing of a call change sound at indexes 5 and 10, the poll just at
    // 5. These borders differ from those of the friend's errors: index 10 already has the last
    // closing sound while the friend still errs one time in five.
    void theSoundsFollowTheDifficultyTiers_data() {
        QTest::addColumn<int>("levelIndex");
        QTest::addColumn<QString>("fiftyFifty");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QString>("poll");
        QTest::newRow("first") << 0 << u"pafa"_s << u"finfa"_s << u"pubfa"_s;
        QTest::newRow("fifth") << 4 << u"pafa"_s << u"finfa"_s << u"pubfa"_s;
        QTest::newRow("sixth") << 5 << u"pame"_s << u"finme"_s << u"pubme"_s;
        QTest::newRow("tenth") << 9 << u"pame"_s << u"finme"_s << u"pubme"_s;
        QTest::newRow("eleventh") << 10 << u"padu"_s << u"findu"_s << u"pubme"_s;
        QTest::newRow("last") << 14 << u"padu"_s << u"findu"_s << u"pubme"_s;
        QTest::newRow("before the first") << -1 << u"pafa"_s << u"finfa"_s << u"pubfa"_s;
        QTest::newRow("past the last") << 15 << u"padu"_s << u"findu"_s << u"pubme"_s;
    }
    void theSoundsFollowTheDifficultyTiers() {
        QFETCH(int, levelIndex);
        QFETCH(QString, fiftyFifty);
        QFETCH(QString, closing);
        QFETCH(QString, poll);
        QCOMPARE(lifelines::fiftyFiftySound(levelIndex), fiftyFifty);
        QCOMPARE(lifelines::callClosingSound(levelIndex), closing);
        QCOMPARE(lifelines::pollSound(levelIndex), poll);
    }

    void thePollAlwaysTotals100WithNoShareNegative_data() {
        QTest::addColumn<int>("d");
        for (int d = 0; d <= 14; ++d) {
            QTest::addRow("level %d", d) << d;
        }
    }
    void thePollAlwaysTotals100WithNoShareNegative() {
        QFETCH(int, d);
        // The right option starts at 100 at level 0 and loses 7 points a level, down to 2 at level
        // 14.
        const int start = 100 - 7 * d;
        int shortOfPoints = 0;
        for (unsigned long long seed = 0; seed < 1000; ++seed) {
            // As d stays below 15, seed * 15 + d differs for every pair of seed and level, so no
            // two levels share a run.
            auto random = makeSeededRandom(seed * 15 + static_cast<unsigned long long>(d));
            for (int g = 1; g <= 4; ++g) {
                const auto shares = lifelines::audiencePoll(d, g, *random).shares;
                QCOMPARE(std::accumulate(shares.begin(), shares.end(), 0), 100);
                QVERIFY(*std::min_element(shares.begin(), shares.end()) >= 0);
                const int right = shares[static_cast<std::size_t>(g - 1)];
                // The right option keeps its start, or gives 3 points to the last wrong one.
                QVERIFY2(right == start || right == start - 3 || (d == 14 && right == 0),
                         qPrintable(QString::number(right)));
                // Up to level 13 the right option starts at 9 or more and keeps at least 6 after
                // giving 3 away. A zero can therefore come up just at level 14, where 2 - 3 would
                // fall below nothing.
                shortOfPoints += right == 0 ? 1 : 0;
                if (d == 0) {
                    // At level 0 the wrong options have no points of their own, so whatever is
                    // drawn the result is 97 and, in some order, 0, 1 and 2.
                    QList<int> sorted(shares.begin(), shares.end());
                    std::sort(sorted.begin(), sorted.end());
                    QCOMPARE(sorted, (QList<int>{0, 1, 2, 97}));
                }
            }
        }
        // The last level does come short of points now and then, and stays sound when it does.
        QCOMPARE(shortOfPoints > 0, d == 14);
    }

    void thePollFollowsItsDraws_data() {
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("g");
        QTest::addColumn<QList<double>>("draws");
        QTest::addColumn<QList<int>>("shares");
        // Draws in order: the first wrong share, its option, the 1 or 2 added to the second
        // share, the second option, the third option.
        QTest::newRow("first question, 1 added")
            << 0 << 1
            << QList<double>{0.5, drawing(2, 4), drawing(1, 2), drawing(3, 4), drawing(4, 4)}
            << QList<int>{97, 0, 1, 2};
        QTest::newRow("first question, 2 added")
            << 0 << 1
            << QList<double>{0.5, drawing(2, 4), drawing(2, 2), drawing(3, 4), drawing(4, 4)}
            << QList<int>{97, 0, 2, 1};
        // Right has 51, leaving 49. Fraction 0.0 gives the first wrong share 0, the second gets
        // half of 49 rounded down plus 1, which is 25, and the third the remaining 24.
        QTest::newRow("level 7, no transfer")
            << 7 << 3
            << QList<double>{0.0, drawing(1, 4), drawing(1, 2), drawing(2, 4), drawing(4, 4)}
            << QList<int>{0, 25, 51, 24};
        // Fraction 0.99 of 49 gives 48 to the first wrong option. The second gets 0 + 1, nothing
        // is left for the third, and so 3 points move to it and the right option falls from 51 to
        // 48.
        QTest::newRow("level 7, transfer")
            << 7 << 3
            << QList<double>{0.99, drawing(1, 4), drawing(1, 2), drawing(2, 4), drawing(4, 4)}
            << QList<int>{48, 1, 48, 3};
        // Option 3 is the right one, so it is refused each time it comes up, as are options that
        // already have a share. The third option is drawn as well, not deduced, which makes 11
        // draws for the same shares as the row without transfer.
        QTest::newRow("options already taken are drawn again")
            << 7 << 3 << QList<double>{0.0,           drawing(3, 4), drawing(1, 4), drawing(1, 2),
                                       drawing(1, 4), drawing(3, 4), drawing(2, 4), drawing(1, 4),
                                       drawing(2, 4), drawing(3, 4), drawing(4, 4)}
            << QList<int>{0, 25, 51, 24};
        QTest::newRow("last level")
            << 14 << 2
            << QList<double>{0.0, drawing(1, 4), drawing(1, 2), drawing(3, 4), drawing(4, 4)}
            << QList<int>{0, 2, 50, 48};
        // The first share would be 97 and the second 2, leaving -1 for the third. The transfer
        // makes that 2 but takes the right option to -1; it is held at 0 and the missing point
        // comes off the first share, 96, so the total stays 100.
        QTest::newRow("last level short of points")
            << 14 << 2
            << QList<double>{0.99, drawing(1, 4), drawing(2, 2), drawing(3, 4), drawing(4, 4)}
            << QList<int>{96, 0, 2, 2};
        QTest::newRow("a level past the last counts as the last")
            << 20 << 2
            << QList<double>{0.0, drawing(1, 4), drawing(1, 2), drawing(3, 4), drawing(4, 4)}
            << QList<int>{0, 2, 50, 48};
        QTest::newRow("a level before the first counts as the first")
            << -3 << 1
            << QList<double>{0.5, drawing(2, 4), drawing(1, 2), drawing(3, 4), drawing(4, 4)}
            << QList<int>{97, 0, 1, 2};
        // Without a right option among the four the poll is an even split and takes no draws.
        QTest::newRow("no right option") << 5 << 0 << QList<double>{} << QList<int>{25, 25, 25, 25};
        QTest::newRow("right option past the four")
            << 5 << 5 << QList<double>{} << QList<int>{25, 25, 25, 25};
    }
    void thePollFollowsItsDraws() {
        QFETCH(int, d);
        QFETCH(int, g);
        QFETCH(QList<double>, draws);
        QFETCH(QList<int>, shares);
        // The rows that expect no draw have an empty list; one spare fraction is put in the
        // source, while the expected count still comes from the empty list and stays 0.
        CountingRandom random(draws.isEmpty() ? QList<double>{0.5} : draws);
        const auto poll = lifelines::audiencePoll(d, g, random);
        QCOMPARE(QList<int>(poll.shares.begin(), poll.shares.end()), shares);
        QCOMPARE(random.draws, static_cast<int>(draws.size()));
    }
};

// Supplies main() for this test class. The .moc include has to follow because a class with
// Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(LifelineRulesTest)
#include "lifeline_rules_test.moc"
