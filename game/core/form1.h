#pragma once

#include "game/core/board_layout.h"
#include "game/core/game_round.h"
#include "game/lifelines/poll_window.h"
#include "game/settings/help_window.h"
#include "game/settings/info_window.h"
#include "platform/ui/single_window.h"

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class AnimationArea;
class Clock;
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

// The game window: the board, the menus and the keys over a `GameRound`, which holds the game.
// Every control of the board is a real child widget named as the game names it, made from the
// board's placement table (board_layout.h) and kept in `BoardControls`; it shows what the round
// tells it, and gives the round the player's commands.
class Form1 : public QMainWindow, public BoardControls {
    Q_OBJECT
public:
    explicit Form1(GameServices services, QWidget* parent = nullptr);
    ~Form1() override;

    static QString windowCaption();

    // Runs once before the window is first shown.
    void startUp() { m_round->startUp(); }
    // After startUp: starts making, aside, the pictures the window will show first.
    void drawPicturesAhead();

    // The round the board shows; the window forwards the board's commands to it.
    GameRound& round() { return *m_round; }
    GameState& state() { return m_round->state(); }
    const GameState& state() const { return m_round->state(); }
    RoundPhase phase() const { return m_round->phase(); }
    bool waiting() const { return m_round->waiting(); }

    // The round's commands and ticks, as the board and its tests give them.
    void timer2Tick() { m_round->timer2Tick(); }
    void timer3Tick() { m_round->timer3Tick(); }
    void cronoTick() { m_round->cronoTick(); }
    void assegnoTick() { m_round->assegnoTick(); }
    void telefonTick() { m_round->telefonTick(); }
    void newGameCommand() { m_round->newGameCommand(); }
    void showQuestion() { m_round->showQuestion(); }
    void chooseOption(int k) { m_round->chooseOption(k); }
    void withdrawAnswer() { m_round->withdrawAnswer(); }
    void judgeAnswer() { m_round->judgeAnswer(); }
    void chooseEuro() { m_round->chooseEuro(); }
    void soundOff() { m_round->soundOff(); }
    void playSound(const QString& path) { m_round->playSound(path); }
    QString soundPath(const QString& name) const { return m_round->soundPath(name); }
    static QString welcomePrompt() { return GameRound::welcomePrompt(); }

    void exitProgram();
    void showHelp();
    void showInfo();
    void showHighScores();

    // The lifelines; pressed from the keyboard, each gives the keyboard back to the answers.
    void useFiftyFifty();
    void startPhoneCall();
    void askAudience();
    PollWindow* pollWindow() const { return m_poll.window(); }

    // The play area's place for the window's current size.
    void layoutFrame();

    // Colours of the hidden colour sources.
    static QColor yellow();
    QColor esattaColour() const;
    QColor sbagliataColour() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBoard();
    void buildMenus();
    void buildCommands();
    // Shows the round's board: each control's look as the round tells it.
    void followRound();
    QWidget* widget(Control control) const;
    QAction* menuItem(Control control) const;
    void followBar(std::size_t k);
    void setNome(const QString& text);
    void fitCallText(const QString& callText);
    void giveKeyboardToOptions(bool fromKeyboard);
    void focusFirstOption();
    // Keyboard play: the banners follow their options, a press from the keyboard moves the
    // focus on to where the player goes next.
    void buildKeyboard();
    void followOption(std::size_t k);
    void pressOption(std::size_t k);
    void keepKeyboardOnChosenOption(const QPushButton* pressed);
    QStringList ladderSteps(bool euro) const;

    GameServices m_services;
    std::unique_ptr<GameRound> m_round;
    bool m_keyboardPlay = false;     // the last press on the board came from the keyboard
    bool m_pollFromKeyboard = false; // the audience was asked from the keyboard
    bool m_focusFirstOption = false; // a new question's first option is still to take the focus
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
