#include "game/core/game_round.h"
#include "game_lists.h"

#include "game/settings/high_scores.h"

#include "lists/record.h"
#include "lists/working_copy.h"
#include "platform/system/settings_store.h"
#include "support/doubles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <tuple>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

using namespace tessaro;
using gametest::allLevels;
using gametest::listPlain;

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

const QString kNoQuestions =
    QStringLiteral("Senza domande non si gioca! La partita non è cominciata: clicca su \"Nuova "
                   "Partita\" e scegli un'altra lista.");

// Where a player gives a command while the game waits, and what the board shows when every
// wait has run out.
enum class Wait {
    Blink,         // before question 3, after question 2 was answered right
    RightSuspense, // question 3 answered right
    WrongSuspense, // question 3 answered wrong
    VictoryBlink,  // the fifteenth answer right, before the payout starts
    Payout,        // the fifteen seconds before the top prize is paid
    Draw,          // Bruno's new game drawing its questions during Anna's question 3
    PhoneCall,     // a call still typing at Anna's question 3
};
enum class Command { NewGame, LoadList, WalkAway, FiftyFifty, Phone, Poll, Currency, Exit };
enum class Board {
    AnnaAt3,   // Anna's game goes on at question 3
    AnnaAt4,   // ... at question 4
    Idle,      // the game is over
    CarlaAt1,  // Carla's new game at its first question
    BrunoAt1,  // Bruno's new game at its first question
    OtherList, // the other list's first question, in the game that was running
    Closed,    // the program has ended
};

} // namespace

Q_DECLARE_METATYPE(Wait)
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Board)

// What a player sees of one control, read from the round's look, and what pressing it does:
// the board of these tests, in place of the window's widgets.
class Seen {
public:
    Seen() = default;
    Seen(const GameRound& round, Control control, std::function<void()> press = {})
        : m_round(&round), m_control(control), m_press(std::move(press)) {}
    const Seen* operator->() const { return this; }

    bool isHidden() const { return m_round->isHidden(m_control); }
    bool isEnabled() const { return m_round->isEnabled(m_control); }
    QString text() const { return m_round->text(m_control); }
    QColor fillColour() const {
        return m_round->barColour(static_cast<std::size_t>(m_control) -
                                  static_cast<std::size_t>(Control::Shape1));
    }
    // On screen: shown, and on the studio's panel only while the panel is up.
    bool isVisibleTo(const QObject*) const {
        const bool onPanel = m_control >= Control::Label3 && m_control <= Control::sbagliata;
        return !isHidden() && (!onPanel || !m_round->isHidden(Control::Picture1));
    }
    // A picture's or a button's press: the round decides what it does.
    void clicked() const { m_press(); }
    void click() const { m_press(); }
    // A menu command is given only while it is offered; those without a control of their own
    // ("Nuova Partita", "Esci") always are.
    void trigger() const {
        if (m_control == Control::Count || isEnabled()) {
            m_press();
        }
    }

private:
    const GameRound* m_round = nullptr;
    Control m_control = Control::Count;
    std::function<void()> m_press;
};

// The board over a round with no window: each control by the name the game gives it.
class RoundBoard : public QObject {
public:
    explicit RoundBoard(std::unique_ptr<GameRound> played, std::function<void()> quit)
        : round(std::move(played)), Timer2(round->Timer2), Timer3(round->Timer3),
          assegno(round->assegno), crono(round->crono), telefon(round->telefon) {
        GameRound* r = round.get();
        const auto seen = [r](Control control, std::function<void()> press = {}) {
            return Seen(*r, control, std::move(press));
        };
        for (std::size_t k = 0; k < 4; ++k) {
            Shape1.push_back(seen(bar(k)));
            Label1.push_back(seen(letter(k)));
            // A click reaches an option the player can choose.
            posss.push_back(seen(option(k), [r, k] {
                if (r->isEnabled(option(k))) {
                    r->chooseOption(static_cast<int>(k));
                }
            }));
        }
        for (std::size_t k = 0; k < 15; ++k) {
            lucina.push_back(seen(light(k)));
        }
        connect(r, &GameRound::pollOpened, this, [this] { ++m_polls; });
        Picture1 = seen(Control::Picture1);
        Label2 = seen(Control::Label2);
        Label3 = seen(Control::Label3);
        Label4 = seen(Control::Label4);
        ProgressBar1 = seen(Control::ProgressBar1);
        Annulla = seen(Control::Annulla, [r] { r->cancelDraw(); });
        definitiva = seen(Control::definitiva);
        risposta = seen(Control::risposta);
        Command1 = seen(Control::Command1, [r] { r->judgeAnswer(); });
        Command2 = seen(Control::Command2, [r] { r->withdrawAnswer(); });
        esatta = seen(Control::esatta);
        sbagliata = seen(Control::sbagliata);
        domanda = seen(Control::domanda);
        film = seen(Control::film);
        lire = seen(Control::lire);
        nome = seen(Control::nome);
        cronos = seen(Control::cronos);
        telefonf = seen(Control::telefonf);
        cinquanta = seen(Control::cinquanta, [r] { r->useFiftyFifty(); });
        telefonata = seen(Control::telefonata, [r] { r->startPhoneCall(); });
        pubblico = seen(Control::pubblico, [r] { r->askAudience(); });
        esci = seen(Control::esci, [r] { r->walkAway(); });
        starrt = seen(Control::Count, [r] { r->newGameCommand(); });
        loadnewlist = seen(Control::loadnewlist, [r] { r->loadNewListCommand(); });
        liree = seen(Control::liree, [r] { r->chooseLire(); });
        exit = seen(Control::Count, [r, quit = std::move(quit)] {
            r->exitProgram();
            quit();
        });
    }

    GameState& state() { return round->state(); }
    bool waiting() const { return round->waiting(); }
    void showQuestion() { round->showQuestion(); }
    void assegnoTick() { round->assegnoTick(); }
    // Whether the audience's poll was opened.
    const RoundBoard* pollWindow() const { return m_polls > 0 ? this : nullptr; }

    std::unique_ptr<GameRound> round;
    QTimer* Timer2;
    QTimer* Timer3;
    QTimer* assegno;
    QTimer* crono;
    QTimer* telefon;
    std::vector<Seen> Shape1, Label1, posss, lucina;
    Seen Picture1, Label2, Label3, Label4, ProgressBar1, Annulla, definitiva, risposta, Command1,
        Command2, esatta, sbagliata, domanda, film, lire, nome, cronos, telefonf, cinquanta,
        telefonata, pubblico, esci, starrt, loadnewlist, liree, exit;

private:
    int m_polls = 0;
};

