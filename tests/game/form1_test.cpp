/*
 * Builds a real Form1 around scripted and recording doubles, then checks what it shows, stores and
 * plays. Qt Test calls init() before each test, which renews the folder, the settings store, the
 * prompts and the sound recorder. A test first seeds the store or the prompts, then calls
 * makeWindow() and, where start-up matters, startUp(), since the settings are read there. It then
 * triggers menu actions or calls slots and compares the widgets, state() and the doubles. The
 * timer tests call the tick handlers by hand, so they count ticks and do not wait for real time.
 */
#include "game/core/form1.h"

#include "platform/media/svg_picture.h"
#include "platform/system/settings_store.h"
#include "platform/ui/fonts.h"
#include "support/doubles.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tessaro;

// A settings store that also remembers the order of its writes.
class RecordingSettingsStore final : public SettingsStore {
public:
    using SettingsStore::SettingsStore;
    // Notes the write and then passes it on, so a test can check both the order of the keys and
    // what a later read returns. The note holds "key=value" without application or section.
    void write(const QString& application, const QString& section, const QString& key,
               const QString& value) override {
        writes << key + QLatin1Char('=') + value;
        SettingsStore::write(application, section, key, value);
    }
    QStringList writes;
};

// A real game window with doubles for its collaborators, in a program folder of its own whose
// sounds exist, and a settings store in a temporary folder.
namespace {

// Fixes the parts of a bar's look that the blink test does not vary: enabled, not checked, no
// text. Passing {} as the colour gives an invalid QColor, used for controls where colour plays no
// part.
GameRound::Look barLook(bool shown, const QColor& colour) {
    return {.shown = shown, .enabled = true, .checked = false, .text = {}, .colour = colour};
}

} // namespace

class GameWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    // The window works on this very object, so it must outlive the window. The tests keep their
    // window in a local variable, which is gone before init() replaces the store.
    std::unique_ptr<RecordingSettingsStore> store;
    ScriptedPrompts prompts;
    RecordingSoundPlayer sound;
    ListRandom random{{0.5}};
    FixedClock clock;
    // Not owned: makeWindow() gives the area to the window, so this pointer holds only while that
    // window lives.
    RecordingAnimationArea* film = nullptr;
    int quits = 0;

    QString program() const { return folder->filePath(QStringLiteral("bin")); }
    // A file that cannot be opened reads as empty text, so a test for "nothing written" passes
    // whether the file is absent or has no content.
    QString iniText() const {
        QFile ini(folder->filePath(QStringLiteral("settings/brivo1.0.ini")));
        return ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
    }
    // Goes through the recording store, so a seeded value also lands in store->writes. A test that
    // compares the whole list of writes must not seed with it.
    void storeSetting(const QString& key, const QString& value) {
        store->write(QStringLiteral("Brivo1.0"), QStringLiteral("Brivo"), key, value);
    }
    // The default "<absent>" tells a key that was not written from one stored with an empty value.
    QString storedSetting(const QString& key) const {
        return store->read(QStringLiteral("Brivo1.0"), QStringLiteral("Brivo"), key,
                           QStringLiteral("<absent>"));
    }

    std::unique_ptr<Form1> makeWindow() {
        auto area = std::make_unique<RecordingAnimationArea>();
        // Taken before the area is moved into the services, after which `area` is null.
        film = area.get();
        return std::make_unique<Form1>(GameServices{.prompts = prompts,
                                                    .settings = *store,
                                                    .sound = sound,
                                                    .random = random,
                                                    .clock = clock,
                                                    .film = std::move(area),
                                                    .programFolder = program(),
                                                    .listKey = "QuizGateKey93MRT8bn",
                                                    .quit = [this] { ++quits; }});
    }

