#include "game/core/form1.h"
#include "game_lists.h"

#include "game/lifelines/poll_window.h"
#include "game/settings/high_scores.h"

#include "lists/record.h"
#include "lists/working_copy.h"
#include "platform/media/svg_picture.h"
#include "platform/system/settings_store.h"
#include "platform/ui/fonts.h"
#include "support/doubles.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tessaro;
using gametest::allLevels;
using gametest::listPlain;

namespace {

// Used both for writing the lists and for the window that reads them; the two must agree.
constexpr const char* kKey = "QuizGateKey93MRT8bn";

} // namespace

// Games through the real window, where what is tested is the window itself: a click lands where
// the player aims, a call is typed in the studio's colours, the audience votes in a window of
// its own. The flow of whole games is tested through the round alone (game_round_test.cpp).
class GameFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<SettingsStore> store;
    ScriptedPrompts prompts;
    RecordingSoundPlayer sound;
    // Made anew from a fixed seed by init, so a test draws the same numbers whichever tests ran
    // before it.
    std::unique_ptr<RandomSource> random;
    FixedClock clock;
    // Points into the area owned by the window and is valid only as long as that window.
    RecordingAnimationArea* film = nullptr;
    // Built on the store and the random source above, so it must go before they are replaced;
    // cleanup sees to that between tests.
    std::unique_ptr<Form1> window;
    int quits = 0;
    // One entry for each high-score window the game wanted to show, holding the text of its
    // all-time table. An empty entry still counts as a window.
    QStringList highScoreWindows;

    QString program() const { return folder->filePath(QStringLiteral("bin")); }
    QString listPath(const char* name) const { return folder->filePath(QLatin1String(name)); }

    // A failed check here marks the test as failed but returns only from this helper, so the test
    // itself goes on.
    void writeList(const char* name, const std::string& plain) {
        QVERIFY(lists::storePlainBytesAsList(plain, listPath(name).toStdString(), kKey).ok());
    }

    void makeWindow(const QString& list) {
        store->write(QStringLiteral("Brivo1.0"), QStringLiteral("Brivo"),
                     QStringLiteral("Ultima_lista_aperta"), list);
        store->write(QStringLiteral("Brivo1.0"), QStringLiteral("Brivo"), QStringLiteral("Sound"),
                     QStringLiteral("si"));
        auto area = std::make_unique<RecordingAnimationArea>();
        film = area.get();
        window = std::make_unique<Form1>(GameServices{
            .prompts = prompts,
            .settings = *store,
            .sound = sound,
            .random = *random,
            .clock = clock,
            .film = std::move(area),
            .programFolder = program(),
            .listKey = kKey,
            .timerScale = 1000,
            .quit = [this] { ++quits; },
            .showModal =
                [this](QDialog& dialog) {
                    const auto* table = dialog.findChild<QLabel*>(QStringLiteral("generali"));
                    highScoreWindows << (table ? table->text() : QString());
                }});
        window->startUp();
        sound.played.clear();
    }

    // Starts a game as a player does: "Nuova Partita" and a name.
    void startGame(const QString& name = QStringLiteral("Anna")) {
        prompts.inputs.push_back(name);
        window->starrt->trigger();
        settle();
    }

    // Turns the stored number, counted from 1, into an index of posss. It speaks of the question
    // at the current levelIndex, so a value kept across an answer belongs to the question before.
    int rightOption() const {
        return window->state()
                   .correctOptions[static_cast<std::size_t>(window->state().levelIndex)] -
               1;
    }

    // Lets the waits under way run their course, as the player's window does.
    void settle() {
        while (window->waiting()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    // Clicks option k and confirms it with "SI"; returns when the verdict has run its course.
    void answer(int k) {
        QTest::mouseClick(window->posss[static_cast<std::size_t>(k)], Qt::LeftButton);
        QVERIFY(!window->Picture1->isHidden());
        window->Command1->click();
        settle();
    }

    // A click as the window system delivers it: to whatever lies under the pointer in the
    // middle of `control`. The window must be on screen.
    void clickInTheMiddleOf(QWidget* control) {
        // The window handle exists only once the window has been shown. Sending the click there
        // lets Qt find the widget under the point, so a control covered by another does not get
        // it.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          control->mapTo(window.get(), control->rect().center()));
    }

    // Where the board does not show what the round says it shows: "name: what differs" for each
    // control the round tells, found by its objectName.
    QStringList differencesFromTheRound() const {
        static const char* const named[] = {
            "Picture1", "Label3",   "Label4",   "ProgressBar1", "Annulla",    "definitiva",
            "Command1", "Command2", "risposta", "esatta",       "sbagliata",  "domanda",
            "film",     "lire",     "euro",     "cinquanta",    "telefonata", "pubblico",
            "esci",     "nome",     "cronos",   "Label2",       "telefonf",   "loadnewlist",
            "liree",    "euroo",    "attiva",   "disattivo"};
        QStringList names;
        for (const char* name : named) {
            names << QLatin1String(name);
        }
        for (const char* group : {"Shape1(%1)", "Label1(%1)", "posss(%1)"}) {
            for (int k = 0; k < 4; ++k) {
                names << QString::fromLatin1(group).arg(k);
            }
        }
        for (int k = 0; k < 15; ++k) {
            names << QStringLiteral("lucina(%1)").arg(k);
        }
        const GameRound& round = window->round();
        QStringList differences;
        for (std::size_t at = 0; at < static_cast<std::size_t>(Control::Count); ++at) {
            const auto control = static_cast<Control>(at);
            const QString& name = names.at(static_cast<qsizetype>(at));
            const auto differs = [&](const char* what) {
                differences << name + QStringLiteral(": ") + QLatin1String(what);
            };
            if (const auto* item = window->findChild<QAction*>(name)) {
                if (item->isEnabled() != round.isEnabled(control)) {
                    differs("enabled");
                }
                if (item->isCheckable() && item->isChecked() != round.isChecked(control)) {
                    differs("checked");
                }
                continue;
            }
            const auto* shown = window->findChild<QWidget*>(name);
            if (!shown) {
                differs("missing");
                continue;
            }
            if (shown->isHidden() != round.isHidden(control)) {
                differs("shown");
            }
            if (shown->isEnabled() != round.isEnabled(control)) {
                differs("enabled");
            }
            const auto* label = qobject_cast<const QLabel*>(shown);
            if (label && label->text() != round.text(control)) {
                differs("text");
            }
            const auto* bar = qobject_cast<const FilledShape*>(shown);
            if (bar && bar->fillColour() != round.barColour(at - std::size_t(Control::Shape1))) {
                differs("colour");
            }
        }
        return differences;
    }

private Q_SLOTS:
    // The windows are measured in the fonts the game itself loads.
    void initTestCase() { QVERIFY(fonts::loadProgramFonts()); }
    void init() {
        folder = std::make_unique<QTemporaryDir>();
        QDir(folder->path()).mkpath(QStringLiteral("bin/sounds"));
        // Every sound the tests expect needs a file, since a missing one is skipped without a
        // word. Their content is not used.
        for (const char* name :
             {"sigl", "domfa", "domme", "domdu", "corfa", "corme", "cordi", "wrofa", "wrome",
              "pafa", "pame", "padu", "tele", "finfa", "finme", "findu", "pubfa", "pubme"}) {
            QFile mp3(program() + QStringLiteral("/sounds/%1.mp3").arg(QLatin1String(name)));
            QVERIFY(mp3.open(QIODevice::WriteOnly));
        }
        store = std::make_unique<SettingsStore>(folder->filePath(QStringLiteral("settings")));
        prompts = ScriptedPrompts();
        sound = RecordingSoundPlayer();
        random = makeSeededRandom(7);
        quits = 0;
        highScoreWindows.clear();
        // One question for each level leaves the draw no choice, so the question at level L is
        // "Domanda L.0" whatever the random numbers are.
        writeList("lista.dom", listPlain(allLevels()));
    }
    // The window outlives the test function as a member. It is destroyed here, while the store,
    // the random source and the folder it works with still exist.
    void cleanup() { window.reset(); }

    void thePhoneCallTypesTheDialogueAndRingsOffBeforeItsEnd() {
        makeWindow(listPath("lista.dom"));
        startGame();
        sound.played.clear();
        prompts.answers = {Prompts::Answer::Yes};
        // The name typed here becomes the speaker in the dialogue checked below.
        prompts.inputs = {QStringLiteral("Zia Pina")};
        window->telefonata->clicked();
        QCOMPARE(prompts.boxes.back().text, QStringLiteral("Allora, chi vuoi chiamare?"));
        QCOMPARE(prompts.boxes.back().title, QStringLiteral("Telefonata:"));
        // The text of the call takes the place of the studio animation, so one is hidden while the
        // other is shown.
        QVERIFY(window->film->isHidden());
        QVERIFY(!window->telefonf->isHidden());
        QVERIFY(window->telefonata->isHidden());
        QCOMPARE(window->telefonf->palette().color(QPalette::WindowText),
                 window->palette().color(QPalette::HighlightedText));
        const QString call = window->state().callText;
        QVERIFY(call.startsWith(QStringLiteral("CI STIAMO CONNETTENDO...\n\nZia Pina: ")));
        QVERIFY(call.endsWith(QStringLiteral("\n\nFINE COMUNICAZIONE.")));
        QCOMPARE(sound.names(), QStringList{QStringLiteral("tele")});

        window->telefon->stop(); // the test drives the typewriter itself
        const int n = int(call.size());
        // One character for each tick. The second sound comes at tick n - 19, and the closing
        // "FINE COMUNICAZIONE." has 19 characters: it rings off just as that line is about to be
        // typed. With 200 characters that is tick 181.
        for (int tick = 1; tick <= n; ++tick) {
            window->telefonTick();
            QCOMPARE(window->telefonf->text(), call.left(tick));
            QCOMPARE(sound.names().size(), tick >= n - 19 ? 2 : 1);
        }
        QCOMPARE(sound.names().value(1), QStringLiteral("finfa"));
        QVERIFY(!window->telefon->isActive());

        answer(rightOption()); // a right answer brings the studio back
        QVERIFY(window->telefonf->isHidden());
        QVERIFY(!window->film->isHidden());
    }

    // The call's text lies beneath the confirmation panel, as every label lies beneath every
    // button: after a call, SI and NO still take clicks in their middle.
    void afterAPhoneCallSiAndNoTakeClicksInTheirMiddle() {
        makeWindow(listPath("lista.dom"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        startGame();
        prompts.answers = {Prompts::Answer::Yes};
        prompts.inputs = {QStringLiteral("Zia Pina")};
        window->telefonata->clicked();
        window->telefon->stop();
        while (window->state().callShown < window->state().callText.size()) {
            window->telefonTick();
        }
        QVERIFY(!window->telefonf->isHidden());

        clickInTheMiddleOf(window->posss[static_cast<std::size_t>(rightOption())]);
        QVERIFY(!window->Command2->isHidden());
        clickInTheMiddleOf(window->Command2);
        QVERIFY(window->Picture1->isHidden());
        clickInTheMiddleOf(window->posss[static_cast<std::size_t>(rightOption())]);
        clickInTheMiddleOf(window->Command1);
        settle();
        QCOMPARE(window->state().levelIndex, 1);
        QCOMPARE(window->domanda->text(), QStringLiteral("Domanda 2.0"));
    }

    // The whole banner drawn round an option takes the click, not only the text inside it.
    void aClickAnywhereOnItsBannerChoosesAnOption_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("where");
        QTest::newRow("A at its left tip") << 0 << QStringLiteral("left");
        QTest::newRow("B on its letter") << 1 << QStringLiteral("letter");
        QTest::newRow("C at its top edge") << 2 << QStringLiteral("top");
        QTest::newRow("D at its right tip") << 3 << QStringLiteral("right");
    }
    void aClickAnywhereOnItsBannerChoosesAnOption() {
        QFETCH(int, option);
        QFETCH(QString, where);
        makeWindow(listPath("lista.dom"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        startGame();
        const auto k = static_cast<std::size_t>(option);
        const QRect banner = window->banner[k]->geometry();
        // The points lie just inside the edge, 6 pixels from a tip or 2 from the top, outside the
        // text of the option. They are in the coordinates of Frame1, like the banner's geometry.
        const QPoint inFrame = where == u"left"    ? QPoint(banner.left() + 6, banner.center().y())
                               : where == u"right" ? QPoint(banner.right() - 6, banner.center().y())
                               : where == u"top"   ? QPoint(banner.center().x(), banner.top() + 2)
                                                   : window->Label1[k]->geometry().center();
        // Sent to the window and not to a widget, so Qt decides from the position who gets it. A
        // click sent to the label would prove nothing about the banner.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          window->Frame1->mapTo(window.get(), inFrame));
        QVERIFY(!window->Picture1->isHidden());
        QCOMPARE(window->state().indice, QString::number(option));
    }

    void theAudienceVotesInAWindowOfItsOwn() {
        makeWindow(listPath("lista.dom"));
        startGame();
        sound.played.clear();
        window->pubblico->clicked(); // No
        QVERIFY(!window->pollWindow());
        prompts.answers = {Prompts::Answer::Yes};
        window->pubblico->clicked();
        PollWindow* poll = window->pollWindow();
        QVERIFY(poll);
        QCOMPARE(poll->windowTitle(), QStringLiteral("Il pubblico..."));
        QVERIFY(window->pubblico->isHidden());
        QCOMPARE(sound.names(), QStringList{QStringLiteral("pubfa")});
        int total = 0;
        for (int k = 0; k < 4; ++k) {
            total += poll->findChild<QLabel*>(QStringLiteral("Percc(%1)").arg(k))->text().toInt();
        }
        QCOMPARE(total, 100);
        QCOMPARE(poll->findChild<QLabel*>(QStringLiteral("Percc(%1)").arg(rightOption()))->text(),
                 QStringLiteral("97"));
        poll->close();
    }
    // The window paints every change the round tells, on the control of that name: at each
    // step of a game, through the waits and the lifelines, the board is the round's look.
    void theBoardShowsTheRoundsLookThroughAWholeGame() {
        makeWindow(listPath("lista.dom"));
        QCOMPARE(differencesFromTheRound(), QStringList());
        startGame();
        QCOMPARE(differencesFromTheRound(), QStringList());
        QStringList duringWaits;
        for (QTimer* timer : {window->Timer2, window->Timer3}) {
            connect(timer, &QTimer::timeout, this,
                    [&] { duringWaits << differencesFromTheRound(); });
        }
        answer(rightOption());
        QCOMPARE(duringWaits, QStringList());
        prompts.answers = {Prompts::Answer::Yes};
        window->cinquanta->clicked();
        QTest::mouseClick(window->posss[static_cast<std::size_t>(rightOption())], Qt::LeftButton);
        QCOMPARE(differencesFromTheRound(), QStringList());
        window->Command2->click();
        prompts.answers = {Prompts::Answer::Yes};
        prompts.inputs = {QStringLiteral("Zia Pina")};
        window->telefonata->clicked();
        window->telefonTick();
        window->liree->trigger();
        QCOMPARE(differencesFromTheRound(), QStringList());
        int wrong = (rightOption() + 1) % 4;
        while (!window->posss[static_cast<std::size_t>(wrong)]->isEnabled()) { // 50:50 took it
            wrong = (wrong + 1) % 4;
        }
        answer(wrong); // lost; "Desideri giocare ancora?" answered No
        QCOMPARE(window->state().gameStatus, QStringLiteral("finita"));
        QCOMPARE(duringWaits, QStringList());
        QCOMPARE(differencesFromTheRound(), QStringList());
    }
    // Another list drawn at a final answer: the board paints the loading panel, its Annulla and
    // its bar as the round tells them, at every piece of the draw and after it.
    void theBoardShowsTheRoundsLookThroughTheDrawOfAnotherList() {
        makeWindow(listPath("lista.dom"));
        writeList("altra.dom", listPlain(allLevels(), 3000, "altra"));
        startGame();
        answer(rightOption());
        QTest::mouseClick(window->posss[static_cast<std::size_t>(rightOption())], Qt::LeftButton);
        QVERIFY(!window->Command1->isHidden());
        int pieces = 0;
        QStringList duringTheDraw;
        connect(&window->round(), &GameRound::progressChanged, this, [&] {
            ++pieces;
            duringTheDraw << differencesFromTheRound();
        });
        prompts.files = {listPath("altra.dom")};
        window->loadnewlist->trigger();
        QVERIFY(!window->Annulla->isHidden());
        QVERIFY(window->Command1->isHidden());
        QCOMPARE(differencesFromTheRound(), QStringList());
        settle();
        QVERIFY(pieces > 2);
        QCOMPARE(duringTheDraw, QStringList());
        QCOMPARE(differencesFromTheRound(), QStringList());
        QVERIFY(window->domanda->text().startsWith(u"Altra 1."));
        QVERIFY(window->Picture1->isHidden());
    }

    // The window's close box ends the program as "Esci" does: during the suspense nothing
    // follows it, and during the payout after the top prize the prize is recorded first.
    void theCloseBoxEndsTheWaitsAndRecordsAPrizeOwed() {
        makeWindow(listPath("lista.dom"));
        startGame();
        QTest::mouseClick(window->posss[static_cast<std::size_t>(rightOption())], Qt::LeftButton);
        window->Command1->click();
        QVERIFY(window->Timer2->isActive());
        const std::size_t boxes = prompts.boxes.size();
        window->close();
        QCOMPARE(quits, 1);
        QVERIFY(!window->waiting());
        QVERIFY(!window->Timer2->isActive());
        QCOMPARE(prompts.boxes.size(), boxes);

        window.reset();
        quits = 0;
        makeWindow(listPath("lista.dom"));
        startGame(QStringLiteral("Bea"));
        for (int step = 0; step < 15; ++step) {
            answer(rightOption());
        }
        QVERIFY(window->assegno->isActive());
        QVERIFY(highScoreWindows.isEmpty());
        window->close();
        QCOMPARE(quits, 1);
        QVERIFY(!window->assegno->isActive());
        QCOMPARE(HighScores(*store, clock).refresh().general[0].name, QStringLiteral("Bea"));
    }

    // A round with no window starts from the board as the window builds it, so that what the
    // round's own tests see is what a player sees.
    void aRoundWithNoWindowStartsFromTheBoardAsItIsBuilt() {
        makeWindow(listPath("lista.dom"));
        GameRound alone(RoundServices{.prompts = prompts,
                                      .settings = *store,
                                      .sound = sound,
                                      .random = *random,
                                      .clock = clock,
                                      .programFolder = program(),
                                      .listKey = kKey,
                                      .timerScale = 1});
        alone.startUp();
        const GameRound& seeded = window->round();
        QStringList differences;
        for (std::size_t at = 0; at < static_cast<std::size_t>(Control::Count); ++at) {
            const auto control = static_cast<Control>(at);
            if (alone.isHidden(control) != seeded.isHidden(control) ||
                alone.isEnabled(control) != seeded.isEnabled(control)) {
                differences << QString::number(at);
            }
        }
        QCOMPARE(differences, QStringList());
        QCOMPARE(alone.text(Control::domanda), seeded.text(Control::domanda));
    }
};

QTEST_MAIN(GameFlowTest)
#include "game_flow_test.moc"
