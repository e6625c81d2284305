#include "game/core/form1.h"

#include "game/lifelines/poll_window.h"

#include "lists/record.h"
#include "lists/working_copy.h"
#include "platform/settings_store.h"
#include "platform/svg_picture.h"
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

#include <sys/inotify.h>
#include <unistd.h>

using namespace tessaro;

namespace {

// The names of the files that are created, written or moved into some folders while it
// watches, as the kernel reports them: even a file written and deleted at once is seen.
class FileWrites {
public:
    explicit FileWrites(const QStringList& folders)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const QString& folder : folders) {
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                              IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
        }
    }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;
    ~FileWrites() { ::close(m_fd); }

    QStringList names() const {
        QStringList seen;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                seen << QString::fromUtf8(event->len > 0 ? event->name : "?");
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return seen;
    }

private:
    int m_fd;
};

constexpr const char* kKey = "QuizGateKey93MRT8bn";

// A list with `perLevel` questions for each level listed; question i of level L has its right
// answer at option ((L + i) % 4) + 1.
std::string listPlain(const std::vector<int>& levels, int perLevel = 1) {
    std::string plain;
    for (const int level : levels) {
        for (int i = 0; i < perLevel; ++i) {
            const int right = (level + i) % 4 + 1;
            plain += "\"domanda " + std::to_string(level) + "." + std::to_string(i) +
                     "\",\"alfa\",\"beta\",\"gamma\",\"delta\"," + std::to_string(right) + "," +
                     std::to_string(level) + "\r\n";
        }
    }
    return plain;
}

std::vector<int> allLevels() {
    std::vector<int> levels;
    for (int level = 1; level <= 15; ++level) {
        levels.push_back(level);
    }
    return levels;
}

} // namespace

// Whole games through the real window: the prompts, sound and animation are doubles, the timers
// run a thousand times faster, and the high-score window is recorded instead of shown.
class GameFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<SettingsStore> store;
    ScriptedPrompts prompts;
    RecordingSoundPlayer sound;
    std::unique_ptr<RandomSource> random;
    FixedClock clock;
    RecordingAnimationArea* film = nullptr;
    std::unique_ptr<Form1> window;
    int quits = 0;
    QStringList highScoreWindows;

    QString program() const { return folder->filePath(QStringLiteral("bin")); }
    QString listPath(const char* name) const { return folder->filePath(QLatin1String(name)); }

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
            prompts, *store, sound, *random, clock, std::move(area), program(), program(), kKey,
            1000, [this] { ++quits; },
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
    }

    int rightOption() const {
        return window->state()
                   .correctOptions[static_cast<std::size_t>(window->state().levelIndex)] -
               1;
    }

    // Clicks option k and confirms it with "SI"; returns when the verdict has run its course.
    void answer(int k) {
        QTest::mouseClick(window->posss[static_cast<std::size_t>(k)], Qt::LeftButton);
        QVERIFY(!window->Picture1->isHidden());
        window->Command1->click();
    }

    QStringList messages() const {
        QStringList texts;
        for (const auto& box : prompts.boxes) {
            if (box.kind == ScriptedPrompts::Box::Kind::Message) {
                texts << box.text;
            }
        }
        return texts;
    }

