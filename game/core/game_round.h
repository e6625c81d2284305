#pragma once

#include "game/core/question_draw.h"
#include "game/core/round_phase.h"
#include "game/lifelines/lifeline_rules.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QTime>

#include <array>
#include <functional>
#include <memory>
#include <string>

class Clock;
class HighScores;
class Prompts;
class QTimer;
class RandomSource;
class SettingsStore;
class SoundPlayer;

namespace tessaro {

class DrawTask;

// What the round works with, handed in so that tests can give it doubles.
struct RoundServices {
    Prompts& prompts;
    SettingsStore& settings;
    SoundPlayer& sound;
    RandomSource& random;
    const Clock& clock;
    QString programFolder{}; // media files and pictures lie here
    std::string listKey{};   // Windows-1252 bytes of ListCipherKey
    // Divides every timer interval; tests only, so a whole game runs in about a second.
    int timerScale = 1;
};

// The state of a round. Texts are compared as text, as the game always has; the hidden labels
// of the board are the QString fields whose text is their value.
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

// The controls of the board that the round shows, hides, enables and writes, by the game's own
// names. The groups of four and fifteen follow their first member: `bar(k)`, `option(k)`, ...
enum class Control {
    Picture1, // the studio's panel: the loading notice, the final question, the verdict
    Label3,
    Label4,
    ProgressBar1,
    Annulla,
    definitiva,
    Command1,
    Command2,
    risposta,
    esatta,
    sbagliata,
    domanda,
    film,
    lire,
    euro,
    cinquanta,
    telefonata,
    pubblico,
    esci,
    nome,
    cronos,
    Label2,
    telefonf,
    // Menu commands: shown, enabled and checked.
    loadnewlist,
    liree,
    euroo,
    attiva,
    disattivo,
    Shape1,              // the four highlight bars
    Label1 = Shape1 + 4, // the four letters
    posss = Label1 + 4,  // the four options
    lucina = posss + 4,  // the fifteen lights of the ladder
    Count = lucina + 15,
};
constexpr Control bar(std::size_t k) {
    return static_cast<Control>(static_cast<std::size_t>(Control::Shape1) + k);
}
constexpr Control letter(std::size_t k) {
    return static_cast<Control>(static_cast<std::size_t>(Control::Label1) + k);
}
constexpr Control option(std::size_t k) {
    return static_cast<Control>(static_cast<std::size_t>(Control::posss) + k);
}
constexpr Control light(std::size_t k) {
    return static_cast<Control>(static_cast<std::size_t>(Control::lucina) + k);
}

// One round of the game after another, with no widget: the draw, each question, the final
// answer, the suspense and the verdict, the payout, the lifelines, the walk-away and the end of
// a game. It owns the state, the five timers and the board's look as data (what is shown,
// enabled and written on each control), and tells the board every change through its signals;
// a window paints the look, a test reads it. Questions to the player go through `Prompts`.
//
// A wait is a phase with a continuation, never a nested event loop: the suspense (`Timer2`) and
// the blink (`Timer3`) count `attendi` and set `passa` as the game always has, and the tick that
// ends a wait runs what follows it. Every command asks the table of `round_phase` first.
class GameRound : public QObject {
    Q_OBJECT
public:
    explicit GameRound(RoundServices services, QObject* parent = nullptr);
    ~GameRound() override;

    // The board's look before the first command: the window gives its own, as it was built.
    struct Look {
        bool shown = true;
        bool enabled = true;
        bool checked = false;
        QString text;
        QColor colour{}; // a highlight bar's
    };
    void setLook(Control control, const Look& look);

    bool isHidden(Control control) const { return !look(control).shown; }
    bool isEnabled(Control control) const { return look(control).enabled; }
    bool isChecked(Control control) const { return look(control).checked; }
    QString text(Control control) const { return look(control).text; }
    QColor barColour(std::size_t k) const { return look(bar(k)).colour; }
    qreal optionPoints(std::size_t k) const { return m_optionPoints[k]; }
    int progress() const { return m_progress; }

    GameState& state() { return m_state; }
    const GameState& state() const { return m_state; }

    // Where the round stands, as the command table reads it.
    RoundPhase phase() const;
    // True while the suspense, a blink or a draw runs, with what comes after it to happen.
    bool waiting() const { return static_cast<bool>(m_afterWait) || m_drawing; }

