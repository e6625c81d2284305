#include "game/core/form1.h"
#include "platform/system/random_source.h"
#include "platform/system/settings_store.h"
#include "platform/ui/fonts.h"
#include "support/doubles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tessaro;

// The administrator has changed the key in brivo.ini: the game is given a key the default list
// was not made under. The default list beside this test (the build's bin folder, where the game
// finds it too) still plays, read under its shipped-key.ini; any other list takes the new key.
class ShippedListGameTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> store;
    ScriptedPrompts prompts;
    RecordingSoundPlayer sound;
    std::unique_ptr<RandomSource> random = makeSeededRandom(3);
    FixedClock clock;

    QString shippedList() const { return QStringLiteral(BRIVO_BIN_DIR "/domande.dom"); }

    // Starts a game on `list` as a player does: "Nuova Partita" and a name.
    std::unique_ptr<Form1> startGameOn(const QString& list) {
        store = std::make_unique<SettingsStore>(folder.filePath(QStringLiteral("settings")));
        store->write(QStringLiteral("Brivo1.0"), QStringLiteral("Brivo"),
                     QStringLiteral("Ultima_lista_aperta"), list);
        auto window =
            std::make_unique<Form1>(GameServices{.prompts = prompts,
                                                 .settings = *store,
                                                 .sound = sound,
                                                 .random = *random,
                                                 .clock = clock,
                                                 .film = std::make_unique<RecordingAnimationArea>(),
                                                 .programFolder = folder.path(),
                                                 .listKey = "UnaChiaveNuova",
                                                 .timerScale = 1000,
                                                 .quit = [] {}});
        window->startUp();
        prompts.inputs.push_back(QStringLiteral("Anna"));
        window->starrt->trigger();
        while (window->waiting()) { // the draw
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return window;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(fonts::loadProgramFonts()); }

    void theDefaultListPlaysAfterTheKeyIsChanged() {
        const auto window = startGameOn(shippedList());
        QCOMPARE(window->state().gameStatus, QStringLiteral("in gioco"));
        QVERIFY(!window->state().questionTexts[0].isEmpty());
        QCOMPARE(window->domanda->text(), window->state().questionTexts[0]);
    }

    void aCopyOfItElsewhereIsReadUnderTheNewKey() {
        const QString copy = folder.filePath(QStringLiteral("domande.dom"));
        QVERIFY(QFile::copy(shippedList(), copy));
        prompts.files = {}; // the player cancels the choice of another list
        const auto window = startGameOn(copy);
        QVERIFY(window->state().gameStatus != QStringLiteral("in gioco"));
    }
};

QTEST_MAIN(ShippedListGameTest)
#include "shipped_list_game_test.moc"