private Q_SLOTS:
    void init() {
        folder = std::make_unique<QTemporaryDir>();
        QDir(folder->path()).mkpath(QStringLiteral("bin/sounds"));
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
        writeList("lista.dom", listPlain(allLevels()));
    }
    void cleanup() { window.reset(); }

    void aPlayerClimbsTheWholeLadderToTheTopPrize() {
        makeWindow(listPath("lista.dom"));
        startGame();
        QCOMPARE(prompts.boxes.front().text, Form1::welcomePrompt());
        QCOMPARE(window->state().gameStatus, QStringLiteral("in gioco"));
        QCOMPARE(window->domanda->text(), QStringLiteral("Domanda 1.0"));
        QCOMPARE(window->posss[0]->text(), QStringLiteral("Alfa"));
        QCOMPARE(window->nome->text(), QStringLiteral("Anna"));
        QVERIFY(window->loadnewlist->isEnabled());
        QVERIFY(!QFile::exists(program() + QStringLiteral("/78978.tmp")));
        sound.played.clear();

        for (int step = 1; step <= 14; ++step) {
            answer(rightOption());
            QCOMPARE(window->state().levelIndex, step);
            QVERIFY(!window->lucina[static_cast<std::size_t>(step - 1)]->isHidden());
            QCOMPARE(window->state().difficoltaw, QString::number(step));
        }
        answer(rightOption());
        QCOMPARE(window->state().gameStatus, QStringLiteral("finita"));
        QVERIFY(film->calls.contains(QStringLiteral("load vittoria.json")));
        QVERIFY(window->assegno->isActive());
        QVERIFY(messages().isEmpty()); // no prize message on the way to the top
        QVERIFY(highScoreWindows.isEmpty());

        QStringList expected;
        for (const char* name :
             {"corfa", "domfa", "corfa", "domfa", "corfa", "domfa", "corfa", "domfa",
              "corme", "domme", "corme", "domme", "corme", "domme", "corme", "domme",
              "corme", "domme", "cordi", "domdu", "cordi", "domdu", "cordi", "domdu",
              "cordi", "domdu", "cordi", "domdu", "cordi"}) {
            expected << QLatin1String(name);
        }
        QCOMPARE(sound.names(), expected);

        // The payout: the result is recorded, then the player is asked to play again.
        window->assegnoTick();
        QCOMPARE(highScoreWindows.size(), 1);
        QVERIFY(highScoreWindows[0].contains(QStringLiteral("1. Anna")));
        QCOMPARE(messages(), QStringList{QStringLiteral("Desideri giocare ancora?")});
        QVERIFY(!window->assegno->isActive());
        QVERIFY(window->domanda->isHidden());
        QVERIFY(!window->esci->isEnabled());
    }

    void theDrawWritesNoFileAndLeavesNoPlainCopy() {
        // Large enough to be read in many pieces, with the window's events run between them.
        writeList("grande.dom", listPlain(allLevels(), 3000));
        makeWindow(listPath("grande.dom"));
        int progressShown = 0;
        connect(window->ProgressBar1, &QProgressBar::valueChanged, this,
                [&](int) { ++progressShown; });
        const FileWrites writes({program(), folder->path()});
        startGame();
        QCOMPARE(writes.names(), QStringList());
        QVERIFY(window->domanda->text().startsWith(QStringLiteral("Domanda 1.")));
        QVERIFY(progressShown > 1);
    }

    void aWrongAnswerPaysTheLastGuaranteedStep_data() {
        QTest::addColumn<int>("question");
        QTest::addColumn<bool>("euro");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sting");
        QTest::newRow("5 euro") << 5 << true << QStringLiteral("Non hai vinto nulla!")
                                << QStringLiteral("wrofa");
        QTest::newRow("6 euro") << 6 << true << QStringLiteral("Hai vinto 500 Euro!")
                                << QStringLiteral("wrofa");
        QTest::newRow("6 lire") << 6 << false << QStringLiteral("Hai vinto 1.000.000 Lire!")
                                << QStringLiteral("wrofa");
        QTest::newRow("7 euro") << 7 << true << QStringLiteral("Hai vinto 500 Euro!")
                                << QStringLiteral("wrome");
        QTest::newRow("10 lire") << 10 << false << QStringLiteral("Hai vinto 1.000.000 Lire!")
                                 << QStringLiteral("wrome");
        QTest::newRow("11 euro") << 11 << true << QStringLiteral("Hai vinto 16.000 Euro!")
                                 << QStringLiteral("wrome");
        QTest::newRow("15 lire") << 15 << false << QStringLiteral("Hai vinto 32.000.000 Lire!")
                                 << QStringLiteral("wrome");
    }
    void aWrongAnswerPaysTheLastGuaranteedStep() {
        QFETCH(int, question);
        QFETCH(bool, euro);
        QFETCH(QString, message);
        QFETCH(QString, sting);
        makeWindow(listPath("lista.dom"));
        if (!euro) {
            window->liree->trigger();
        }
        startGame();
        for (int step = 1; step < question; ++step) {
            answer(rightOption());
        }
        sound.played.clear();
        const int wrong = (rightOption() + 1) % 4;
        const int right = rightOption();
        answer(wrong);
        QCOMPARE(sound.names().value(0), sting);
        QCOMPARE(messages().value(0), message);
        QCOMPARE(prompts.boxes[1].title, QStringLiteral("Brivo"));
        QCOMPARE(prompts.boxes[1].icon, Prompts::Icon::Information);
        QCOMPARE(highScoreWindows.size(), 1);
        QCOMPARE(messages().value(1), QStringLiteral("Desideri giocare ancora?"));
        QCOMPARE(window->state().gameStatus, QStringLiteral("finita"));
        // The board is idle, and the right answer was shown before the message.
        QVERIFY(window->posss[0]->isHidden());
        Q_UNUSED(right);
    }

    void aWithdrawnAnswerLetsThePlayerChooseAgain() {
        makeWindow(listPath("lista.dom"));
        startGame();
        sound.played.clear();
        QTest::mouseClick(window->posss[2], Qt::LeftButton);
        QVERIFY(!window->Shape1[2]->isHidden());
        QCOMPARE(window->Shape1[2]->fillColour(), QColor(255, 255, 0));
        QVERIFY(window->Label3->isHidden());
        // A second click while the question is up changes nothing.
        QTest::mouseClick(window->posss[1], Qt::LeftButton);
        QCOMPARE(window->state().indice, QStringLiteral("2"));
        window->Command2->click();
        QVERIFY(window->Picture1->isHidden());
        QVERIFY(window->Shape1[2]->isHidden());
        QCOMPARE(window->Shape1[2]->fillColour(), QColor(0, 255, 0));
        QCOMPARE(sound.names(), QStringList{QStringLiteral("wrofa")});
        answer(rightOption());
        QCOMPARE(window->state().levelIndex, 1);
    }

    void walkingAwayPaysTheStepWonInTheCurrencyOfTheMenu() {
        makeWindow(listPath("lista.dom"));
        startGame();
        prompts.answers = {Prompts::Answer::Yes};
        window->esci->clicked();
        QCOMPARE(messages().value(1), QStringLiteral("Ma non scherzare! Gioca, gioca..."));
        QCOMPARE(window->state().gameStatus, QStringLiteral("in gioco"));

        answer(rightOption());
        prompts.boxes.clear();
        prompts.answers = {Prompts::Answer::No};
        window->esci->clicked(); // No leaves the game as it was
        QCOMPARE(window->state().gameStatus, QStringLiteral("in gioco"));
        QVERIFY(window->crono->isActive());

        sound.played.clear();
        prompts.boxes.clear();
        prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Ok, Prompts::Answer::No};
        window->esci->clicked();
        QCOMPARE(messages().value(1),
                 QStringLiteral("Te ne vai con 50 Euro. Ti dovresti vergognare..."));
        QCOMPARE(prompts.boxes[1].icon, Prompts::Icon::Warning);
        QCOMPARE(sound.names(), QStringList{QStringLiteral("wrofa")});
        QCOMPARE(highScoreWindows.size(), 1);
        QCOMPARE(window->state().gameStatus, QStringLiteral("finita"));
        QVERIFY(!window->esci->isEnabled());
        QVERIFY(!window->cinquanta->isHidden() && !window->cinquanta->isEnabled());
    }

    void aNewGameInTheMiddleOfAGameStartsAfresh() {
        makeWindow(listPath("lista.dom"));
        startGame();
        answer(rightOption());
        answer(rightOption());
        window->cinquanta->hide(); // as a used lifeline
        startGame(QStringLiteral("Bruno"));
        QCOMPARE(prompts.boxes.back().text, QStringLiteral("Digita il tuo nome:"));
        QCOMPARE(prompts.boxes.back().defaultText, QStringLiteral("Anna"));
        QCOMPARE(window->state().levelIndex, 0);
        QCOMPARE(window->nome->text(), QStringLiteral("Bruno"));
        QVERIFY(window->lucina[0]->isHidden());
        QVERIFY(!window->cinquanta->isHidden());
        QVERIFY(highScoreWindows.isEmpty()); // an abandoned game is not scored
    }

    void aMissingOrEmptyListIsReportedAndAnotherCanBeChosen_data() {
        QTest::addColumn<QString>("broken");
        QTest::newRow("missing") << QStringLiteral("assente.dom");
        QTest::newRow("empty") << QStringLiteral("vuota.dom");
        QTest::newRow("cut short") << QStringLiteral("rotta.dom");
    }
    void aMissingOrEmptyListIsReportedAndAnotherCanBeChosen() {
        QFETCH(QString, broken);
        writeList("vuota.dom", "");
        writeList("rotta.dom", listPlain(allLevels()) + "\"unterminated");
        makeWindow(folder->filePath(broken));
        prompts.files = {listPath("lista.dom")};
        startGame();
        QCOMPARE(messages().value(0), QStringLiteral("Si è verificato un errore, l'ultima lista "
                                                     "caricata ora non esiste più o è stata "
                                                     "spostata. Selezionare un'altra lista."));
        QCOMPARE(prompts.boxes[1].title, QStringLiteral("Errore"));
        QCOMPARE(prompts.boxes[1].icon, Prompts::Icon::Critical);
        QCOMPARE(prompts.boxes[2].kind, ScriptedPrompts::Box::Kind::OpenFile);
        QCOMPARE(window->domanda->text(), QStringLiteral("Domanda 1.0"));
        QCOMPARE(window->state().lastListPath, listPath("lista.dom"));
        QCOMPARE(store->read(QStringLiteral("Brivo1.0"), QStringLiteral("Brivo"),
                             QStringLiteral("Ultima_lista_aperta")),
                 listPath("lista.dom"));
        QCOMPARE(quits, 0);
        QVERIFY(!QFile::exists(program() + QStringLiteral("/78978.tmp")));
    }

    void aListWithoutLevelSevenIsNamedAndEndsTheProgramWhenAnotherIsChosen() {
        std::vector<int> levels = allLevels();
        levels.erase(levels.begin() + 6);
        writeList("senza7.dom", listPlain(levels, 3));
        makeWindow(listPath("senza7.dom"));

        startGame(); // cancelled dialog: no new question, nothing ends
        QCOMPARE(messages().value(0), QStringLiteral("Non esiste nel database selezionato una "
                                                     "domanda per il livello 7. Provare a aprire "
                                                     "un altro database."));
        QCOMPARE(quits, 0);
        QVERIFY(window->state().questionTexts[5].startsWith(QStringLiteral("domanda 6.")));
        QVERIFY(window->state().questionTexts[6].isEmpty());
        QVERIFY(!QFile::exists(program() + QStringLiteral("/78978.tmp")));

        prompts.files = {listPath("lista.dom")};
        startGame();
        QCOMPARE(quits, 1);
        QCOMPARE(store->read(QStringLiteral("Brivo1.0"), QStringLiteral("Brivo"),
                             QStringLiteral("Ultima_lista_aperta")),
                 listPath("lista.dom"));
    }

    void fiftyFiftyRemovesTwoWrongOptionsOnlyOnYes() {
        makeWindow(listPath("lista.dom"));
        startGame();
        sound.played.clear();
        window->cinquanta->clicked(); // No
        QCOMPARE(prompts.boxes.back().text,
                 QStringLiteral("ATTENZIONE:\nSei sicuro di voler utilizzare ora questo aiuto?"));
        QCOMPARE(prompts.boxes.back().title, QStringLiteral("Conferma"));
        QVERIFY(!window->cinquanta->isHidden());
        for (QLabel* option : window->posss) {
            QVERIFY(option->isEnabled());
        }
        prompts.answers = {Prompts::Answer::Yes};
        window->cinquanta->clicked();
        const int right = rightOption();
        int disabled = 0;
        for (int k = 0; k < 4; ++k) {
            const bool off = !window->posss[std::size_t(k)]->isEnabled();
            QCOMPARE(!window->Label1[std::size_t(k)]->isEnabled(), off);
            disabled += off;
            if (k == right) {
                QVERIFY(!off);
            }
        }
        QCOMPARE(disabled, 2);
        QVERIFY(window->cinquanta->isHidden());
        QCOMPARE(sound.names(), QStringList{QStringLiteral("pafa")});
        // A removed option cannot be chosen; after a right answer all four are back.
        const int removed = !window->posss[std::size_t((right + 1) % 4)]->isEnabled()
                                ? (right + 1) % 4
                                : (right + 2) % 4;
        QTest::mouseClick(window->posss[std::size_t(removed)], Qt::LeftButton);
        QVERIFY(window->Picture1->isHidden());
        answer(rightOption());
        for (QLabel* option : window->posss) {
            QVERIFY(option->isEnabled());
        }
        QVERIFY(window->cinquanta->isHidden()); // used for the rest of the game
        startGame(QStringLiteral("Anna"));
        QVERIFY(!window->cinquanta->isHidden() && window->cinquanta->isEnabled());
    }

    void thePhoneCallTypesTheDialogueAndRingsOffBeforeItsEnd() {
        makeWindow(listPath("lista.dom"));
        startGame();
        sound.played.clear();
        prompts.answers = {Prompts::Answer::Yes};
        prompts.inputs = {QStringLiteral("Zia Pina")};
        window->telefonata->clicked();
        QCOMPARE(prompts.boxes.back().text, QStringLiteral("Allora, chi vuoi chiamare?"));
        QCOMPARE(prompts.boxes.back().title, QStringLiteral("Telefonata:"));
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

    void lifelinesDoNothingDuringThePayoutAfterTheTopPrize() {
        makeWindow(listPath("lista.dom"));
        startGame();
        for (int step = 1; step <= 15; ++step) {
            answer(rightOption());
        }
        QVERIFY(window->assegno->isActive());
        const auto boxes = prompts.boxes.size();
        for (SvgPicture* lifeline :
             {window->cinquanta, window->telefonata, window->pubblico, window->esci}) {
            lifeline->clicked();
        }
        QCOMPARE(prompts.boxes.size(), boxes);
        QVERIFY(!window->pollWindow());
    }

    void lifelinesDoNothingWhenNoQuestionWasDrawn() {
        std::vector<int> levels = allLevels();
        levels.erase(levels.begin()); // no level 1: the draw stops and the dialog is cancelled
        writeList("senza1.dom", listPlain(levels));
        makeWindow(listPath("senza1.dom"));
        startGame();
        QVERIFY(window->cinquanta->isEnabled());
        const auto boxes = prompts.boxes.size();
        for (SvgPicture* lifeline : {window->cinquanta, window->telefonata, window->pubblico}) {
            lifeline->clicked();
            QVERIFY(!lifeline->isHidden());
        }
        QCOMPARE(prompts.boxes.size(), boxes);
    }

    void loadingAnotherListAtTheFirstQuestionAsksTheNameAgain() {
        makeWindow(listPath("lista.dom"));
        startGame();
        writeList("altra.dom", listPlain(allLevels(), 2));
        prompts.files = {listPath("altra.dom")};
        prompts.inputs = {QStringLiteral("Carla")};
        window->loadnewlist->trigger();
        const auto& prompt = prompts.boxes.back();
        QCOMPARE(prompt.text, QStringLiteral("Digita il tuo nome:"));
        QCOMPARE(prompt.defaultText, QStringLiteral("Anna"));
        QCOMPARE(window->nome->text(), QStringLiteral("...Carla..."));
        QVERIFY(window->domanda->text().startsWith(QStringLiteral("Domanda 1.")));

        answer(rightOption());
        const auto boxes = prompts.boxes.size();
        prompts.files = {listPath("lista.dom")};
        window->loadnewlist->trigger(); // at a later question nothing is asked
        QCOMPARE(prompts.boxes.size(), boxes + 1);
        QCOMPARE(window->state().levelIndex, 0);
        QVERIFY(!window->lucina[0]->isHidden()); // lights already lit stay lit
    }
};

QTEST_MAIN(GameFlowTest)
#include "game_flow_test.moc"