    // Runs once before the board is first shown.
    void startUp();
    void applySettingsAtStart();
    void saveSettings();
    void chooseLire();
    void chooseEuro();
    void soundOn();
    void soundOff();
    // The program is ending: a top prize owed is recorded, every timer and the draw stop.
    void exitProgram();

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
    void endGame();
    void recordResult();
    // Annulla: the draw under way stops at its next piece of the list.
    void cancelDraw();

    // The lifelines; each tells whether it was used.
    bool useFiftyFifty();
    bool startPhoneCall();
    bool askAudience();

    // Tick handlers of the timers, public so tests can drive them.
    void timer2Tick();
    void timer3Tick();
    void cronoTick();
    void assegnoTick();
    void telefonTick();

    void playSound(const QString& path);
    QString soundPath(const QString& name) const;
    QString openListDialog(const QString& initialFolder = {});

    static QString welcomePrompt();

    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* assegno = nullptr;
    QTimer* crono = nullptr;
    QTimer* telefon = nullptr;

Q_SIGNALS:
    void shownChanged(tessaro::Control control, bool shown);
    void enabledChanged(tessaro::Control control, bool enabled);
    void checkedChanged(tessaro::Control control, bool checked);
    void textChanged(tessaro::Control control, const QString& text);
    void barColourChanged(int k, const QColor& colour);
    void optionPointsChanged(int k, qreal points);
    void progressChanged(int value);
    // The studio's animation.
    void filmLoaded(const QString& path);
    void filmPlayed();
    void filmStopped();
    void filmRewound();
    void filmAtFrame(int frame);
    // A new question is on the board: a reader tells it, the keyboard goes to its first option.
    void questionPresented();
    // The call's whole dialogue is known: the board fits its type to it.
    void callComposed(const QString& callText);
    void pollOpened(const lifelines::Poll& poll, bool muted);
    // The tables after a result is recorded; shown before the round goes on.
    void scoresRecorded(HighScores& scores);

private:
    const Look& look(Control control) const { return m_look[static_cast<std::size_t>(control)]; }
    void show(Control control) { setShown(control, true); }
    void hide(Control control) { setShown(control, false); }
    void setShown(Control control, bool shown);
    void setEnabled(Control control, bool enabled);
    void setChecked(Control control, bool checked);
    void setText(Control control, const QString& text);
    void setBarColour(std::size_t k, const QColor& colour);
    void setProgress(int value);

    QTimer* makeTimer(const QString& name, int intervalMs);
    QString askName();
    void startSuspense();
    void startBlink();
    // A new board drops the continuation of the old one.
    void afterWait(std::function<void()> next);
    void waitEnded();
    void presentQuestion();
    // The verdict's continuations: the next question, the top prize, a wrong answer.
    void rightAnswer(int step);
    void topPrize();
    void wrongAnswer(int failed);
    // After a wait: false when the program is ending or another game has started meanwhile,
    // and the waiting handler then stops instead of acting on a board that is no longer its.
    bool resumeAfterWait(int generation) const;
    // A new game or a new list replaces the board: the waits of the old one end, their timers
    // stop (every wait counts in the same `attendi`), and their handlers stop.
    int beginNewBoard();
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
    void playStudio();
    void playTier(const QString& name);
    bool lifelineAvailable() const;
    bool accepts(RoundCommand command) const {
        return respond(phase(), command) != Response::Refused;
    }
    void resetBars();

    RoundServices m_services;
    GameState m_state;
    std::array<Look, static_cast<std::size_t>(Control::Count)> m_look{};
    std::array<qreal, 4> m_optionPoints{9, 9, 9, 9};
    int m_progress = 0;
    RecentQuestions m_recent; // the questions of the run's last games, which a draw avoids
    bool m_ending = false;
    bool m_judging = false;
    bool m_drawing = false;
    bool m_listOffered = false; // "Carica Lista Domande" is offered once a game has started
    bool m_topPrizeOwed = false;
    std::function<void()> m_afterWait; // what the running wait leads to
    std::unique_ptr<DrawTask> m_drawTask;
    std::function<void(Draw)> m_afterDraw;
    bool m_waitHeld = false; // a wait ran out during a draw, and goes on after it
    int m_generation = 0;    // counts the boards put up, so a wait knows when its board is gone
};

} // namespace tessaro
