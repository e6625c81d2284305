#include "game/core/form1.h"

#include "game/lifelines/poll_window.h"
#include "game/settings/high_scores.h"
#include "game/settings/high_window.h"
#include "lists/working_copy.h"
#include "platform/media/svg_picture.h"
#include "platform/system/settings_store.h"
#include "platform/ui/fonts.h"
#include "support/doubles.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tessaro;

namespace {

constexpr const char* kKey = "QuizGateKey93MRT8bn";

// One question per level; the right answer of level L is option (L % 4) + 1, and the options
// name their letters, so a screen reader's names can be checked.
std::string listPlain() {
    std::string plain;
    for (int level = 1; level <= 15; ++level) {
        plain += "\"domanda " + std::to_string(level) +
                 "\",\"alfa\",\"beta\",\"gamma\",\"delta\"," + std::to_string(level % 4 + 1) + "," +
                 std::to_string(level) + "\r\n";
    }
    return plain;
}

QAccessibleInterface* seen(QObject* control) {
    return QAccessible::queryAccessibleInterface(control);
}

} // namespace

// A player without a mouse: the real window, shown and active, driven by keys as the window
// system delivers them, with the doubles answering every box and the timers a thousand times
// faster, as the game-flow tests run.
class KeyboardPlayTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<SettingsStore> store;
    ScriptedPrompts prompts;
    RecordingSoundPlayer sound;
    std::unique_ptr<RandomSource> random;
    FixedClock clock;
    std::unique_ptr<Form1> window;
    int highScoreWindows = 0;

    void key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), pressed, modifiers);
    }
    static QWidget* focused() { return QApplication::focusWidget(); }

    // Presses Tab until the keyboard is on `target`; false when a round of the board misses it.
    bool tabTo(QWidget* target) {
        for (int press = 0; press < 12 && focused() != target; ++press) {
            key(Qt::Key_Tab);
        }
        return focused() == target;
    }

    int rightOption() const {
        return window->state()
                   .correctOptions[static_cast<std::size_t>(window->state().levelIndex)] -
               1;
    }
    SvgPicture* rightBanner() const {
        return window->banner[static_cast<std::size_t>(rightOption())];
    }

    // The panel asks for the final answer with the keyboard on "NO"; Shift+Tab and Enter say SI.
    void confirmFromTheKeyboard() {
        QVERIFY(!window->Picture1->isHidden());
        QCOMPARE(focused(), window->Command2);
        key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), window->Command1);
        key(Qt::Key_Return);
        settle();
    }

    // Lets the waits under way run their course, as the player's window does.
    void settle() {
        while (window->waiting()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

    void startFromTheMenu(const QString& name) {
        prompts.inputs.push_back(name);
        key(Qt::Key_B, Qt::AltModifier); // "&Brivo"
        QVERIFY(QApplication::activePopupWidget());
        key(Qt::Key_N); // "&Nuova Partita"
        settle();
        QCOMPARE(window->state().gameStatus, QStringLiteral("in gioco"));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(fonts::loadProgramFonts()); }

    void init() {
        folder = std::make_unique<QTemporaryDir>();
        const QString bin = folder->filePath(QStringLiteral("bin"));
        QDir(folder->path()).mkpath(QStringLiteral("bin/sounds"));
        store = std::make_unique<SettingsStore>(folder->filePath(QStringLiteral("settings")));
        const QString list = folder->filePath(QStringLiteral("lista.dom"));
        QVERIFY(lists::storePlainBytesAsList(listPlain(), list.toStdString(), kKey).ok());
        store->write(QStringLiteral("Brivo1.0"), QStringLiteral("Brivo"),
                     QStringLiteral("Ultima_lista_aperta"), list);
        prompts = ScriptedPrompts();
        random = makeSeededRandom(3);
        highScoreWindows = 0;
        window = std::make_unique<Form1>(
            GameServices{.prompts = prompts,
                         .settings = *store,
                         .sound = sound,
                         .random = *random,
                         .clock = clock,
                         .film = std::make_unique<RecordingAnimationArea>(),
                         .programFolder = bin,
                         .listKey = kKey,
                         .timerScale = 1000,
                         .quit = [] {},
                         .showModal = [this](QDialog&) { ++highScoreWindows; }});
        window->startUp();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() { window.reset(); }

    void aWholeGameIsPlayedByKeyboardAlone() {
        startFromTheMenu(QStringLiteral("Anna"));
        QCOMPARE(window->domanda->text(), QStringLiteral("Domanda 1"));

        // Question 1: Tab to the right banner, Space; "NO" with Enter gives the keyboard back
        // to the option chosen; Enter chooses it again, and SI confirms.
        QVERIFY(tabTo(rightBanner()));
        QVERIFY(rightBanner()->showsFocusRing());
        key(Qt::Key_Space);
        QCOMPARE(focused(), window->Command2);
        key(Qt::Key_Return);
        QVERIFY(window->Picture1->isHidden());
        QCOMPARE(focused(), rightBanner());
        key(Qt::Key_Return);
        confirmFromTheKeyboard();
        QCOMPARE(window->state().levelIndex, 1);
        QCOMPARE(focused(), window->banner[0]); // the next question starts at its first option

        // Tab goes along the board: the four options, the lifelines, the door, and round.
        const QList<QWidget*> along = {window->banner[1], window->banner[2],  window->banner[3],
                                       window->cinquanta, window->telefonata, window->pubblico,
                                       window->esci,      window->banner[0]};
        for (QWidget* next : along) {
            key(Qt::Key_Tab);
            QCOMPARE(focused(), next);
        }

        // Question 2: 50:50 from the keyboard; Tab no longer reaches the options it removed.
        prompts.answers = {Prompts::Answer::Yes};
        QVERIFY(tabTo(window->cinquanta));
        key(Qt::Key_Space);
        QVERIFY(window->cinquanta->isHidden());
        // The keyboard is back on the first option left, never on the door.
        QVERIFY(focused() == window->banner[0] || focused() == window->banner[1]);
        QVERIFY(qobject_cast<QWidget*>(focused())->isEnabled());
        QSet<QWidget*> reached;
        for (int press = 0; press < 8; ++press) {
            key(Qt::Key_Tab);
            reached << focused();
        }
        int removed = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const bool off = !window->posss[k]->isEnabled();
            removed += off ? 1 : 0;
            QCOMPARE(reached.contains(window->banner[k]), !off);
        }
        QCOMPARE(removed, 2);
        key(static_cast<Qt::Key>(Qt::Key_A + rightOption()));
        confirmFromTheKeyboard();
        QCOMPARE(window->state().levelIndex, 2);

        // Question 3: the phone call, then the letter of the right option.
        prompts.answers = {Prompts::Answer::Yes};
        prompts.inputs = {QStringLiteral("Zia Pina")};
        QVERIFY(tabTo(window->telefonata));
        key(Qt::Key_Return);
        QVERIFY(!window->telefonf->isHidden());
        QCOMPARE(focused(), window->banner[0]);
        key(static_cast<Qt::Key>(Qt::Key_A + rightOption()));
        confirmFromTheKeyboard();
        QCOMPARE(window->state().levelIndex, 3);

        // Question 4: the audience; the poll window closes from the keyboard.
        prompts.answers = {Prompts::Answer::Yes};
        QVERIFY(tabTo(window->pubblico));
        key(Qt::Key_Space);
        PollWindow* poll = window->pollWindow();
        QVERIFY(poll);
        QCOMPARE(seen(poll)->role(), QAccessible::Window);
        QCOMPARE(seen(poll)->text(QAccessible::Name), QStringLiteral("Il pubblico..."));
        poll->revealTick();
        QVERIFY(QTest::qWaitForWindowActive(poll));
        QCOMPARE(focused(), poll->Command1);
        QTest::keyClick(poll->windowHandle(), Qt::Key_Return);
        QVERIFY(!window->pollWindow());
        // The window manager gives the focus back to the game window, on the answers.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(focused(), window->banner[0]);
        key(static_cast<Qt::Key>(Qt::Key_A + rightOption()));
        confirmFromTheKeyboard();
        QCOMPARE(window->state().levelIndex, 4);

        // The rest by letters, up to the top prize.
        for (int step = 5; step <= 15; ++step) {
            key(static_cast<Qt::Key>(Qt::Key_A + rightOption()));
            confirmFromTheKeyboard();
            QCOMPARE(window->state().levelIndex, step);
        }
        QCOMPARE(window->state().gameStatus, QStringLiteral("finita"));
        QVERIFY(window->assegno->isActive());
        window->assegnoTick();
        QCOMPARE(highScoreWindows, 1);
        QCOMPARE(prompts.boxes.back().text, QStringLiteral("Desideri giocare ancora?"));
    }

    void theDoorWalksAwayFromTheKeyboard() {
        startFromTheMenu(QStringLiteral("Bruno"));
        key(static_cast<Qt::Key>(Qt::Key_A + rightOption()));
        confirmFromTheKeyboard();
        prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Ok, Prompts::Answer::No};
        QVERIFY(tabTo(window->esci));
        key(Qt::Key_Enter);
        QCOMPARE(prompts.boxes.at(prompts.boxes.size() - 2).text,
                 QStringLiteral("Te ne vai con 50 Euro. Ti dovresti vergognare..."));
        QCOMPARE(highScoreWindows, 1);
        QCOMPARE(window->state().gameStatus, QStringLiteral("finita"));
    }

    // A wrong answer from the last option, then "play again": the new game's first question
    // starts at A, not where the old game's answer left the keyboard.
    void playingAgainFromTheKeyboardStartsAtTheFirstOption() {
        startFromTheMenu(QStringLiteral("Elena"));
        const int wrong = (rightOption() + 1) % 4;
        prompts.answers = {Prompts::Answer::Ok, Prompts::Answer::Yes};
        prompts.inputs = {QStringLiteral("Elena")};
        // The boxes are windows of their own: the board is not the active window meanwhile,
        // and gets the keyboard back only once the window system activates it again.
        QWidget box;
        box.resize(50, 50);
        prompts.onBox = [&box](const ScriptedPrompts::Box& shown) {
            if (shown.kind == ScriptedPrompts::Box::Kind::Input) {
                box.show();
                box.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&box));
            }
        };
        key(static_cast<Qt::Key>(Qt::Key_A + wrong));
        confirmFromTheKeyboard();
        box.hide();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(prompts.boxes.back().text, QStringLiteral("Digita il tuo nome:"));
        QCOMPARE(window->state().gameStatus, QStringLiteral("in gioco"));
        QCOMPARE(window->state().levelIndex, 0);
        QCOMPARE(focused(), window->banner[0]);
        QVERIFY(window->banner[0]->showsFocusRing());
    }

    // The ring is where the keyboard is, and nowhere for the mouse player: a click gives the
    // board's controls no focus.
    void theFocusRingFollowsTheKeyboardOnly() {
        startFromTheMenu(QStringLiteral("Carla"));
        SvgPicture* first = window->banner[0];
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          window->cinquanta->mapTo(window.get(), QPoint(5, 5)));
        QVERIFY(!window->cinquanta->hasFocus()); // the confirmation was answered No
        QVERIFY(!first->showsFocusRing());
        key(Qt::Key_Tab);
        QCOMPARE(focused(), first);
        QVERIFY(first->showsFocusRing());
        const QImage ringed = first->grab().toImage();
        bool gold = false;
        for (int x = 0; x < ringed.width() && !gold; ++x) {
            const QColor pixel = ringed.pixelColor(x, ringed.height() / 2);
            gold = pixel.red() > 200 && pixel.green() > 170 && pixel.blue() < 140;
        }
        QVERIFY(gold);
    }

    void aScreenReaderSeesButtonsTheLadderAndTheNews() {
        // Before a game, the lifelines are there but cannot be pressed.
        QAccessibleInterface* fifty = seen(window->cinquanta);
        QCOMPARE(fifty->role(), QAccessible::Button);
        QCOMPARE(fifty->text(QAccessible::Name), QStringLiteral("Aiuto 50:50"));
        QVERIFY(fifty->state().disabled);
        QCOMPARE(seen(window->esci)->text(QAccessible::Name), QStringLiteral("Ritirati"));

        startFromTheMenu(QStringLiteral("Dario"));
        const QStringList names = {
            QStringLiteral("Risposta A: Alfa"), QStringLiteral("Risposta B: Beta"),
            QStringLiteral("Risposta C: Gamma"), QStringLiteral("Risposta D: Delta")};
        for (std::size_t k = 0; k < 4; ++k) {
            QAccessibleInterface* option = seen(window->banner[k]);
            QCOMPARE(option->role(), QAccessible::Button);
            QCOMPARE(option->text(QAccessible::Name), names[int(k)]);
            QVERIFY(option->actionInterface());
            QVERIFY(option->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
        }
        for (SvgPicture* lifeline :
             {window->cinquanta, window->telefonata, window->pubblico, window->esci}) {
            QCOMPARE(seen(lifeline)->role(), QAccessible::Button);
            QVERIFY(!seen(lifeline)->state().disabled);
        }

        // Each option tells the question it answers.
        for (SvgPicture* option : window->banner) {
            QCOMPARE(seen(option)->text(QAccessible::Description), QStringLiteral("Domanda 1"));
        }

        // The ladder: fifteen steps, top first, with their prizes and the question in play.
        QAccessibleInterface* ladder = seen(window->euro);
        QCOMPARE(ladder->role(), QAccessible::List);
        QCOMPARE(ladder->childCount(), 15);
        QCOMPARE(ladder->child(0)->text(QAccessible::Name),
                 QStringLiteral("Domanda 15: 1.000.000 Euro"));
        QCOMPARE(ladder->child(10)->text(QAccessible::Name),
                 QStringLiteral("Domanda 5: 500 Euro, garantita"));
        QCOMPARE(ladder->child(14)->text(QAccessible::Name),
                 QStringLiteral("Domanda 1: 50 Euro, domanda in corso"));
        QVERIFY(ladder->child(14)->state().selected);
        QCOMPARE(ladder->indexOfChild(ladder->child(14)), 14);
        QCOMPARE(seen(window->lire)->child(0)->text(QAccessible::Name),
                 QStringLiteral("Domanda 15: 1.000.000.000 Lire"));

        // Pressed through its press action, an option asks for the final answer, and the
        // final question, the suspense and the verdict are notifications as they appear.
        seen(rightBanner())->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!window->Picture1->isHidden());
        QCOMPARE(focused(), window->Command2);
        for (QLabel* news :
             {window->definitiva, window->risposta, window->esatta, window->sbagliata}) {
            QCOMPARE(seen(news)->role(), QAccessible::Notification);
        }
        QCOMPARE(seen(window->definitiva)->text(QAccessible::Name),
                 QStringLiteral("E' la tua risposta definitiva? La accendiamo?"));
        QCOMPARE(seen(window->esatta)->text(QAccessible::Name), QStringLiteral("ESATTA!!!"));
        window->Command1->click();
        settle();
        QCOMPARE(window->state().levelIndex, 1);
        QCOMPARE(seen(window->banner[0])->text(QAccessible::Description),
                 QStringLiteral("Domanda 2"));
        QVERIFY(ladder->child(13)->state().selected);
        QVERIFY(!ladder->child(14)->state().selected);

        // The windows the game opens are windows to a reader, each with a name.
        HighScores scores(*store, clock);
        HighWindow high(scores, prompts);
        QCOMPARE(seen(&high)->role(), QAccessible::Window);
        QCOMPARE(seen(&high)->text(QAccessible::Name), QStringLiteral("High Scores"));
        window->help->trigger();
        QWidget* helpWindow = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == u"Form3" && top->isVisible()) {
                helpWindow = top;
            }
        }
        QVERIFY(helpWindow);
        QCOMPARE(seen(helpWindow)->role(), QAccessible::Window);
        QCOMPARE(seen(helpWindow)->text(QAccessible::Name), QStringLiteral("Help:"));
    }
};

QTEST_MAIN(KeyboardPlayTest)
#include "keyboard_play_test.moc"
