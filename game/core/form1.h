#pragma once

#include "game/core/board_layout.h"
#include "game/core/question_draw.h"
#include "game/core/round_phase.h"
#include "game/lifelines/poll_window.h"
#include "game/settings/help_window.h"
#include "game/settings/info_window.h"
#include "platform/ui/single_window.h"

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <functional>
#include <memory>

class AnimationArea;
class Clock;
namespace tessaro {
class DrawTask;
}
class Prompts;
class QAction;
class QDialog;
class QMenu;
class QPushButton;
class QTimer;
class RandomSource;
class SettingsStore;
class SoundPlayer;

namespace tessaro {

// What the game window works with, handed in so that tests can give it doubles.
struct GameServices {
    Prompts& prompts;
    SettingsStore& settings;
    SoundPlayer& sound;
    RandomSource& random;
    const Clock& clock;
    std::unique_ptr<AnimationArea> film{};
    QString programFolder{}; // media files and pictures lie here
    std::string listKey{};   // Windows-1252 bytes of ListCipherKey
    // Divides every timer interval; tests only, so a whole game runs in about a second.
    int timerScale = 1;
    // Ends the program; the default quits the application's event loop.
    std::function<void()> quit{};
    // Shows a modal window and returns when it is closed; the default runs its own loop.
    std::function<void(QDialog&)> showModal{};
};

// The state of the game window. Texts are compared as text, as the game always has; the hidden
// labels of the window are the QString fields whose text is their value.
struct GameState {
    int levelIndex = 0; // questions answered right; the index of the question on screen
    std::array<QString, 15> questionTexts;
    std::array<std::array<QString, 15>, 4> optionTexts; // [option][levelIndex]
    std::array<int, 15> correctOptions{};
    QString playerName;
    bool firstNamePrompt = true;
    QString gameStatus; // "in corso", "in gioco", "finita"; empty when start-up was cut short
    QString lastListPath;
    QString currencySetting;
    QString soundSetting;
    QString skinAnimationPath;
    int startupComplete = 0;
    QTime gameStartTime;
    long long cronoTicks = 0;
    QString callText;  // the phone call's whole dialogue
    int callShown = 0; // how much of it is on screen

    // Hidden labels.
    QString attendi = QStringLiteral("0");
    QString casuale = QStringLiteral("0");
    QString passa = QStringLiteral("no");
    QString indice;
    QString difficoltaw = QStringLiteral("difficoltaw");
    QString giusta = QStringLiteral("giusta");
    QString giallo = QStringLiteral("giallo");
};

// The game window. Every control of the board is a real child widget named as the game names
// it, made from the board's placement table (board_layout.h) and kept in `BoardControls`.
class Form1 : public QMainWindow, public BoardControls {
    Q_OBJECT
public:
    explicit Form1(GameServices services, QWidget* parent = nullptr);
    ~Form1() override;

    static QString windowCaption();

    // Runs once before the window is first shown.
    void startUp();
    // After startUp: starts making, aside, the pictures the window will show first.
    void drawPicturesAhead();

    GameState& state() { return m_state; }
    const GameState& state() const { return m_state; }

    // Tick handlers of the window's timers, public so tests can drive them.
    void timer2Tick();
    void timer3Tick();
    void cronoTick();

    // True while the suspense, a blink or a draw runs, with what comes after it to happen.
    bool waiting() const { return static_cast<bool>(m_afterWait) || m_drawing; }

    void playSound(const QString& path);
    QString soundPath(const QString& name) const;

    // Settings and option commands.
    void applySettingsAtStart();
    void saveSettings();
    void chooseLire();
    void chooseEuro();
    void soundOn();
    void soundOff();
    void exitProgram();
    void showHelp();
    void showInfo();

    // A game: the menu commands, the draw, the questions, the answer and the endings.
    void newGameCommand();
    void startNewGame();
    void clearGameQuestions();
    void loadNewListCommand();
    // A question after the first comes when the blink of the answer before it ends; `then`
    // runs once it is on the board.
    void showQuestion(std::function<void()> then = {});
    void chooseOption(int k);
    void withdrawAnswer();
    void judgeAnswer();
    void walkAway();
    void assegnoTick();
    void endGame();
    void recordResult();
    void showHighScores();

    // Where the round stands, as the command table reads it.
    RoundPhase phase() const;

    // The lifelines.
    void useFiftyFifty();
    void startPhoneCall();
    void telefonTick();
    void askAudience();
    PollWindow* pollWindow() const { return m_poll.window(); }

    static QString welcomePrompt();

