/*
 * Checks how a game gets its fifteen questions: drawQuestions takes one record per level from the
 * text of a list, drawQuestionsFromList does the same from a stored file and its key, and
 * RecentQuestions steers later draws away from what recent games used. The tests build lists whose
 * record names tell their level, draw with seeded generators so that a run can be repeated, and
 * judge fairness by counting over thousands of draws. The remaining tests cover the deletion of
 * leftover files, the sounds of each band of levels and the walk-away messages. The test class
 * holds no state, so each test stands alone.
 */
#include "game/core/leftover_working_copies.h"
#include "game/core/prize_ladder.h"
#include "game/core/question_draw.h"
#include "game/lifelines/walk_away.h"
#include "lists/working_copy.h"
#include "platform/system/random_source.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <set>

namespace {

// The stored lists below are written and read under this one key, except where a test stores under
// another on purpose.
constexpr std::string_view kKey = "QuizGateKey93MRT8bn";

// Level L holds sizes[L-1] records named "L.i", scattered through the list.
std::string unevenList(const std::vector<int>& sizes) {
    // For sizes {1, 2} the records come out as 1.0, 2.0, 2.1: each round adds one record for every
    // level that still has some.
    std::string plain;
    // The vector must not be empty, since the result of max_element is dereferenced at once.
    const int longest = *std::max_element(sizes.begin(), sizes.end());
    for (int i = 0; i < longest; ++i) {
        for (std::size_t level = 1; level <= sizes.size(); ++level) {
            // A level that has run out is passed over, so a size of 0 leaves that level out of the
            // list altogether.
            if (i < sizes[level - 1]) {
                // Seven fields: the question, four options, the number of the right option (always
                // 1 here) and the level.
                plain += "\"" + std::to_string(level) + "." + std::to_string(i) +
                         "\",\"a\",\"b\",\"c\",\"d\",1," + std::to_string(level) + "\r\n";
            }
        }
    }
    return plain;
}

} // namespace

class QuestionDrawTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyRecordOfALevelIsDrawnEquallyOften() {
        const std::vector<int> sizes = {1, 2, 3, 5, 8, 13, 21, 34, 55, 7, 4, 9, 6, 10, 40};
        // The extra record has x where its level should be. If it were drawn, its name would fail
        // the prefix check below or give a level one name too many.
        const std::string plain = unevenList(sizes) + "\"no level\",a,b,c,d,1,x\r\n";
        auto random = makeSeededRandom(20261221);
        constexpr int draws = 20000;
        // One tally per level, from question text to times drawn. Names are unique in the list, so
        // the size of a tally is the number of different records drawn.
        std::vector<std::map<QString, int>> counts(15);
        for (int round = 0; round < draws; ++round) {
            const auto draw = drawQuestions(plain, *random);
            QCOMPARE(draw.outcome, QuestionDraw::Outcome::Drawn);
            for (std::size_t level = 0; level < 15; ++level) {
                ++counts[level][draw.levels[level]->questionText];
            }
        }
        for (std::size_t level = 0; level < 15; ++level) {
            const int n = sizes[level];
            // Every record has to turn up. Even in the largest level 55 records share 20000 draws,
            // about 364 each, so chance does not explain a missing one.
            QCOMPARE(int(counts[level].size()), n);
            // Chi-square against the uniform draw; the bound is far past the 99.99th percentile
            // for up to 54 degrees of freedom, and a draw that favours early or late records
            // (the first record always, or the last) exceeds it by orders of magnitude.
            const double expected = double(draws) / n;
            double chi = 0;
            for (const auto& [name, count] : counts[level]) {
                QVERIFY2(name.startsWith(QString::number(level + 1) + QLatin1Char('.')),
                         qPrintable(name));
                chi += (count - expected) * (count - expected) / expected;
            }
            // Level 1 has a single record, so its chi is 0. Level 9 has 55 records and a bound of
            // 3 * 55 + 40 = 205.
            QVERIFY2(chi < 3.0 * n + 40,
                     qPrintable(QStringLiteral("level %1: chi-square %2").arg(level + 1).arg(chi)));
        }
    }

    // A record whose right answer is not 1..4 could never be won: it is not of its level.
    void aRecordThatNamesNoRightOptionIsNeverDrawn() {
        std::string plain = unevenList(std::vector<int>(15, 1));
        // Too low, too high, not a number and empty: all four go into level 3, beside its one good
        // record, 3.0.
        for (const char* right : {"0", "5", "x", ""}) {
            plain += "\"bad " + std::string(right) + "\",a,b,c,d," + right + ",3\r\n";
        }
        auto random = makeSeededRandom(5);
        // A bad record let into level 3 would compete with 3.0 on each draw, so 200 rounds are
        // ample to bring it up.
        for (int round = 0; round < 200; ++round) {
            const auto draw = drawQuestions(plain, *random);
            QCOMPARE(draw.outcome, QuestionDraw::Outcome::Drawn);
            QCOMPARE(draw.levels[2]->questionText, QStringLiteral("3.0"));
        }
        std::vector<int> sizes(15, 1);
        // With 3.0 gone, level 3 is left with the bad record alone, which must count as no record
        // at all.
        sizes[2] = 0;
        const auto alone = drawQuestions(unevenList(sizes) + "\"bad\",a,b,c,d,9,3\r\n", *random);
        QCOMPARE(alone.outcome, QuestionDraw::Outcome::MissingLevel);
        // missingLevel counts from 1, while levels is indexed from 0: level 3 is levels[2].
        QCOMPARE(alone.missingLevel, 3);
    }

    // A run of games meets a question again only where its level holds nothing else, and the
    // other questions of a level stay equally likely.
    void aRunAvoidsTheQuestionsOfItsLastGamesAndDrawsTheRestUniformly() {
        const std::vector<int> sizes = {1, 2, 3, 6, 12, 4, 4, 4, 4, 4, 4, 4, 4, 4, 40};
        const std::string plain = unevenList(sizes);
        auto random = makeSeededRandom(20270101);
        RecentQuestions recent;
        std::vector<std::map<QString, int>> counts(15);
        QStringList sixth; // level 6 holds four questions: exactly one is not of the last 3 games
        constexpr int games = 12000;
        for (int game = 0; game < games; ++game) {
            const auto draw = drawQuestions(plain, *random, recent);
            QCOMPARE(draw.outcome, QuestionDraw::Outcome::Drawn);
            for (std::size_t level = 0; level < 15; ++level) {
                ++counts[level][draw.levels[level]->questionText];
            }
            sixth << draw.levels[5]->questionText;
            // Remembering follows the draw, so each game is steered only by the games before it.
            recent.remember(draw.levels);
        }
        // Levels 1 and 2 hold fewer questions than three games take: theirs come back.
        QCOMPARE(counts[0][QStringLiteral("1.0")], games);
        QCOMPARE(int(counts[1].size()), 2);
        // Each window holds a game and the three before it: for game 3, entries 0 to 3. Four
        // different names in a level of four questions mean that none came back within three
        // games. Earlier games have no full window, so the loop starts at 3.
        for (int game = 3; game < games; ++game) {
            const QStringList window = sixth.mid(game - 3, 4);
            QCOMPARE(std::set<QString>(window.begin(), window.end()).size(), std::size_t{4});
        }
        // Where a level has more than three games' worth, the long-run share of each question is
        // still the same (chi-square, far past the 99.99th percentile of up to 39 degrees).
        for (const std::size_t level : {std::size_t{4}, std::size_t{14}}) {
            const int n = sizes[level];
            QCOMPARE(int(counts[level].size()), n);
            const double expected = double(games) / n;
            double chi = 0;
            for (const auto& [name, count] : counts[level]) {
                chi += (count - expected) * (count - expected) / expected;
            }
            QVERIFY2(chi < 3.0 * n + 40,
                     qPrintable(QStringLiteral("level %1: chi-square %2").arg(level + 1).arg(chi)));
        }
    }

    // Among the questions not met lately, the draw is uniform: the first draw after a game that
    // took one of level 15's questions spreads evenly over the others.
    void theQuestionsNotMetLatelyAreEquallyLikely() {
        const std::vector<int> sizes(15, 5);
        const std::string plain = unevenList(sizes);
        auto random = makeSeededRandom(77);
        RecentQuestions recent;
        const auto first = drawQuestions(plain, *random);
        // One game is remembered and recent is not touched again, so each draw below leaves out
        // the same question and picks from the same four.
        recent.remember(first.levels);
        std::map<QString, int> counts;
        constexpr int draws = 20000;
        for (int round = 0; round < draws; ++round) {
            ++counts[drawQuestions(plain, *random, recent).levels[14]->questionText];
        }
        QCOMPARE(int(counts.size()), 4);
        QVERIFY(!counts.count(first.levels[14]->questionText));
        double chi = 0;
        for (const auto& [name, count] : counts) {
            // Four questions share 20000 draws, so each is expected 5000 times.
            chi += (count - draws / 4.0) * (count - draws / 4.0) / (draws / 4.0);
        }
        QVERIFY2(chi < 25, qPrintable(QString::number(chi))); // 3 degrees: 99.99th is about 21
    }

    // Level 7 has no records. The result still carries the question of level 6 and leaves level 7
    // without a value, so outcome has to be looked at before levels is read.
    void aMissingLevelIsReportedAfterTheLevelsBeforeIt() {
        std::vector<int> sizes(15, 2);
        sizes[6] = 0;
        auto random = makeSeededRandom(1);
        const auto draw = drawQuestions(unevenList(sizes), *random);
        QCOMPARE(draw.outcome, QuestionDraw::Outcome::MissingLevel);
        QCOMPARE(draw.missingLevel, 7);
        QVERIFY(draw.levels[5].has_value());
        QVERIFY(!draw.levels[6].has_value());
    }

    // A quote that is opened and never closed makes the list unreadable, although the 15 whole
    // records before it would fill every level. The cut record is the sixteenth, and the error
    // must say so.
    void anUnreadableListIsReportedNotDrawn() {
        auto random = makeSeededRandom(1);
        const auto draw = drawQuestions(unevenList(std::vector<int>(15, 1)) + "\"cut", *random);
        QCOMPARE(draw.outcome, QuestionDraw::Outcome::Unreadable);
        QVERIFY(QString::fromStdString(draw.error).contains(QStringLiteral("record 16")));
    }

    void drawingFromAListInPiecesGivesTheSameDraw() {
        const std::vector<int> sizes = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9};
        const std::string plain = unevenList(sizes);
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("lista.dom")).toStdString();
        QVERIFY(lists::storePlainBytesAsList(plain, path, kKey).ok());
        // Pieces of 1 and 5 are shorter than any record, so records are split across pieces; 1 <<
        // 20 is far more than this list of about 2 KB.
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{5}, std::size_t{64}, std::size_t{1} << 20}) {
            // Both generators start from the same seed, so the draws agree when they use up the
            // random numbers in the same way.
            auto first = makeSeededRandom(99);
            auto second = makeSeededRandom(99);
            const auto whole = drawQuestions(plain, *first);
            double lastShare = 0;
            const auto pieces = drawQuestionsFromList(
                path, kKey, *second,
                [&](double share) {
                    // Only the last reported share is kept. Returning true lets the draw go on.
                    lastShare = share;
                    return true;
                },
                piece);
            QCOMPARE(pieces.outcome, QuestionDraw::Outcome::Drawn);
            for (std::size_t level = 0; level < 15; ++level) {
                QCOMPARE(pieces.levels[level]->questionText, whole.levels[level]->questionText);
            }
            QVERIFY(lastShare <= 1.0);
        }
        // A record cut short is named by its number in the whole list, whatever the pieces.
        QVERIFY(lists::storePlainBytesAsList(plain + "\"cut", path, kKey).ok());
        auto random = makeSeededRandom(1);
        // The sizes add up to 77 whole records, which makes the cut one number 78. The empty
        // braces stand for no progress callback.
        const auto cut = drawQuestionsFromList(path, kKey, *random, {}, 7);
        QCOMPARE(cut.outcome, QuestionDraw::Outcome::Unreadable);
        QVERIFY2(QString::fromStdString(cut.error).contains(QStringLiteral("record 78")),
                 cut.error.c_str());
        // A missing list and an empty one cannot be drawn from.
        QVERIFY(lists::storePlainBytesAsList("", path, kKey).ok());
        QCOMPARE(drawQuestionsFromList(path, kKey, *random).outcome,
                 QuestionDraw::Outcome::Unreadable);
        QCOMPARE(drawQuestionsFromList(path + ".assente", kKey, *random).outcome,
                 QuestionDraw::Outcome::Unreadable);
        // A list made under another key reads as noise: refused at its first record, and told
        // apart from a list that is gone.
        QVERIFY(lists::storePlainBytesAsList(plain, path, "un'altra chiave").ok());
        const auto noise = drawQuestionsFromList(path, kKey, *random);
        QCOMPARE(noise.outcome, QuestionDraw::Outcome::Unreadable);
        // The outcome is Unreadable for a noisy list and for a missing one, so notAList is what
        // separates them.
        QVERIFY(noise.notAList);
        QVERIFY2(QString::fromStdString(noise.error).contains(QStringLiteral("record 1")),
                 noise.error.c_str());
        QVERIFY(!drawQuestionsFromList(path + ".assente", kKey, *random).notAList);
    }

    // The progress report can stop the draw: it is asked no more, and nothing is drawn.
    void aDrawStopsWhenItsProgressSaysSo() {
        std::string plain;
        // Each pass adds 600 records, 40 per level, until the text reaches 3 MiB. Names repeat
        // from pass to pass, which does no harm because no question is to come out.
        while (plain.size() < (std::size_t{3} << 20)) {
            plain += unevenList(std::vector<int>(15, 40));
        }
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("grande.dom")).toStdString();
        QVERIFY(lists::storePlainBytesAsList(plain, path, kKey).ok());
        auto random = makeSeededRandom(3);
        int asked = 0;
        const auto draw = drawQuestionsFromList(path, kKey, *random, [&](double) {
            ++asked;
            return false;
        });
        QCOMPARE(draw.outcome, QuestionDraw::Outcome::Cancelled);
        // The first report already answers false, so a count of 1 shows that the callback was not
        // called again.
        QCOMPARE(asked, 1);
        QVERIFY(!draw.levels[0].has_value());
    }

    void startUpDeletesThePlainCopyAnEarlierVersionLeftBehind() {
        QTemporaryDir program;
        QTemporaryDir scratch;
        for (QTemporaryDir* folder : {&program, &scratch}) {
            // Both files get the same contents in both folders, so what survives is decided by the
            // file name and not by what the file holds.
            for (const char* name : {"78978.tmp", "lista.dom"}) {
                QFile file(folder->filePath(QLatin1String(name)));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("\"la risposta\",a,b,c,d,1,1\r\n");
            }
        }
        removeLeftoverWorkingCopies({program.path(), scratch.path()});
        for (QTemporaryDir* folder : {&program, &scratch}) {
            QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList{"lista.dom"});
        }
    }

    void theBandsPickTheirSounds() {
        const QStringList question = {QStringLiteral("domfa"), QStringLiteral("domfa"),
                                      QStringLiteral("domme"), QStringLiteral("domme"),
                                      QStringLiteral("domdu"), QStringLiteral("domdu")};
        // First and last level of each band, counted from 0: 0 to 4, 5 to 9 and 10 to 14.
        const int levels[] = {0, 4, 5, 9, 10, 14};
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(prizes::questionSound(levels[k]), question[k]);
        }
        // These start at 1, so the first band is 1 to 4. The last band ends in "di" here and in
        // "du" for the question, so the names cannot be built from one shared set of endings.
        const int steps[] = {1, 4, 5, 9, 10, 14};
        const QStringList right = {QStringLiteral("corfa"), QStringLiteral("corfa"),
                                   QStringLiteral("corme"), QStringLiteral("corme"),
                                   QStringLiteral("cordi"), QStringLiteral("cordi")};
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(prizes::rightAnswerSound(steps[k]), right[k]);
        }
        // The wrong-answer sound changes one step later than the other two: 5 still gives the
        // first band, and 6 is the first of the second.
        QCOMPARE(prizes::wrongAnswerSound(5), QStringLiteral("wrofa"));
        QCOMPARE(prizes::wrongAnswerSound(6), QStringLiteral("wrome"));
    }

    // The first argument picks the rung, the second the currency: true for Euro, false for Lire.
    // Texts are compared whole because the currencies do not share their wording: at rung 11 the
    // Euro text ends in two exclamation marks and the Lire text in one.
    void theWalkAwayMessagesAreThoseOfTheLadder() {
        QCOMPARE(walkaway::message(1, true), QStringLiteral("50 Euro. Ti dovresti vergognare..."));
        QCOMPARE(
            walkaway::message(11, true),
            QStringLiteral("35.000 Euro. Non ti cambieranno la vita ma fanno sempre comodo!!"));
        QCOMPARE(
            walkaway::message(11, false),
            QStringLiteral("64.000.000 Lire. Non ti cambieranno la vita ma fanno sempre comodo!"));
        QCOMPARE(walkaway::message(7, false),
                 QStringLiteral("4.000.000 Lire. Ma perche ti sei fermato proprio adesso..!"));
        QCOMPARE(
            walkaway::message(14, true),
            QStringLiteral("300.000 Euro. Ti devo fare i complimenti... Quanto mi dispiace però... "
                           "abbandonare a un passo dalla vetta!"));
        // 0 and 15 lie just outside the rungs that have a message and must give an empty text.
        QCOMPARE(walkaway::message(0, true), QString());
        QCOMPARE(walkaway::message(15, false), QString());
    }
};

// The class with Q_OBJECT lives in this source file, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(QuestionDrawTest)
#include "question_draw_test.moc"