private Q_SLOTS:
    // The windows are measured in the fonts the game itself loads.
    void initTestCase() { QVERIFY(fonts::loadProgramFonts()); }
    // The doubles are members of one test object that serves all the tests, so scripted answers
    // and recordings would otherwise leak from one test into the next. The clock and the random
    // source are not renewed here; a test that depends on the time sets it itself.
    void init() {
        folder = std::make_unique<QTemporaryDir>();
        QDir(folder->path()).mkpath(QStringLiteral("bin/sounds"));
        for (const char* name : {"sigl", "domfa", "wrofa"}) {
            // Opening for writing creates an empty file. That is enough, because the sound player
            // is a double and the window only has to find the file.
            QFile mp3(program() + QStringLiteral("/sounds/%1.mp3").arg(QLatin1String(name)));
            QVERIFY(mp3.open(QIODevice::WriteOnly));
        }
        store =
            std::make_unique<RecordingSettingsStore>(folder->filePath(QStringLiteral("settings")));
        prompts = ScriptedPrompts();
        sound = RecordingSoundPlayer();
        quits = 0;
    }

    void theFirstRunAsksForAListAndSavesTheFourKeysInOrder() {
        // The scripted reply to the open-file dialog that startUp() shows when no list is stored.
        prompts.files = {QStringLiteral("/liste/mia.dom")};
        auto window = makeWindow();
        window->startUp();

        // The count comes first because the next line takes element 0.
        QCOMPARE(prompts.boxes.size(), std::size_t(1));
        const auto& dialog = prompts.boxes[0];
        QCOMPARE(dialog.kind, ScriptedPrompts::Box::Kind::OpenFile);
        QCOMPARE(dialog.title, QStringLiteral("Carica le domande:"));
        QCOMPARE(dialog.defaultText, QStringLiteral("Lista Domande (*.dom)"));
        QCOMPARE(dialog.folder, program());

        const QString studio = program() + QStringLiteral("/studio.json");
        QCOMPARE(store->writes,
                 (QStringList{QStringLiteral("Ultima_lista_aperta=/liste/mia.dom"),
                              QStringLiteral("Valuta=euro"), QStringLiteral("Sound=no"),
                              QStringLiteral("Skin=") + studio}));
        // Written as "Skin" and read as "skin": looking up a key does not depend on its case.
        QCOMPARE(storedSetting(QStringLiteral("skin")), studio);

        const GameState& state = window->state();
        QCOMPARE(state.gameStatus, QStringLiteral("in corso"));
        QCOMPARE(state.startupComplete, 1);
        QCOMPARE(film->calls,
                 (QStringList{QStringLiteral("load pravena.json"), QStringLiteral("play")}));
        QVERIFY(sound.played.isEmpty()); // sound is off unless the store says "si"
        // The window is not shown in this test, so isVisible() would be false for every child.
        // isVisibleTo() asks whether the picture would appear if the window did.
        QVERIFY(window->euro->isVisibleTo(window.get()));
        QVERIFY(window->euroo->isChecked());
        QVERIFY(window->disattivo->isChecked());
    }

    void aLaterRunShowsNoDialogAndPlaysTheThemeWhenSoundIsOn() {
        storeSetting(QStringLiteral("Ultima_lista_aperta"), QStringLiteral("/liste/mia.dom"));
        storeSetting(QStringLiteral("Sound"), QStringLiteral("si"));
        storeSetting(QStringLiteral("Skin"), QStringLiteral("/elsewhere/other.swf"));
        auto window = makeWindow();
        window->startUp();
        QVERIFY(prompts.boxes.empty());
        // The theme needs both the stored "si" and the file sounds/sigl.mp3 that init() created.
        QCOMPARE(sound.names(), QStringList{QStringLiteral("sigl")});
        QCOMPARE(window->state().skinAnimationPath, program() + QStringLiteral("/studio.json"));
        QVERIFY(window->attiva->isChecked());
        // The stored skin is ignored, and the next save overwrites it.
        window->chooseEuro();
        QCOMPARE(storedSetting(QStringLiteral("Skin")), program() + QStringLiteral("/studio.json"));
    }

    void aCancelledFirstRunWritesNothingAndStaysSilent() {
        // No file is scripted, so the dialog comes back as cancelled. Start-up ends there: the
        // status stays empty, startupComplete stays 0, and neither film nor sound is touched.
        auto window = makeWindow();
        window->startUp();
        QCOMPARE(prompts.boxes.size(), std::size_t(1));
        QVERIFY(iniText().isEmpty());
        QCOMPARE(window->state().gameStatus, QString());
        QCOMPARE(window->state().startupComplete, 0);
        QVERIFY(film->calls.isEmpty());
        QVERIFY(sound.played.isEmpty());
    }

    void storedCurrencyChoosesTheLadder_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("euroShown");
        // A null string stands for "no key stored"; the test checks isNull() and then skips the
        // write.
        QTest::newRow("absent") << QString() << true;
        QTest::newRow("euro") << QStringLiteral("euro") << true;
        QTest::newRow("lire") << QStringLiteral("lire") << false;
        QTest::newRow("capital Euro counts as lire") << QStringLiteral("Euro") << false;
    }
    void storedCurrencyChoosesTheLadder() {
        QFETCH(QString, stored);
        QFETCH(bool, euroShown);
        storeSetting(QStringLiteral("Ultima_lista_aperta"), QStringLiteral("/l.dom"));
        if (!stored.isNull()) {
            storeSetting(QStringLiteral("Valuta"), stored);
        }
        auto window = makeWindow();
        window->startUp();
        // isHidden() reads the widget's own flag and so works in a window that is not on screen.
        // Exactly one of the two ladders may be showing, and the menu ticks must agree with it.
        QCOMPARE(!window->euro->isHidden(), euroShown);
        QCOMPARE(!window->lire->isHidden(), !euroShown);
        QCOMPARE(window->euroo->isChecked(), euroShown);
        QCOMPARE(window->liree->isChecked(), !euroShown);
        // Any save writes an odd stored value back as it was.
        window->soundOff();
        // The "Euro" row shows the lire ladder, yet soundOff() must leave "Euro" in the store and
        // not "lire". Only the absent row gains a new value, "euro".
        QCOMPARE(storedSetting(QStringLiteral("Valuta")),
                 stored.isNull() ? QStringLiteral("euro") : stored);
    }

    void switchingCurrencySwapsThePictureAndSaves() {
        storeSetting(QStringLiteral("Ultima_lista_aperta"), QStringLiteral("/l.dom"));
        auto window = makeWindow();
        window->startUp();
        // trigger() acts as a click on the menu item, so the connection from the action to the
        // window is tested too.
        window->liree->trigger();
        QVERIFY(window->euro->isHidden());
        QVERIFY(!window->lire->isHidden());
        QVERIFY(window->liree->isChecked() && !window->euroo->isChecked());
        QCOMPARE(storedSetting(QStringLiteral("Valuta")), QStringLiteral("lire"));
        window->euroo->trigger();
        QVERIFY(!window->euro->isHidden() && window->lire->isHidden());
        QCOMPARE(storedSetting(QStringLiteral("Valuta")), QStringLiteral("euro"));
    }

    void soundCapitalSiChecksAttivoButStaysSilent() {
        storeSetting(QStringLiteral("Ultima_lista_aperta"), QStringLiteral("/l.dom"));
        // The menu tick and the theme read the value differently: "SI" is enough to tick attiva,
        // but only the exact "si" plays the theme.
        storeSetting(QStringLiteral("Sound"), QStringLiteral("SI"));
        auto window = makeWindow();
        window->startUp();
        QVERIFY(window->attiva->isChecked());
        QVERIFY(!window->disattivo->isChecked());
        QVERIFY(sound.played.isEmpty());
    }

    void soundOffStopsPlaybackAndSoundOnStartsNothing() {
        storeSetting(QStringLiteral("Ultima_lista_aperta"), QStringLiteral("/l.dom"));
        storeSetting(QStringLiteral("Sound"), QStringLiteral("si"));
        auto window = makeWindow();
        window->startUp();
        // The one sound is the theme from startUp(). The count must still be 1 after sound is
        // switched off and on again, which shows that switching on does not restart it.
        QCOMPARE(sound.played.size(), 1);
        window->disattivo->trigger();
        QCOMPARE(sound.stops, 1);
        QCOMPARE(storedSetting(QStringLiteral("Sound")), QStringLiteral("no"));
        window->attiva->trigger();
        QCOMPARE(sound.played.size(), 1);
        QCOMPARE(storedSetting(QStringLiteral("Sound")), QStringLiteral("si"));
        // A missing file plays nothing and says nothing.
        window->playSound(window->soundPath(QStringLiteral("nonexistent")));
        QCOMPARE(sound.played.size(), 1);
        QVERIFY(prompts.boxes.empty());
    }

    void theWindowLooksAsDesigned() {
        auto window = makeWindow();
        // startUp() is not called here, so these are the values the constructor alone gives the
        // window.
        QCOMPARE(window->windowTitle(), QStringLiteral("\"Brivo - Vuoi essere tessaro?\" 4.1"));
        QCOMPARE(window->centralWidget()->size(), QSize(664, 457));
        window->adjustSize();
        QCOMPARE(window->minimumSize(), window->maximumSize()); // a fixed border
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(window->posss[1]->geometry(), QRect(296, 384, 160, 17));
        QCOMPARE(window->lucina[14]->geometry(), QRect(521, 122, 16, 9));
        QCOMPARE(window->domanda->text(),
                 QStringLiteral("Clicca su \"Nuova Partita\" per iniziare..."));
        QVERIFY(window->Picture1->isHidden());
        QVERIFY(!window->cinquanta->isEnabled() && !window->esci->isEnabled());
        QVERIFY(!window->loadnewlist->isEnabled());
        // A QMenu is a popup that is hidden until opened; whether its title appears in the menu
        // bar depends on its menuAction().
        QVERIFY(!window->soot->menuAction()->isVisible());
        QVERIFY(!window->soot->menuAction()->isEnabled());
        QCOMPARE(window->file->title(), QStringLiteral("&Brivo"));
        QCOMPARE(window->exit->text(), QStringLiteral("E&sci"));
        // Pictures that act as buttons have names a screen reader can say; labels say their text.
        QCOMPARE(window->telefonata->accessibleName(), QStringLiteral("Aiuto telefonata a casa"));
        window->posss[0]->setText(QStringLiteral("Roma"));
        QAccessibleInterface* option = QAccessible::queryAccessibleInterface(window->posss[0]);
        QVERIFY(option);
        QCOMPARE(option->text(QAccessible::Name), QStringLiteral("Roma"));
        // The bars lie behind the option texts, the panel over the studio area.
        const QObjectList children = window->Frame1->children();
        // Among sibling widgets, a later place in children() means nearer the top, so the smaller
        // index is the one that lies behind.
        QVERIFY(children.indexOf(window->Shape1[0]) < children.indexOf(window->posss[0]));
        QVERIFY(children.indexOf(window->film) < children.indexOf(window->Picture1));
    }

    // Labels, pictures and bars are drawn on their container; panels, buttons, the progress bar
    // and the studio area are windows of their own and lie above all of them, in every
    // container of the board, whatever the order they were made in.
    void labelsAndPicturesLieBeneathEveryWindowedControl() {
        auto window = makeWindow();
        // True for the kinds that must lie at the bottom. qobject_cast also accepts subclasses, so
        // a class derived from QLabel counts as a label.
        const auto windowless = [](QObject* child) {
            return qobject_cast<QLabel*>(child) || qobject_cast<SvgPicture*>(child) ||
                   qobject_cast<FilledShape*>(child);
        };
        for (QWidget* container :
             std::initializer_list<QWidget*>{window->Frame1, window->Picture1}) {
            bool windowedSeen = false;
            for (QObject* child : container->children()) { // bottom of the stack first
                // Timers, layouts and other plain objects are children too but have no place in
                // the stack.
                if (!child->isWidgetType()) {
                    continue;
                }
                // Once a windowed control has been seen, no windowless one may follow. Label,
                // shape, button passes; label, button, label fails at the last one and names it.
                // The flag is updated after the check, so a control is compared only with those
                // beneath it.
                QVERIFY2(!(windowedSeen && windowless(child)), qPrintable(child->objectName()));
                windowedSeen = windowedSeen || !windowless(child);
            }
        }
    }

    void theSuspenseLastsItsLimitPlusTwoTicks_data() {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("ticks");
        QTest::newRow("0") << QStringLiteral("0") << 2;
        QTest::newRow("3") << QStringLiteral("3") << 5;
        QTest::newRow("7") << QStringLiteral("7") << 9;
    }
    void theSuspenseLastsItsLimitPlusTwoTicks() {
        QFETCH(QString, limit);
        QFETCH(int, ticks);
        auto window = makeWindow();
        GameState& state = window->state();
        // Sets up by hand what a wait starts from: the counter `attendi` at "0", `passa` not yet
        // "si", and the limit in `casuale`. With the limit "3" the wait must end on the fifth
        // tick.
        state.attendi = QStringLiteral("0");
        state.passa = QStringLiteral("no");
        state.casuale = limit;
        // Started only so that the last check proves the tick handler stopped it. The event loop
        // does not turn in this test, so the timer adds no ticks of its own to the count.
        window->Timer2->start();
        int count = 0;
        // The bound of 100 turns a wait that does not end into a failed comparison instead of a
        // hang.
        while (state.passa != u"si" && count < 100) {
            window->timer2Tick();
            ++count;
        }
        QCOMPARE(count, ticks);
        QVERIFY(!window->Timer2->isActive());
    }

    void theBlinkLastsFiftyTicksAndFlipsTheRightBar() {
        auto window = makeWindow();
        GameState& state = window->state();
        // The level has already moved on to 3, so the question just judged is number 2 in the
        // arrays. Its correct option is counted from 1: the value 2 means B, which is bar 1.
        state.levelIndex = 3;
        state.correctOptions[2] = 2; // the question just judged had option B right
        // The chosen bar after a right answer, told to the round as the window tells its look.
        GameRound& round = window->round();
        // The looks go through the round because it keeps them and the window paints from it.
        // `esatta` shown marks the right answer; it is hidden again below for the wrong one.
        round.setLook(bar(1), barLook(true, Qt::green));
        round.setLook(bar(0), barLook(false, Qt::yellow));
        round.setLook(Control::esatta, barLook(true, {}));
        state.attendi = QStringLiteral("0");
        state.passa = QStringLiteral("no");
        // The blink takes 50 ticks even with a limit of 10 here, so unlike the suspense its length
        // does not follow `casuale`.
        state.casuale = QStringLiteral("10");
        int count = 0;
        while (state.passa != u"si" && count < 100) {
            window->timer3Tick();
            ++count;
        }
        QCOMPARE(count, 50);
        QVERIFY(window->Shape1[1]->isHidden());
        QVERIFY(window->Shape1[0]->isHidden());
        // Bar 0 was given yellow above and must end green, although it stays hidden.
        QCOMPARE(window->Shape1[0]->fillColour(), QColor(0, 255, 0));

        // After a wrong answer the right bar starts hidden and ends shown, in its own colour.
        round.setLook(Control::esatta, barLook(false, {}));
        round.setLook(bar(0), barLook(false, Qt::red));
        // The first blink left `passa` at "si"; without this reset the loop below would not run at
        // all.
        state.attendi = QStringLiteral("0");
        state.passa = QStringLiteral("no");
        while (state.passa != u"si") {
            window->timer3Tick();
        }
        QVERIFY(!window->Shape1[1]->isHidden());
        // Bar 0 was set to red before this blink and must keep it, where the blink after a right
        // answer turned it green.
        QCOMPARE(round.barColour(0), QColor(Qt::red));
    }

    void theClockShowsTheWallClockTimeSinceTheStartAndCountsTicksAcrossGames() {
        auto window = makeWindow();
        window->state().gameStartTime = QTime(12, 0, 0);
        // 75 seconds after the start must read 00:01:15 after a single tick, so the text comes
        // from the clock and not from counting ticks.
        clock.time = QTime(12, 1, 15);
        window->cronoTick();
        QCOMPARE(window->cronos->text(), QStringLiteral("00:01:15"));
        // Adds 119 ticks to the first one; the tick after the new start time makes 121.
        for (int k = 1; k < 120; ++k) {
            window->cronoTick();
        }
        window->state().gameStartTime = QTime(13, 0, 0); // a new game does not reset the count
        window->cronoTick();
        QCOMPARE(window->state().cronoTicks, 121LL);
    }

    void thePlayAreaSitsWhereTheArtworkExpectsIt() {
        auto window = makeWindow();
        window->layoutFrame();
        // pos() is measured in the parent's coordinates, not on the screen.
        QCOMPARE(window->Frame1->pos(), QPoint(5, 0));
    }

    void exitEndsAWaitAtOnce() {
        auto window = makeWindow();
        GameState& state = window->state();
        // An index of 1 is the second question, the first that is preceded by a blink, so
        // showQuestion() starts a wait and does not show the text at once.
        state.levelIndex = 1;
        state.questionTexts[1] = QStringLiteral("la seconda");
        window->showQuestion(); // the blink before the second question
        // Makes sure a wait is really under way; otherwise the checks after the exit would prove
        // nothing.
        QVERIFY(window->waiting() && window->Timer3->isActive());
        window->exit->trigger();
        // The quit callback only counts, so the program goes on and the window can still be
        // examined after the exit.
        QCOMPARE(quits, 1);
        QVERIFY(!window->waiting());
        QVERIFY(!window->Timer3->isActive());
        for (int tick = 0; tick < 100 && state.passa != u"si"; ++tick) {
            window->timer3Tick(); // ticks already queued lead nowhere
        }
        // The text is stored as "la seconda" and would appear with a capital, so this is the form
        // to look for if the abandoned wait had still led to the question.
        QVERIFY(window->domanda->text() != u"La seconda");
    }
};

QTEST_MAIN(GameWindowTest)
#include "form1_test.moc"
