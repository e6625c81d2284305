/*
 * Types fifteen questions into the editor window, one for each level, then plays the resulting
 * list file in the game window until the last level is won. The file's path links the two halves:
 * the author's folder supplies it, and the settings hand it to the game before start-up. The
 * checks compare the board with the typed text, including the changes the game makes to it.
 */
#include "authoring/editor_fixture.h"
#include "game/core/form1.h"
#include "platform/system/settings_store.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A list typed into the editor is the list the game plays: accents, apostrophes, commas and
// typed double quotes come out on the board as the author saw them in the fields.
class EditorListPlaysInGameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aListTypedInTheEditorIsPlayedToTheTopPrize() {
        EditorFixture author;
        author.prompts.files = {author.path(QStringLiteral("scritta.dom"))};
        author.window->newListCommand();
        editor::Form1& w = *author.window;
        for (int level = 15; level >= 1; --level) { // in any order: the game draws by level
            w.Text2->setText(
                QStringLiteral("Livello %1: perché \"così\", dopo l'altra?").arg(level));
            w.Text3->setText(QStringLiteral("Sì, %1").arg(level));
            w.Text4->setText(QStringLiteral("città"));
            w.Text5->setText(QStringLiteral("l'ultima"));
            w.Text6->setText(QStringLiteral("€ %1").arg(level));
            // Number of the right answer, counted from 1: level 15 gives 15 % 4 + 1 = 4 and level
            // 4 gives 1, so all four positions get used. The playing loop clicks the same answer
            // counted from 0.
            w.Text7->setText(QString::number(level % 4 + 1));
            w.Text8->setText(QString::number(level));
            QTest::mouseClick(w.Command4, Qt::LeftButton);
        }
        QCOMPARE(w.Text1->text(), QStringLiteral("15"));

        QTemporaryDir program;
        SettingsStore settings(program.filePath(QStringLiteral("settings")));
        settings.write(QStringLiteral("Brivo1.0"), QStringLiteral("Brivo"),
                       QStringLiteral("Ultima_lista_aperta"),
                       author.path(QStringLiteral("scritta.dom")));
        ScriptedPrompts prompts;
        RecordingSoundPlayer sound;
        ListRandom random({0.3});
        FixedClock clock;
        int scoreWindows = 0;
        tessaro::Form1 game({prompts, settings, sound, random, clock,
                             std::make_unique<RecordingAnimationArea>(), program.path(),
                             std::string(EditorFixture::kKey), 1000, [] {},
                             [&](QDialog&) { ++scoreWindows; }});
        game.startUp();
        prompts.inputs = {QStringLiteral("Autrice")};
        game.starrt->trigger();
        while (game.waiting()) { // the draw
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        for (int level = 1; level <= 15; ++level) {
            // The typed double quotes come back as pairs of apostrophes.
            QCOMPARE(game.domanda->text(),
                     QStringLiteral("Livello %1: perché ''così'', dopo l'altra?").arg(level));
            QCOMPARE(game.posss[0]->text(), QStringLiteral("Sì, %1").arg(level));
            // Typed as "città": the board shows the first letter as a capital.
            QCOMPARE(game.posss[1]->text(), QStringLiteral("Città"));
            QCOMPARE(game.posss[3]->text(), QStringLiteral("€ %1").arg(level));
            const int right = level % 4;
            QTest::mouseClick(game.posss[static_cast<std::size_t>(right)], Qt::LeftButton);
            game.Command1->click();
            // Without this wait the next pass could compare the board while it still shows the
            // question just answered.
            while (game.waiting()) { // the verdict and the next question's blink
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
        QCOMPARE(game.state().gameStatus, QStringLiteral("finita"));
        game.assegnoTick();
        QCOMPARE(scoreWindows, 1);
    }
};

QTEST_MAIN(EditorListPlaysInGameTest)
#include "editor_list_plays_in_game_test.moc"