    // The play area's place for the window's current size.
    void layoutFrame();

    // Colours of the hidden colour sources.
    static QColor yellow();
    QColor esattaColour() const;
    QColor sbagliataColour() const;

    QString openListDialog(const QString& initialFolder = {});

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBoard();
    void buildMenus();
    void buildTimers();
    QTimer* makeTimer(const QString& name, int intervalMs);
    QString askName();
    void followBar(std::size_t k);
    void setNome(const QString& text);
    void startSuspense();
    void startBlink();
    // The wait handshake without a nested event loop: the suspense and blink timers count
    // `attendi` and set `passa` as the game always has, and the tick that ends a wait runs what
    // comes after it. A new board drops the continuation of the old one.
    void afterWait(std::function<void()> next);
    void waitEnded();
    void presentQuestion();
    // The verdict's continuations: the next question, the top prize, a wrong answer.
    void rightAnswer(int step);
    void topPrize();
    void wrongAnswer(int failed);
    // After a wait: false when the program is ending or another game has started meanwhile,
    // and the waiting handler then stops instead of acting on a board that is no longer its.
    bool resumeAfterWait(int generation);
    // A new game or a new list replaces the board: the waits of the old one end, their timers
    // stop (every wait counts in the same `attendi`), and their handlers stop.
    int beginNewBoard();
    // Shows the loading panel over the studio while the questions are drawn. Stopped: another
    // game or list took over meanwhile, or the program is ending.
    // Draws the questions aside, behind the loading panel, and then tells `then` how it went:
    // the first question is on screen, the list could not be drawn, or the player pressed
    // Annulla. A draw that another board replaced tells nothing.
    enum class Draw { Shown, Failed, Cancelled };
    void drawBehindPanel(std::function<void(Draw)> then);
    void startDraw();
    void drawFinished(const QuestionDraw& draw);
    void endDraw(Draw drawn);
    void stopDraw();
    // The board of a game whose questions were drawn.
    void beginGame();
    // The top prize is owed from its verdict until it is recorded. A command that cuts the
    // victory short records it first, so that it is recorded once and for its winner.
    void payOwedTopPrize();
    void payOwedTopPrizeOnExit();
    void hideAnswerPanel();
    // The idle board of the end of a game.
    void clearBoard();
    // A call is about the question it was made for, and ends with it.
    void hangUpCall();
    void fitCallText();
    void playStudio();
    void playTier(const QString& name);
    bool lifelineAvailable() const;
    bool accepts(RoundCommand command) const {
        return respond(phase(), command) != Response::Refused;
    }
    void giveKeyboardToOptions(bool fromKeyboard);
    // Keyboard play: the banners follow their options, a press from the keyboard moves the
    // focus on to where the player goes next.
    void buildKeyboard();
    void followOption(std::size_t k);
    void pressOption(std::size_t k);
    void keepKeyboardOnChosenOption(const QPushButton* pressed);
    QStringList ladderSteps(bool euro) const;

    GameServices m_services;
    GameState m_state;
    RecentQuestions m_recent; // the questions of the run's last games, which a draw avoids
    bool m_ending = false;
    bool m_judging = false;
    bool m_drawing = false;
    bool m_listOffered = false; // "Carica Lista Domande" is offered once a game has started
    bool m_topPrizeOwed = false;
    bool m_keyboardPlay = false;       // the last press on the board came from the keyboard
    std::function<void()> m_afterWait; // what the running wait leads to
    std::unique_ptr<DrawTask> m_drawTask;
    std::function<void(Draw)> m_afterDraw;
    bool m_waitHeld = false; // a wait ran out during a draw, and goes on after it
    int m_generation = 0;    // counts the boards put up, so a wait knows when its board is gone
    SingleWindow<HelpWindow> m_help;
    SingleWindow<InfoWindow> m_info;
    PollWindowSlot m_poll;

public:
    // Timers and menus, by the game's own names.
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* assegno = nullptr;
    QTimer* crono = nullptr;
    QTimer* telefon = nullptr;

    QMenu* file = nullptr;
    QAction* starrt = nullptr;
    QAction* loadnewlist = nullptr;
    QMenu* valutaa = nullptr;
    QAction* liree = nullptr;
    QAction* euroo = nullptr;
    QMenu* soot = nullptr;
    QAction* attiva = nullptr;
    QAction* disattivo = nullptr;
    QAction* hii = nullptr;
    QAction* exit = nullptr;
    QMenu* T = nullptr;
    QAction* help = nullptr;
    QAction* ss = nullptr;
};

} // namespace tessaro