// Whole games through the round with no window: the prompts and sound are doubles, the
// timers run as soon as events allow, and the high-score window is recorded instead of shown.
class GameRoundTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<SettingsStore> store;
    ScriptedPrompts prompts;
    RecordingSoundPlayer sound;
    std::unique_ptr<RandomSource> random;
    FixedClock clock;
    // The studio's animation as the round tells it, as the recording animation area writes it.
    struct FilmCalls {
        QStringList calls;
    } filmCalls;
    FilmCalls* film = &filmCalls;
    std::unique_ptr<RoundBoard> window;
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
        auto round = std::make_unique<GameRound>(RoundServices{
            .prompts = prompts,
            .settings = *store,
            .sound = sound,
            .random = *random,
            .clock = clock,
            .programFolder = program(),
            .listKey = kKey,
            .timerScale = 1000000, // every wait runs as soon as events allow
        });
        GameRound* r = round.get();
        QStringList& calls = filmCalls.calls;
        connect(r, &GameRound::filmLoaded, this, [&calls](const QString& path) {
            calls << QStringLiteral("load ") + QFileInfo(path).fileName();
        });
        connect(r, &GameRound::filmPlayed, this, [&calls] { calls << QStringLiteral("play"); });
        connect(r, &GameRound::filmStopped, this, [&calls] { calls << QStringLiteral("stop"); });
        connect(r, &GameRound::filmRewound, this, [&calls] { calls << QStringLiteral("rewind"); });
        connect(r, &GameRound::filmAtFrame, this,
                [&calls](int frame) { calls << QStringLiteral("frame %1").arg(frame); });
        connect(r, &GameRound::scoresRecorded, this, [this](HighScores& scores) {
            highScoreWindows << HighScores::tableText(scores.refresh().general);
        });
        window = std::make_unique<RoundBoard>(std::move(round), [this] { ++quits; });
        window->round->startUp();
        sound.played.clear();
    }

    // Starts a game as a player does: "Nuova Partita" and a name.
    void startGame(const QString& name = QStringLiteral("Anna")) {
        prompts.inputs.push_back(name);
        window->starrt->trigger();
        settle();
    }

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
        window->posss[static_cast<std::size_t>(k)]->click();
        QVERIFY(!window->Picture1->isHidden());
        window->Command1->click();
        settle();
    }

    // A player can click only what is on the board and live.
    void click(const Seen& picture) {
        if (picture.isVisibleTo(window.get()) && picture.isEnabled()) {
            picture.clicked();
        }
    }

    void give(Command command) {
        switch (command) {
        case Command::NewGame:
            startGame(QStringLiteral("Carla"));
            break;
        case Command::LoadList:
            prompts.files = {listPath("altra.dom")};
            window->loadnewlist->trigger();
            break;
        case Command::WalkAway:
            prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Ok};
            click(window->esci);
            break;
        case Command::FiftyFifty:
            prompts.answers = {Prompts::Answer::Yes};
            click(window->cinquanta);
            break;
        case Command::Phone:
            prompts.answers = {Prompts::Answer::Yes};
            prompts.inputs = {QStringLiteral("Zia Pina")};
            click(window->telefonata);
            break;
        case Command::Poll:
            prompts.answers = {Prompts::Answer::Yes};
            click(window->pubblico);
            break;
        case Command::Currency:
            window->liree->trigger();
            break;
        case Command::Exit:
            window->exit->trigger();
            break;
        }
        // What the command did not use is no answer to a later box.
        prompts.answers.clear();
        prompts.inputs.clear();
        prompts.files.clear();
    }

    // Both tables as the settings file on disk holds them: "name score" for each place taken,
    // read from a copy so that nothing the store holds in memory can stand in for the disk.
    QStringList scoresOnDisk(const QString& table) const {
        QTemporaryDir copyFolder;
        const QString copy = copyFolder.filePath(QStringLiteral("copy.ini"));
        QFile::copy(folder->filePath(QStringLiteral("settings/brivo1.0.ini")), copy);
        QSettings ini(copy, QSettings::IniFormat);
        QStringList places;
        for (int rank = 1; rank <= 10; ++rank) {
            const QString key = QStringLiteral("Score/%1/%2").arg(table).arg(rank);
            const double stored = ini.value(key + QStringLiteral("score")).toDouble();
            if (stored != 0) {
                places << ini.value(key + QStringLiteral("name")).toString() + QLatin1Char(' ') +
                              HighScores::numberText(HighScores::decode(stored).value_or(-1));
            }
        }
        return places;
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
        filmCalls.calls.clear();
        writeList("lista.dom", listPlain(allLevels()));
    }
    void cleanup() { window.reset(); }

    void aPlayerClimbsTheWholeLadderToTheTopPrize() {
        makeWindow(listPath("lista.dom"));
        startGame();
        QCOMPARE(prompts.boxes.front().text, GameRound::welcomePrompt());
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
        connect(window->round.get(), &GameRound::progressChanged, this,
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

    // After "No" to another game the board is idle: another list starts a real game, or none.
    void anotherListOnTheIdleBoardStartsAGameOrNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("a name given") << QStringLiteral("Bruno");
        QTest::newRow("the name cancelled") << QString();
    }

    void anotherListOnTheIdleBoardStartsAGameOrNothing() {
        QFETCH(QString, name);
        writeList("altra.dom", listPlain(allLevels(), 1, "quesito"));
        makeWindow(listPath("lista.dom"));
        startGame();
        answer((rightOption() + 1) % 4); // lost; "Desideri giocare ancora?" answered No
        QCOMPARE(window->state().gameStatus, QStringLiteral("finita"));
        prompts.boxes.clear();
        prompts.files = {listPath("altra.dom")};
        prompts.inputs = {name};
        window->loadnewlist->trigger();
        settle();
        QCOMPARE(prompts.boxes.back().text, QStringLiteral("Digita il tuo nome:"));
        QCOMPARE(window->state().lastListPath, listPath("altra.dom"));
        if (name.isEmpty()) {
            QCOMPARE(window->state().gameStatus, QStringLiteral("finita"));
            QVERIFY(window->posss[0]->isHidden() && window->Label1[0]->isHidden());
            QVERIFY(!window->cinquanta->isEnabled() && !window->esci->isEnabled());
            prompts.answers = {Prompts::Answer::Yes};
            window->cinquanta->clicked();
            QVERIFY(!window->cinquanta->isHidden()); // not used up
            return;
        }
        QCOMPARE(window->state().gameStatus, QStringLiteral("in gioco"));
        QCOMPARE(window->domanda->text(), QStringLiteral("Quesito 1.0"));
        QCOMPARE(window->nome->text(), QStringLiteral("Bruno"));
        QVERIFY(window->cinquanta->isEnabled() && !window->domanda->isHidden());
        answer(rightOption());
        QCOMPARE(window->state().levelIndex, 1);
    }

    void aWithdrawnAnswerLetsThePlayerChooseAgain() {
        makeWindow(listPath("lista.dom"));
        startGame();
        sound.played.clear();
        window->posss[2]->click();
        QVERIFY(!window->Shape1[2]->isHidden());
        QCOMPARE(window->Shape1[2]->fillColour(), QColor(255, 255, 0));
        QVERIFY(window->Label3->isHidden());
        // A second click while the question is up changes nothing.
        window->posss[1]->click();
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
        QCOMPARE(prompts.boxes[1].defaultAnswer, Prompts::Answer::No); // Enter keeps playing
        QCOMPARE(messages().value(1), QStringLiteral("Ma non scherzare! Gioca, gioca..."));
        QCOMPARE(window->state().gameStatus, QStringLiteral("in gioco"));

        answer(rightOption());
        prompts.boxes.clear();
        prompts.answers = {Prompts::Answer::No};
        window->esci->clicked(); // No leaves the game as it was
        QCOMPARE(window->state().gameStatus, QStringLiteral("in gioco"));
        QVERIFY(window->crono->isActive());

        // The door is open while the final answer is asked, too.
        window->posss[0]->click();
        QVERIFY(window->Command1->isVisibleTo(window.get()));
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
        give(Command::FiftyFifty);
        QVERIFY(window->cinquanta->isHidden());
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
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << QStringLiteral("assente.dom")
                                 << QStringLiteral("Il file non esiste o non si può leggere.");
        QTest::newRow("empty") << QStringLiteral("vuota.dom")
                               << QStringLiteral("La lista è vuota.");
        QTest::newRow("cut short")
            << QStringLiteral("rotta.dom")
            << QStringLiteral("La lista è danneggiata: un record è incompleto o mal scritto.");
        const QString anotherKey = QStringLiteral("Il file non è una lista di domande: "
                                                  "probabilmente la lista è stata cifrata con "
                                                  "un'altra chiave.");
        QTest::newRow("noise") << QStringLiteral("rumore.dom") << anotherKey;
        QTest::newRow("another key") << QStringLiteral("altrachiave.dom") << anotherKey;
        QTest::newRow("a pipe, not a file") << QStringLiteral("tubo.dom") << QString();
    }

    // The sentence the game has always shown comes first, and the real cause after it, for every
    // unreadable list; one that reads as noise is told as made under another key.
    void aMissingOrEmptyListIsReportedAndAnotherCanBeChosen() {
        QFETCH(QString, broken);
        QFETCH(QString, cause);
        writeList("vuota.dom", "");
        writeList("rotta.dom", listPlain(allLevels()) + "\"unterminated");
        QVERIFY(lists::storePlainBytesAsList(listPlain(allLevels()),
                                             listPath("altrachiave.dom").toStdString(),
                                             "UnaChiaveDiversa")
                    .ok());
        {
            QFile noise(listPath("rumore.dom"));
            QVERIFY(noise.open(QIODevice::WriteOnly));
            for (int k = 0; k < 4096; ++k) {
                noise.putChar(static_cast<char>((k * 7919 + 13) % 251));
            }
        }
        QCOMPARE(::mkfifo(QFile::encodeName(listPath("tubo.dom")).constData(), 0600), 0);
        makeWindow(folder->filePath(broken));
        prompts.files = {listPath("lista.dom")};
        startGame();
        const QString told = messages().value(0);
        const QString opening = QStringLiteral("Si è verificato un errore, l'ultima lista caricata "
                                               "ora non esiste più o è stata spostata. Selezionare "
                                               "un'altra lista.\n\n");
        QVERIFY2(told.startsWith(opening), qPrintable(told));
        QVERIFY2(told.contains(cause), qPrintable(told));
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

    void aListWithoutLevelSevenIsNamedAndTheGameIsDrawnFromTheOneChosenInstead() {
        std::vector<int> levels = allLevels();
        levels.erase(levels.begin() + 6);
        writeList("senza7.dom", listPlain(levels, 3));
        makeWindow(listPath("senza7.dom"));

        startGame(); // cancelled dialog: no game, nothing ends
        QCOMPARE(messages().value(0), QStringLiteral("Non esiste nel database selezionato una "
                                                     "domanda per il livello 7. Provare a aprire "
                                                     "un altro database."));
        QCOMPARE(quits, 0);
        QCOMPARE(messages().value(1), kNoQuestions);
        QVERIFY(!QFile::exists(program() + QStringLiteral("/78978.tmp")));

        prompts.files = {listPath("lista.dom")};
        startGame();
        QCOMPARE(quits, 0);
        QCOMPARE(window->state().gameStatus, QStringLiteral("in gioco"));
        QCOMPARE(window->domanda->text(), QStringLiteral("Domanda 1.0"));
        QVERIFY(window->loadnewlist->isEnabled());
        QCOMPARE(store->read(QStringLiteral("Brivo1.0"), QStringLiteral("Brivo"),
                             QStringLiteral("Ultima_lista_aperta")),
                 listPath("lista.dom"));
    }

    void aGameNeverStartsOnAnEmptyBoard_data() {
        QTest::addColumn<bool>("playing");
        QTest::newRow("from the start-up board") << false;
        QTest::newRow("from a game in progress") << true;
    }

    void aGameNeverStartsOnAnEmptyBoard() {
        QFETCH(bool, playing);
        makeWindow(listPath("lista.dom"));
        if (playing) {
            startGame();
            answer(rightOption());
            window->posss[0]->click(); // the final question is up
            QFile::remove(listPath("lista.dom"));
        } else {
            writeList("lista.dom", "");
        }
        prompts.boxes.clear();
        startGame(QStringLiteral("Bruno")); // the error, then the list dialog, cancelled
        QCOMPARE(prompts.boxes.size(), std::size_t(4));
        QCOMPARE(prompts.boxes[2].kind, ScriptedPrompts::Box::Kind::OpenFile);
        QCOMPARE(prompts.boxes[3].text, kNoQuestions);
        QCOMPARE(prompts.boxes[3].title, QStringLiteral("Brivo"));
        QCOMPARE(prompts.boxes[3].icon, Prompts::Icon::Warning);

        // The idle board: no question, no options, no clock, nothing to click.
        QCOMPARE(window->state().gameStatus,
                 playing ? QStringLiteral("finita") : QStringLiteral("in corso"));
        QCOMPARE(window->domanda->isHidden(), playing);
        QCOMPARE(window->domanda->text(),
                 playing ? QStringLiteral("Domanda 2.0")
                         : QStringLiteral("Clicca su \"Nuova Partita\" per iniziare..."));
        for (std::size_t k = 0; k < 4; ++k) {
            QVERIFY(window->posss[k]->isHidden() ||
                    (!window->posss[k]->isEnabled() && window->posss[k]->text().isEmpty()));
            QVERIFY(window->Label1[k]->isHidden());
            QVERIFY(window->Shape1[k]->isHidden());
        }
        for (const Seen& picture :
             {window->cinquanta, window->telefonata, window->pubblico, window->esci}) {
            QVERIFY(!picture->isEnabled());
        }
        QVERIFY(window->lucina[0]->isHidden());
        QVERIFY(!window->crono->isActive());
        QVERIFY(window->cronos->isHidden() && !window->Label2->isHidden());
        QVERIFY(window->Picture1->isHidden());
        QCOMPARE(film->calls.back(), QStringLiteral("play"));
        QCOMPARE(window->loadnewlist->isEnabled(), playing);
        QVERIFY(highScoreWindows.isEmpty()); // the abandoned game is not scored
        QCOMPARE(window->nome->text(), playing ? QStringLiteral("Anna") : QString());
    }

    void anotherListThatCannotBeDrawnLeavesTheQuestionOnScreenAsItWas() {
        std::vector<int> levels = allLevels();
        levels.erase(levels.begin() + 6);
        // Every right answer elsewhere than in the list being played.
        writeList("senza7.dom", listPlain(levels, 1, "domanda", 1));
        makeWindow(listPath("lista.dom"));
        startGame();
        answer(rightOption());
        const int right = rightOption();
        prompts.files = {listPath("senza7.dom")}; // then the error's dialog is cancelled
        window->loadnewlist->trigger();
        settle();
        QVERIFY(messages().value(0).startsWith(QStringLiteral("Non esiste")));
        QCOMPARE(window->domanda->text(), QStringLiteral("Domanda 2.0"));
        QCOMPARE(rightOption(), right);
        answer(right);
        QCOMPARE(window->state().levelIndex, 2);
        QCOMPARE(window->domanda->text(), QStringLiteral("Domanda 3.0"));
    }

    // The final answer left open went with the panel: no answer stays lit as if chosen.
    void anotherListThatCannotBeDrawnDuringAFinalAnswerLeavesNoAnswerLit() {
        std::vector<int> levels = allLevels();
        levels.erase(levels.begin() + 6);
        writeList("senza7.dom", listPlain(levels));
        makeWindow(listPath("lista.dom"));
        startGame();
        answer(rightOption());
        window->posss[0]->click();
        QVERIFY(window->Command1->isVisibleTo(window.get()));
        prompts.files = {listPath("senza7.dom")}; // then the error's dialog is cancelled
        window->loadnewlist->trigger();
        settle();
        QVERIFY(window->Picture1->isHidden());
        for (const Seen& bar : window->Shape1) {
            QVERIFY(bar->isHidden());
        }
        window->posss[2]->click();
        QCOMPARE(window->state().indice, QStringLiteral("2"));
        for (std::size_t k = 0; k < 4; ++k) {
            QCOMPARE(window->Shape1[k]->isHidden(), k != 2);
        }
    }

    void aCommandDuringAWaitLeavesOneBoardAndRecordsEachResultOnce_data() {
        QTest::addColumn<Wait>("wait");
        QTest::addColumn<Command>("command");
        QTest::addColumn<Board>("board");
        QTest::addColumn<QStringList>("scores"); // both tables, on disk
        QTest::addColumn<QStringList>("boxes");  // the message boxes from the command on

        const QString again = QStringLiteral("Desideri giocare ancora?");
        const QStringList anna2 = {QStringLiteral("Anna 482")};     // 2 right, no clock
        const QStringList annaTop = {QStringLiteral("Anna 23522")}; // 14 right, no clock
        const QStringList lost = {QStringLiteral("Non hai vinto nulla!"), again};
        const QList<std::pair<Command, const char*>> lifelinesAndDoor = {
            {Command::WalkAway, "walk-away"},
            {Command::FiftyFifty, "50:50"},
            {Command::Phone, "phone"},
            {Command::Poll, "audience"}};
        const auto row = [](const char* wait, const char* command) {
            return &QTest::newRow(QStringLiteral("%1, %2")
                                      .arg(QLatin1String(wait), QLatin1String(command))
                                      .toUtf8()
                                      .constData());
        };

        // The blink and the suspense belong to a game still running: a new game or list
        // replaces it, without a score; the door and the lifelines wait for the verdict.
        for (const auto& [wait, name, goesOn, result, shown] :
             {std::tuple{Wait::Blink, "blink", Board::AnnaAt3, QStringList(), QStringList()},
              std::tuple{Wait::RightSuspense, "right suspense", Board::AnnaAt4, QStringList(),
                         QStringList()},
              std::tuple{Wait::WrongSuspense, "wrong suspense", Board::Idle, anna2, lost}}) {
            *row(name, "new game")
                << wait << Command::NewGame << Board::CarlaAt1 << QStringList() << QStringList();
            *row(name, "another list")
                << wait << Command::LoadList << Board::OtherList << QStringList() << QStringList();
            for (const auto& [command, commandName] : lifelinesAndDoor) {
                *row(name, commandName) << wait << command << goesOn << result << shown;
            }
            *row(name, "currency") << wait << Command::Currency << goesOn << result << shown;
            *row(name, "exit") << wait << Command::Exit << Board::Closed << QStringList()
                               << QStringList();
        }
        // From the top prize's verdict on, the prize is owed to Anna: a command that cuts the
        // victory short records it first, once.
        for (const auto& [wait, name] :
             {std::pair{Wait::VictoryBlink, "victory blink"}, std::pair{Wait::Payout, "payout"}}) {
            *row(name, "new game")
                << wait << Command::NewGame << Board::CarlaAt1 << annaTop << QStringList();
            *row(name, "another list")
                << wait << Command::LoadList << Board::Idle << annaTop << QStringList();
            for (const auto& [command, commandName] : lifelinesAndDoor) {
                *row(name, commandName)
                    << wait << command << Board::Idle << annaTop << QStringList{again};
            }
            *row(name, "currency")
                << wait << Command::Currency << Board::Idle << annaTop << QStringList{again};
            *row(name, "exit") << wait << Command::Exit << Board::Closed << annaTop
                               << QStringList();
        }
        // Bruno's draw replaces Anna's game, abandoned without a score; another list waits for
        // the end of the draw, which belongs to Bruno's game.
        *row("draw", "new game") << Wait::Draw << Command::NewGame << Board::CarlaAt1
                                 << QStringList() << QStringList();
        *row("draw", "another list")
            << Wait::Draw << Command::LoadList << Board::BrunoAt1 << QStringList() << QStringList();
        for (const auto& [command, commandName] : lifelinesAndDoor) {
            *row("draw", commandName)
                << Wait::Draw << command << Board::BrunoAt1 << QStringList() << QStringList();
        }
        *row("draw", "currency") << Wait::Draw << Command::Currency << Board::BrunoAt1
                                 << QStringList() << QStringList();
        *row("draw", "exit") << Wait::Draw << Command::Exit << Board::Closed << QStringList()
                             << QStringList();
        // A call is about its own question: it ends with the game and with the question.
        *row("phone call", "new game") << Wait::PhoneCall << Command::NewGame << Board::CarlaAt1
                                       << QStringList() << QStringList();
        *row("phone call", "another list") << Wait::PhoneCall << Command::LoadList
                                           << Board::OtherList << QStringList() << QStringList();
        *row("phone call", "walk-away")
            << Wait::PhoneCall << Command::WalkAway << Board::Idle << anna2
            << QStringList{QStringLiteral("Sei proprio sicuro di volerci lasciare a questo punto?"),
                           QStringLiteral("Te ne vai con 100 Euro. Appena il necessario per "
                                          "tornare a casa in treno..."),
                           again};
        *row("phone call", "exit")
            << Wait::PhoneCall << Command::Exit << Board::Closed << QStringList() << QStringList();
    }

    void aCommandDuringAWaitLeavesOneBoardAndRecordsEachResultOnce() {
        QFETCH(Wait, wait);
        QFETCH(Command, command);
        QFETCH(Board, board);
        QFETCH(QStringList, scores);
        QFETCH(QStringList, boxes);
        writeList("altra.dom", listPlain(allLevels(), 1, "quesito"));
        makeWindow(listPath("lista.dom"));
        window->crono->setInterval(24 * 3600 * 1000); // no clock seconds: the scores are exact
        startGame();

        bool given = false;
        bool loadingShown = false;
        const auto giveOnce = [&] {
            if (!given) {
                given = true;
                loadingShown = !window->Picture1->isHidden() && !window->ProgressBar1->isHidden();
                give(command);
            }
        };
        const auto duringTick = [&](QTimer* timer) {
            connect(timer, &QTimer::timeout, window.get(), giveOnce, Qt::SingleShotConnection);
        };
        const auto reachQuestion = [&](int question) {
            while (window->state().levelIndex < question - 1) {
                answer(rightOption());
            }
        };
        const auto reachTheTop = [&] {
            GameState& state = window->state();
            state.levelIndex = 14; // straight to the last question, lights and all
            window->showQuestion();
            settle();
            QCOMPARE(window->domanda->text(), QStringLiteral("Domanda 15.0"));
        };
        std::size_t firstBox = 0; // the boxes shown from the command on

        switch (wait) {
        case Wait::Blink:
            reachQuestion(2);
            firstBox = prompts.boxes.size();
            duringTick(window->Timer3);
            answer(rightOption());
            break;
        case Wait::RightSuspense:
        case Wait::WrongSuspense:
            reachQuestion(3);
            firstBox = prompts.boxes.size();
            duringTick(window->Timer2);
            answer(wait == Wait::RightSuspense ? rightOption() : (rightOption() + 1) % 4);
            break;
        case Wait::VictoryBlink:
            reachTheTop();
            firstBox = prompts.boxes.size();
            connect(
                window->Timer2, &QTimer::timeout, window.get(), [&] { duringTick(window->Timer3); },
                Qt::SingleShotConnection);
            answer(rightOption());
            break;
        case Wait::Payout:
            reachTheTop();
            answer(rightOption());
            QVERIFY(window->assegno->isActive());
            firstBox = prompts.boxes.size();
            giveOnce();
            break;
        case Wait::Draw:
            reachQuestion(3);
            connect(window->round.get(), &GameRound::progressChanged, window.get(), giveOnce,
                    Qt::SingleShotConnection);
            firstBox = prompts.boxes.size();
            startGame(QStringLiteral("Bruno"));
            QVERIFY(loadingShown);
            break;
        case Wait::PhoneCall:
            reachQuestion(3);
            prompts.answers = {Prompts::Answer::Yes};
            window->telefonata->clicked();
            QVERIFY(window->telefon->isActive());
            firstBox = prompts.boxes.size();
            giveOnce();
            break;
        }
        QVERIFY(given);
        settle();
        // The payout runs out, if nothing stopped it.
        if (window->assegno->isActive()) {
            window->assegnoTick();
        }

        QStringList shown;
        for (std::size_t k = firstBox; k < prompts.boxes.size(); ++k) {
            if (prompts.boxes[k].kind == ScriptedPrompts::Box::Kind::Message) {
                shown << prompts.boxes[k].text;
            }
        }
        QCOMPARE(shown, boxes);
        QCOMPARE(scoresOnDisk(QStringLiteral("Genera")), scores);
        QCOMPARE(scoresOnDisk(QStringLiteral("Oggi")), scores);
        QCOMPARE(highScoreWindows.size(), command == Command::Exit ? 0 : scores.size());
        QVERIFY(!window->pollWindow());
        QVERIFY(!window->Timer2->isActive() && !window->Timer3->isActive());
        QVERIFY(!window->waiting()); // nothing is left to follow a wait of the board replaced
        QVERIFY(!window->assegno->isActive());
        QVERIFY(!QFile::exists(program() + QStringLiteral("/78978.tmp")));
        QCOMPARE(quits, board == Board::Closed ? 1 : 0);
        if (board == Board::Closed) {
            QVERIFY(!window->crono->isActive()); // no game went on after the end
            return;
        }
        QCOMPARE(window->lire->isHidden(), command != Command::Currency);

        // The call is still typing only where nothing ended it.
        const bool calling = wait == Wait::PhoneCall && board == Board::AnnaAt3;
        QCOMPARE(window->telefonf->isHidden(), !calling);
        QCOMPARE(window->film->isHidden(), calling);

        const GameState& state = window->state();
        if (board == Board::Idle) {
            QCOMPARE(state.gameStatus, QStringLiteral("finita"));
            QVERIFY(window->domanda->isHidden());
            QVERIFY(window->posss[0]->isHidden());
            QVERIFY(!window->esci->isEnabled() && !window->cinquanta->isEnabled());
            QVERIFY(!window->crono->isActive());
            QVERIFY(window->Picture1->isHidden());
            return;
        }
        QCOMPARE(state.gameStatus, QStringLiteral("in gioco"));
        QVERIFY(window->loadnewlist->isEnabled());
        QVERIFY(window->Picture1->isHidden());
        QVERIFY(window->esatta->isHidden() && window->sbagliata->isHidden());
        QVERIFY(!window->posss[0]->isHidden() && window->posss[0]->isEnabled());
        QVERIFY(window->crono->isActive());
        QVERIFY(!window->domanda->isHidden());
        const std::map<Board, std::tuple<QString, QString, int>> places = {
            {Board::AnnaAt3, {QStringLiteral("Domanda 3.0"), QStringLiteral("Anna"), 2}},
            {Board::AnnaAt4, {QStringLiteral("Domanda 4.0"), QStringLiteral("Anna"), 3}},
            {Board::CarlaAt1, {QStringLiteral("Domanda 1.0"), QStringLiteral("Carla"), 0}},
            {Board::BrunoAt1, {QStringLiteral("Domanda 1.0"), QStringLiteral("Bruno"), 0}},
            {Board::OtherList, {QStringLiteral("Quesito 1.0"), QStringLiteral("Anna"), 0}}};
        const auto& [question, name, level] = places.at(board);
        QCOMPARE(window->domanda->text(), question);
        QCOMPARE(window->nome->text(), name);
        QCOMPARE(state.levelIndex, level);
        QCOMPARE(state.difficoltaw, QString::number(level));
        if (board != Board::OtherList) { // another list leaves the lights that were lit
            for (int k = 0; k < 15; ++k) {
                QCOMPARE(window->lucina[std::size_t(k)]->isHidden(), k >= level);
            }
        }
        const bool newGame = board == Board::CarlaAt1 || board == Board::BrunoAt1;
        if (newGame) {
            QVERIFY(!window->telefonata->isHidden() && window->telefonata->isEnabled());
        }
    }

    // During a wait the board belongs to the verdict or the draw under way. A new game whose
    // name prompt is cancelled starts nothing and leaves the panel as it was, and an option
    // cannot be chosen, also during the victory, when the panel is down over the animation.
    void nothingChangesTheBoardOfAWaitWithoutReplacingIt_data() {
        QTest::addColumn<Wait>("wait");
        QTest::addColumn<bool>("cancelledNewGame"); // else: a click on an option, then on SI
        for (const auto& [wait, name] :
             {std::pair{Wait::Blink, "blink"}, std::pair{Wait::RightSuspense, "right suspense"},
              std::pair{Wait::WrongSuspense, "wrong suspense"},
              std::pair{Wait::VictoryBlink, "victory blink"}, std::pair{Wait::Draw, "draw"}}) {
            QTest::newRow(QByteArray(name).append(", new game cancelled").constData())
                << wait << true;
            QTest::newRow(QByteArray(name).append(", an option and SI").constData())
                << wait << false;
        }
    }

    void nothingChangesTheBoardOfAWaitWithoutReplacingIt() {
        QFETCH(Wait, wait);
        QFETCH(bool, cancelledNewGame);
        makeWindow(listPath("lista.dom"));
        window->crono->setInterval(24 * 3600 * 1000);
        startGame();
        if (wait == Wait::VictoryBlink) {
            window->state().levelIndex = 14;
            window->showQuestion();
            settle();
        } else {
            answer(rightOption());
            answer(rightOption());
        }
        bool given = false;
        bool panelBefore = false;
        bool panelAfter = false;
        bool confirmationOffered = false;
        const auto giveOnce = [&] {
            if (given) {
                return;
            }
            given = true;
            panelBefore = !window->Picture1->isHidden();
            if (cancelledNewGame) {
                prompts.inputs = {QString()};
                window->starrt->trigger();
            } else {
                window->posss[0]->click();
                confirmationOffered = window->Command1->isVisibleTo(window.get());
                if (confirmationOffered) {
                    window->Command1->click();
                }
            }
            panelAfter = !window->Picture1->isHidden();
        };
        const auto duringTick = [&](QTimer* timer) {
            connect(timer, &QTimer::timeout, window.get(), giveOnce, Qt::SingleShotConnection);
        };
        const int right = rightOption();
        switch (wait) {
        case Wait::Blink:
            duringTick(window->Timer3);
            answer(right);
            break;
        case Wait::RightSuspense:
        case Wait::WrongSuspense:
            duringTick(window->Timer2);
            answer(wait == Wait::RightSuspense ? right : (right + 1) % 4);
            break;
        case Wait::VictoryBlink:
            connect(
                window->Timer2, &QTimer::timeout, window.get(), [&] { duringTick(window->Timer3); },
                Qt::SingleShotConnection);
            answer(right);
            break;
        default: // during the draw, as it reports its progress
            connect(window->round.get(), &GameRound::progressChanged, window.get(), giveOnce,
                    Qt::SingleShotConnection);
            startGame(QStringLiteral("Bruno"));
            break;
        }
        QVERIFY(given);
        QVERIFY(!confirmationOffered);
        // "Nuova Partita" cuts the victory short: the prize is paid before the name is asked.
        const bool paidAtOnce = wait == Wait::VictoryBlink && cancelledNewGame;
        QCOMPARE(panelAfter, panelBefore && !paidAtOnce);
        if (wait == Wait::VictoryBlink && !paidAtOnce) {
            QVERIFY(window->assegno->isActive());
            QVERIFY(window->Picture1->isHidden()); // the victory shows through
            window->assegnoTick();
        }
        QCOMPARE(scoresOnDisk(QStringLiteral("Genera")),
                 wait == Wait::WrongSuspense  ? QStringList{QStringLiteral("Anna 482")}
                 : wait == Wait::VictoryBlink ? QStringList{QStringLiteral("Anna 23522")}
                                              : QStringList());
        const QMap<Wait, QString> question = {{Wait::Blink, QStringLiteral("Domanda 4.0")},
                                              {Wait::RightSuspense, QStringLiteral("Domanda 4.0")},
                                              {Wait::Draw, QStringLiteral("Domanda 1.0")}};
        if (question.contains(wait)) {
            QCOMPARE(window->state().gameStatus, QStringLiteral("in gioco"));
            QCOMPARE(window->domanda->text(), question[wait]);
            QVERIFY(window->Picture1->isHidden());
        } else {
            QCOMPARE(window->state().gameStatus, QStringLiteral("finita"));
        }
    }

    // The panel shows the loading display while questions are drawn, never a confirmation
    // left from the question the draw replaces.
    // Annulla on the loading panel stops the draw: a new game does not start, and says nothing
    // of it; another list leaves the question on screen as a failed draw does.
    void annullaStopsTheDraw_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("playing"); // a game was under way
        QTest::newRow("the first game") << Command::NewGame << false;
        QTest::newRow("a new game over a game") << Command::NewGame << true;
        QTest::newRow("another list") << Command::LoadList << true;
    }

    void annullaStopsTheDraw() {
        QFETCH(Command, command);
        QFETCH(bool, playing);
        writeList("altra.dom", listPlain(allLevels(), 1, "quesito"));
        makeWindow(listPath("lista.dom"));
        if (playing) {
            startGame();
            answer(rightOption());
        }
        prompts.boxes.clear();
        bool shown = false;
        connect(
            window->round.get(), &GameRound::progressChanged, window.get(),
            [&] {
                shown = window->Annulla->isVisibleTo(window.get());
                window->Annulla->click();
            },
            Qt::SingleShotConnection);
        give(command);
        settle();
        QVERIFY(shown);
        QVERIFY(window->Annulla->isHidden());
        QVERIFY(window->Picture1->isHidden());
        QVERIFY(messages().isEmpty()); // the player stopped it: nothing to explain
        if (command == Command::LoadList) {
            QCOMPARE(window->domanda->text(), QStringLiteral("Domanda 2.0"));
            QCOMPARE(window->state().gameStatus, QStringLiteral("in gioco"));
            answer(rightOption());
            QCOMPARE(window->state().levelIndex, 2);
            return;
        }
        QVERIFY(window->state().gameStatus != u"in gioco");
        QVERIFY(window->posss[0]->isHidden() || !window->posss[0]->isEnabled()); // no answer
        QVERIFY(!window->cinquanta->isEnabled());
        startGame(QStringLiteral("Bruno")); // and the next draw runs to its end
        QCOMPARE(window->domanda->text(), QStringLiteral("Domanda 1.0"));
    }

    void theLoadingPanelOffersNoFinalAnswer_data() {
        QTest::addColumn<Command>("command");
        QTest::newRow("new game") << Command::NewGame;
        QTest::newRow("another list") << Command::LoadList;
    }

    void theLoadingPanelOffersNoFinalAnswer() {
        QFETCH(Command, command);
        writeList("altra.dom", listPlain(allLevels(), 1, "quesito"));
        makeWindow(listPath("lista.dom"));
        startGame();
        answer(rightOption());
        window->posss[0]->click();
        QVERIFY(window->Command1->isVisibleTo(window.get()));
        bool offered = true;
        // Looked at while the draw reports its progress.
        const auto duringTheDraw = [&](auto look) {
            connect(window->round.get(), &GameRound::progressChanged, window.get(), look,
                    Qt::SingleShotConnection);
        };
        duringTheDraw([&] {
            QVERIFY(!window->ProgressBar1->isHidden());
            QVERIFY(!window->Label3->isHidden() && !window->Label4->isHidden());
            offered = window->Command1->isVisibleTo(window.get()) ||
                      window->Command2->isVisibleTo(window.get()) ||
                      window->definitiva->isVisibleTo(window.get());
            // Given anyway, SI and NO neither judge (the draw holds the random source) nor
            // take the loading panel away.
            window->Command1->clicked();
            window->Command2->clicked();
            QVERIFY(!window->Timer2->isActive());
            QVERIFY(!window->Picture1->isHidden() && !window->ProgressBar1->isHidden());
        });
        give(command);
        settle();
        QVERIFY(!offered);
        QCOMPARE(window->state().levelIndex, 0);
        QVERIFY(highScoreWindows.isEmpty());
        // The next load shows no SI or NO either.
        duringTheDraw([&] { offered = window->Command1->isVisibleTo(window.get()); });
        startGame(QStringLiteral("Bruno"));
        QVERIFY(!offered);
    }

    // The question on screen during the draw of another list is about to go: a lifeline used on
    // it would be lost with it.
    void theLifelinesWaitForTheDrawOfAnotherList() {
        writeList("altra.dom", listPlain(allLevels(), 1, "quesito"));
        makeWindow(listPath("lista.dom"));
        startGame();
        answer(rightOption());
        const auto boxes = prompts.boxes.size();
        connect(
            window->round.get(), &GameRound::progressChanged, window.get(),
            [&] {
                for (const Seen& lifeline :
                     {window->cinquanta, window->telefonata, window->pubblico}) {
                    prompts.answers = {Prompts::Answer::Yes};
                    prompts.inputs = {QStringLiteral("Zia Pina")};
                    lifeline->clicked();
                }
            },
            Qt::SingleShotConnection);
        prompts.files = {listPath("altra.dom")};
        window->loadnewlist->trigger();
        settle();
        QCOMPARE(window->domanda->text(), QStringLiteral("Quesito 1.0"));
        QCOMPARE(prompts.boxes.size(), boxes + 1); // the list dialog alone
        for (const Seen& lifeline : {window->cinquanta, window->telefonata, window->pubblico}) {
            QVERIFY(lifeline->isVisibleTo(window.get()) && lifeline->isEnabled());
        }
        QVERIFY(!window->pollWindow());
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
        for (const Seen& option : window->posss) {
            QVERIFY(option->isEnabled());
        }
        // Asked with the final answer up, a lifeline helps all the same.
        window->posss[static_cast<std::size_t>(rightOption())]->click();
        QVERIFY(!window->Command1->isHidden());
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
        window->Command2->click();
        // A removed option cannot be chosen; after a right answer all four are back.
        const int removed = !window->posss[std::size_t((right + 1) % 4)]->isEnabled()
                                ? (right + 1) % 4
                                : (right + 2) % 4;
        window->posss[std::size_t(removed)]->click();
        QVERIFY(window->Picture1->isHidden());
        answer(rightOption());
        for (const Seen& option : window->posss) {
            QVERIFY(option->isEnabled());
        }
        QVERIFY(window->cinquanta->isHidden()); // used for the rest of the game
        startGame(QStringLiteral("Anna"));
        QVERIFY(!window->cinquanta->isHidden() && window->cinquanta->isEnabled());
    }

    void lifelinesDoNothingDuringThePayoutAfterTheTopPrize() {
        makeWindow(listPath("lista.dom"));
        startGame();
        for (int step = 1; step <= 15; ++step) {
            answer(rightOption());
        }
        QVERIFY(window->assegno->isActive());
        const auto boxes = prompts.boxes.size();
        for (const Seen& lifeline :
             {window->cinquanta, window->telefonata, window->pubblico, window->esci}) {
            lifeline->clicked();
        }
        QCOMPARE(prompts.boxes.size(), boxes);
        QVERIFY(!window->pollWindow());
    }

    // Every answer to it would be wrong and no lifeline could help: the level counts as empty.
    void aQuestionThatNamesNoRightOptionIsNeverAsked() {
        std::string plain = listPlain(allLevels());
        plain.replace(plain.find(",2,1\r\n"), 6, ",9,1\r\n"); // level 1's right option
        writeList("nove.dom", plain);
        makeWindow(listPath("nove.dom"));
        startGame();
        QCOMPARE(messages().value(0), QStringLiteral("Non esiste nel database selezionato una "
                                                     "domanda per il livello 1. Provare a aprire "
                                                     "un altro database."));
        QVERIFY(window->state().gameStatus != u"in gioco");
        QVERIFY(!window->cinquanta->isEnabled());
    }

    // A box is a loop of its own: the wait behind it runs out while the player types a name or
    // looks for a list. The top prize won meanwhile is Anna's, recorded once, and Carla's game
    // is one that can be played.
    void theTopPrizeWonBehindTheBoxOfACommandIsPaidToItsWinner_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("question");
        QTest::newRow("new game") << Command::NewGame << QStringLiteral("Domanda 1.0");
        QTest::newRow("another list") << Command::LoadList << QStringLiteral("Quesito 1.0");
    }

    void theTopPrizeWonBehindTheBoxOfACommandIsPaidToItsWinner() {
        QFETCH(Command, command);
        QFETCH(QString, question);
        writeList("altra.dom", listPlain(allLevels(), 1, "quesito"));
        makeWindow(listPath("lista.dom"));
        window->crono->setInterval(24 * 3600 * 1000); // no clock seconds: the scores are exact
        startGame();
        for (int step = 1; step <= 14; ++step) {
            answer(rightOption());
        }
        window->posss[static_cast<std::size_t>(rightOption())]->click();
        window->Command1->click(); // the suspense of the fifteenth answer
        bool lingered = false;
        prompts.onBox = [&](const ScriptedPrompts::Box& box) {
            if (box.kind != ScriptedPrompts::Box::Kind::Message && !lingered) {
                lingered = true;
                while (!window->assegno->isActive()) { // the verdict goes on behind the box
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                }
            }
        };
        prompts.inputs = {QStringLiteral("Carla")};
        prompts.files = {listPath("altra.dom")};
        if (command == Command::NewGame) {
            window->starrt->trigger();
        } else {
            window->loadnewlist->trigger();
        }
        prompts.onBox = {};
        settle();

        const QStringList won = scoresOnDisk(QStringLiteral("Genera"));
        QCOMPARE(won.size(), 1);
        QVERIFY(won[0].startsWith(QStringLiteral("Anna ")));
        QCOMPARE(window->nome->text(), QStringLiteral("Carla"));
        QCOMPARE(window->domanda->text(), question);
        answer(rightOption());
        QCOMPARE(window->state().levelIndex, 1);
        QCOMPARE(scoresOnDisk(QStringLiteral("Genera")), won);
    }

    void loadingAnotherListAtTheFirstQuestionAsksTheNameAgain() {
        makeWindow(listPath("lista.dom"));
        startGame();
        writeList("altra.dom", listPlain(allLevels(), 2));
        prompts.files = {listPath("altra.dom")};
        prompts.inputs = {QStringLiteral("Carla")};
        window->loadnewlist->trigger();
        settle();
        const auto& prompt = prompts.boxes.back();
        QCOMPARE(prompt.text, QStringLiteral("Digita il tuo nome:"));
        QCOMPARE(prompt.defaultText, QStringLiteral("Anna"));
        QCOMPARE(window->nome->text(), QStringLiteral("...Carla..."));
        QVERIFY(window->domanda->text().startsWith(QStringLiteral("Domanda 1.")));

        answer(rightOption());
        const auto boxes = prompts.boxes.size();
        prompts.files = {listPath("lista.dom")};
        window->loadnewlist->trigger(); // at a later question nothing is asked
        settle();
        QCOMPARE(prompts.boxes.size(), boxes + 1);
        QCOMPARE(window->state().levelIndex, 0);
        QVERIFY(!window->lucina[0]->isHidden()); // lights already lit stay lit
    }

    // The board turns off what the round would refuse: the list menu during a draw, the door,
    // the lifelines and the options on the idle board. Given to the round all the same, such a
    // command is refused there too.
    void whatTheBoardTurnsOffTheRoundRefusesToo() {
        writeList("altra.dom", listPlain(allLevels(), 1, "quesito"));
        makeWindow(listPath("lista.dom"));
        // Before the first game SI and NO judge no answer, so no result is ever recorded.
        window->Command1->clicked();
        window->Command2->clicked();
        QVERIFY(!window->Timer2->isActive() && window->Picture1->isHidden());
        startGame();
        answer(rightOption());
        QVERIFY(window->loadnewlist->isEnabled());
        bool offered = true;
        std::size_t boxes = 0;
        connect(
            window->round.get(), &GameRound::progressChanged, window.get(),
            [&] {
                offered = window->loadnewlist->isEnabled();
                boxes = prompts.boxes.size();
                prompts.files = {listPath("altra.dom")};
                window->loadnewlist->clicked();
                QCOMPARE(prompts.boxes.size(), boxes); // no list dialog
            },
            Qt::SingleShotConnection);
        startGame(QStringLiteral("Bruno"));
        QVERIFY(!offered);
        QCOMPARE(window->domanda->text(), QStringLiteral("Domanda 1.0"));
        QCOMPARE(window->nome->text(), QStringLiteral("Bruno"));

        // SI and NO are off but for the final answer: given at a question, or again during the
        // suspense they started, they judge nothing, and the answer is judged once.
        boxes = prompts.boxes.size();
        sound.played.clear();
        for (const Seen& command : {window->Command1, window->Command2}) {
            QVERIFY(command.isHidden());
            command.clicked();
            QVERIFY(!window->waiting() && window->Picture1->isHidden());
        }
        QVERIFY(sound.played.isEmpty());
        window->posss[static_cast<std::size_t>(rightOption())]->click();
        window->Command1->click();
        QVERIFY(window->Timer2->isActive());
        const QStringList suspense = sound.played;
        window->Command1->clicked();
        window->Command2->clicked();
        QVERIFY(!window->Picture1->isHidden() && !window->risposta->isHidden());
        QCOMPARE(sound.played, suspense);
        settle();
        QCOMPARE(window->state().levelIndex, 1);
        QCOMPARE(window->domanda->text(), QStringLiteral("Domanda 2.0"));
        QCOMPARE(prompts.boxes.size(), boxes);

        prompts.answers = {Prompts::Answer::Ok, Prompts::Answer::No}; // lost, and no new game
        answer((rightOption() + 1) % 4);
        QCOMPARE(window->state().gameStatus, QStringLiteral("finita"));
        boxes = prompts.boxes.size();
        sound.played.clear();
        for (const Seen& command : {window->esci, window->cinquanta, window->telefonata,
                                    window->pubblico, window->Command1, window->Command2}) {
            QVERIFY(!command.isEnabled() || command.isHidden());
            prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Yes};
            prompts.inputs = {QStringLiteral("Zia Pina")};
            command.clicked();
        }
        window->round->chooseOption(0);
        QCOMPARE(prompts.boxes.size(), boxes);
        QVERIFY(sound.played.isEmpty());
        QVERIFY(window->Picture1->isHidden() && !window->cinquanta->isHidden());
        QVERIFY(!window->waiting() && !window->pollWindow());
    }

    // Once the program is ending no command reaches the board, whatever it showed: nothing is
    // asked, played, chosen, judged or started, and the final answer stays as it was asked.
    void noCommandActsOnceTheProgramIsEnding() {
        makeWindow(listPath("lista.dom"));
        startGame();
        answer(rightOption());
        window->posss[1]->click(); // "E' la tua risposta definitiva?"
        window->exit->trigger();
        QCOMPARE(quits, 1);
        QCOMPARE(window->round->phase(), RoundPhase::Closing);
        const std::size_t boxes = prompts.boxes.size();
        sound.played.clear();
        for (const Seen& command : {window->starrt, window->loadnewlist, window->posss[2],
                                    window->Command1, window->Command2, window->esci,
                                    window->cinquanta, window->telefonata, window->pubblico}) {
            prompts.inputs = {QStringLiteral("Carla")};
            prompts.files = {listPath("lista.dom")};
            prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Yes};
            command.clicked(); // given straight to the round, menus and pictures alike
            QCOMPARE(prompts.boxes.size(), boxes);
        }
        QVERIFY(sound.played.isEmpty());
        QCOMPARE(window->state().indice, QStringLiteral("1"));
        QCOMPARE(window->state().levelIndex, 1);
        QVERIFY(!window->Command1->isHidden() && !window->Picture1->isHidden());
        QVERIFY(window->risposta->isHidden() && !window->cinquanta->isHidden());
        for (QTimer* timer :
             {window->Timer2, window->Timer3, window->assegno, window->crono, window->telefon}) {
            QVERIFY(!timer->isActive());
        }
        QVERIFY(!window->waiting() && !window->pollWindow());
        QCOMPARE(quits, 1);
    }
};

QTEST_MAIN(GameRoundTest)
#include "game_round_test.moc"
