#include "game/core/game_round.h"

#include "game/core/clock_text.h"
#include "game/core/draw_task.h"
#include "game/core/prize_ladder.h"
#include "game/lifelines/waits.h"
#include "game/lifelines/walk_away.h"
#include "game/settings/game_settings.h"
#include "game/settings/high_scores.h"
#include "lists/shipped_list.h"
#include "platform/media/sound_player.h"
#include "platform/system/clock.h"
#include "platform/system/random_source.h"
#include "platform/ui/colours.h"
#include "platform/ui/prompts.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>

#include <utility>

namespace tessaro {

namespace {

const QString kNamePrompt = QStringLiteral("Digita il tuo nome:");
const QString kNameTitle = QStringLiteral("Inserisci il tuo nome:");
const QString kErrorTitle = QStringLiteral("Errore");
const QString kGameTitle = QStringLiteral("Brivo");
const QString kNoQuestions =
    QStringLiteral("Senza domande non si gioca! La partita non è cominciata: clicca su \"Nuova "
                   "Partita\" e scegli un'altra lista.");

// Why a list could not be read, in the player's words first and then the library's own.
QString unreadableCause(const QuestionDraw& draw) {
    QString why;
    if (draw.notAList) {
        why = QStringLiteral("Il file non è una lista di domande: probabilmente la lista è stata "
                             "cifrata con un'altra chiave.");
    } else if (draw.empty) {
        why = QStringLiteral("La lista è vuota.");
    } else {
        switch (draw.errorKind) {
        case lists::ErrorKind::Damaged:
        case lists::ErrorKind::FieldTooLong:
            why = QStringLiteral("La lista è danneggiata: un record è incompleto o mal scritto.");
            break;
        case lists::ErrorKind::TooLarge:
            why = QStringLiteral("Il file è troppo grande per essere una lista di domande.");
            break;
        case lists::ErrorKind::Io:
            why = QStringLiteral("Il file non esiste o non si può leggere.");
            break;
        default:
            break;
        }
    }
    const QString detail = QString::fromStdString(draw.error);
    return why.isEmpty() ? detail : why + QStringLiteral("\n(") + detail + QLatin1Char(')');
}

QString firstLetterUp(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    return text.left(1).toUpper() + text.mid(1);
}

bool confirmed(Prompts& prompts) {
    return prompts.message(lifelines::lifelineConfirmation(),
                           lifelines::lifelineConfirmationTitle(), Prompts::Icon::Question,
                           Prompts::Buttons::YesNo) == Prompts::Answer::Yes;
}

// The right answer's colour: what the verdict lights, and what the bars go back to.
const QColor& esattaColour() {
    return colours::green;
}

} // namespace

GameRound::GameRound(RoundServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    // The board as it is built, for a round that no window seeds with its own.
    for (const Control hidden :
         {Control::Picture1, Control::ProgressBar1, Control::Annulla, Control::definitiva,
          Control::Command1, Control::Command2, Control::risposta, Control::esatta,
          Control::sbagliata, Control::cronos, Control::telefonf}) {
        m_look[static_cast<std::size_t>(hidden)].shown = false;
    }
    for (const Control off : {Control::cinquanta, Control::telefonata, Control::pubblico,
                              Control::esci, Control::loadnewlist}) {
        m_look[static_cast<std::size_t>(off)].enabled = false;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        m_look[static_cast<std::size_t>(bar(k))].shown = false;
        m_look[static_cast<std::size_t>(letter(k))] = {
            .shown = false, .enabled = false, .checked = false, .text = {}, .colour = {}};
        m_look[static_cast<std::size_t>(option(k))].enabled = false;
    }
    for (std::size_t k = 0; k < 15; ++k) {
        m_look[static_cast<std::size_t>(light(k))].shown = false;
    }
    m_look[static_cast<std::size_t>(Control::domanda)].text =
        QStringLiteral("Clicca su \"Nuova Partita\" per iniziare...");
    for (std::size_t k = 0; k < 4; ++k) {
        m_look[static_cast<std::size_t>(bar(k))].colour = esattaColour();
    }

    Timer2 = makeTimer(QStringLiteral("Timer2"), 1000);
    Timer3 = makeTimer(QStringLiteral("Timer3"), 50);
    assegno = makeTimer(QStringLiteral("assegno"), 15000);
    crono = makeTimer(QStringLiteral("crono"), 1000);
    telefon = makeTimer(QStringLiteral("telefon"), 100);
    connect(Timer2, &QTimer::timeout, this, &GameRound::timer2Tick);
    connect(Timer3, &QTimer::timeout, this, &GameRound::timer3Tick);
    connect(crono, &QTimer::timeout, this, &GameRound::cronoTick);
    connect(assegno, &QTimer::timeout, this, &GameRound::assegnoTick);
    connect(telefon, &QTimer::timeout, this, &GameRound::telefonTick);
}

// A draw under way stops with its task, which waits for its thread.
GameRound::~GameRound() = default;

QString GameRound::welcomePrompt() {
    return QStringLiteral("Benvenuto/a su Brivo!\nConosci le regole? Puoi sempre e comunque "
                          "consultare l'help. Ora sei pronto per giocare. \n\nDigita il tuo nome:");
}

void GameRound::setLook(Control control, const Look& look) {
    m_look[static_cast<std::size_t>(control)] = look;
}

void GameRound::setShown(Control control, bool shown) {
    Look& look = m_look[static_cast<std::size_t>(control)];
    if (look.shown != shown) {
        look.shown = shown;
        Q_EMIT shownChanged(control, shown);
    }
}

void GameRound::setEnabled(Control control, bool enabled) {
    Look& look = m_look[static_cast<std::size_t>(control)];
    if (look.enabled != enabled) {
        look.enabled = enabled;
        Q_EMIT enabledChanged(control, enabled);
    }
}

void GameRound::setChecked(Control control, bool checked) {
    // Told even when unchanged: a menu command checks or unchecks its own item when triggered.
    m_look[static_cast<std::size_t>(control)].checked = checked;
    Q_EMIT checkedChanged(control, checked);
}

void GameRound::setText(Control control, const QString& text) {
    Look& look = m_look[static_cast<std::size_t>(control)];
    if (look.text != text) {
        look.text = text;
        Q_EMIT textChanged(control, text);
    }
}

void GameRound::setBarColour(std::size_t k, const QColor& colour) {
    m_look[static_cast<std::size_t>(bar(k))].colour = colour;
    Q_EMIT barColourChanged(static_cast<int>(k), colour);
}

void GameRound::setProgress(int value) {
    m_progress = value;
    Q_EMIT progressChanged(value);
}

void GameRound::resetBars() {
    for (std::size_t k = 0; k < 4; ++k) {
        hide(bar(k));
        setBarColour(k, esattaColour());
    }
}

QTimer* GameRound::makeTimer(const QString& name, int intervalMs) {
    auto* timer = new QTimer(this);
    timer->setObjectName(name);
    // Scaled down, an interval under a millisecond runs as soon as events allow.
    timer->setInterval(m_services.timerScale > 1 ? intervalMs / m_services.timerScale : intervalMs);
    return timer;
}

void GameRound::playTier(const QString& name) {
    playSound(soundPath(name));
}

QString GameRound::soundPath(const QString& name) const {
    return QDir(m_services.programFolder)
        .filePath(QStringLiteral("sounds/") + name + QStringLiteral(".mp3"));
}

void GameRound::playSound(const QString& path) {
    if (!gamesettings::soundPlays(m_state.soundSetting)) {
        return;
    }
    QFile sound(path);
    if (!sound.open(QIODevice::ReadOnly)) {
        return;
    }
    sound.close();
    m_services.sound.play(path);
}

QString GameRound::openListDialog(const QString& initialFolder) {
    return m_services.prompts.openFile(QStringLiteral("Carica le domande:"), kListFilter,
                                       initialFolder);
}

// Settings, start-up and the end of the program.

void GameRound::startUp() {
    applySettingsAtStart();
    if (m_state.lastListPath.isEmpty()) {
        const QString chosen = openListDialog(m_services.programFolder);
        if (chosen.isEmpty()) {
            return; // the window opens without theme or title animation
        }
        m_state.lastListPath = chosen;
        saveSettings();
    }
    m_state.gameStatus = QStringLiteral("in corso");
    for (std::size_t k = 0; k < 15; ++k) {
        hide(light(k));
    }
    m_state.startupComplete = 1;
    playSound(soundPath(QStringLiteral("sigl")));
    m_state.levelIndex = 0;
    Q_EMIT filmLoaded(QDir(m_services.programFolder).filePath(QStringLiteral("pravena.json")));
    Q_EMIT filmPlayed();
}

void GameRound::applySettingsAtStart() {
    const auto values =
        gamesettings::read(m_services.settings,
                           QDir(m_services.programFolder).filePath(QStringLiteral("studio.json")));
    m_state.lastListPath = values.lastListPath;
    m_state.currencySetting = values.currencySetting;
    m_state.soundSetting = values.soundSetting;
    m_state.skinAnimationPath = values.skinAnimationPath;
    const bool off = gamesettings::soundOffChecked(m_state.soundSetting);
    setChecked(Control::disattivo, off);
    setChecked(Control::attiva, !off);
    const bool euroOn = gamesettings::euroShown(m_state.currencySetting);
    setChecked(Control::euroo, euroOn);
    setChecked(Control::liree, !euroOn);
    setShown(Control::euro, euroOn);
    setShown(Control::lire, !euroOn);
}

void GameRound::saveSettings() {
    gamesettings::save(m_services.settings, {m_state.lastListPath, m_state.currencySetting,
                                             m_state.soundSetting, m_state.skinAnimationPath});
}

void GameRound::chooseLire() {
    m_state.currencySetting = QStringLiteral("lire");
    show(Control::lire);
    setChecked(Control::euroo, false);
    setChecked(Control::liree, true);
    hide(Control::euro);
    saveSettings();
}

void GameRound::chooseEuro() {
    m_state.currencySetting = QStringLiteral("euro");
    hide(Control::lire);
    show(Control::euro);
    setChecked(Control::euroo, true);
    setChecked(Control::liree, false);
    saveSettings();
}

void GameRound::soundOn() {
    m_state.soundSetting = QStringLiteral("si");
    setChecked(Control::disattivo, false);
    setChecked(Control::attiva, true);
    saveSettings();
}

void GameRound::soundOff() {
    m_state.soundSetting = QStringLiteral("no");
    m_services.sound.stop();
    setChecked(Control::disattivo, true);
    setChecked(Control::attiva, false);
    saveSettings();
}

void GameRound::exitProgram() {
    payOwedTopPrizeOnExit();
    m_ending = true;
    m_afterWait = {};
    stopDraw(); // a draw under way puts up no game after the end
    for (QTimer* timer : {Timer2, Timer3, assegno, crono, telefon}) {
        timer->stop();
    }
}

// The waits.

bool GameRound::resumeAfterWait(int generation) const {
    return !m_ending && generation == m_generation;
}

int GameRound::beginNewBoard() {
    stopDraw();
    Timer2->stop();
    Timer3->stop();
    // The old board's wait never goes on, and no verdict is under way on the new one.
    m_afterWait = {};
    m_judging = false;
    return ++m_generation;
}

void GameRound::afterWait(std::function<void()> next) {
    // Runs once, on the tick that ends the wait; a new board drops it.
    m_afterWait = std::move(next);
}

void GameRound::waitEnded() {
    // A draw under way holds the board: what follows the wait comes after it, if at all.
    if (m_drawing) {
        m_waitHeld = true;
        return;
    }
    if (auto next = std::exchange(m_afterWait, {})) {
        next();
    }
}

void GameRound::startBlink() {
    m_state.attendi = QStringLiteral("0");
    m_state.passa = QStringLiteral("no");
    m_state.casuale = QStringLiteral("10");
    Timer3->start();
}

void GameRound::startSuspense() {
    m_state.attendi = QStringLiteral("0");
    m_state.casuale = QString::number(static_cast<int>(m_services.random.next() * 8));
    m_state.passa = QStringLiteral("no");
    Timer2->start();
}

void GameRound::timer2Tick() {
    const auto tick = waits::suspenseTick(m_state.attendi, m_state.casuale);
    if (tick.finished) {
        m_state.passa = QStringLiteral("si");
        Timer2->stop();
        waitEnded();
    } else {
        m_state.attendi = tick.attendi;
    }
}

void GameRound::timer3Tick() {
    if (!isHidden(Control::esatta)) {
        for (std::size_t k = 0; k < 4; ++k) {
            setBarColour(k, esattaColour());
        }
    }
    const auto tick = waits::blinkTick(m_state.attendi);
    if (tick.finished) {
        m_state.passa = QStringLiteral("si");
        Timer3->stop();
        waitEnded();
        return;
    }
    const int index = m_state.levelIndex - 1;
    if (index >= 0 && index < 15) {
        const int k = m_state.correctOptions[static_cast<std::size_t>(index)] - 1;
        if (k >= 0 && k < 4) {
            const Control blinking = bar(static_cast<std::size_t>(k));
            setShown(blinking, isHidden(blinking));
        }
    }
    m_state.attendi = tick.attendi;
}

void GameRound::cronoTick() {
    ++m_state.cronoTicks;
    setText(Control::cronos, clockText(m_state.gameStartTime, m_services.clock.timeOfDay()));
}

// A game.

QString GameRound::askName() {
    if (m_state.firstNamePrompt) {
        return m_services.prompts.input(welcomePrompt(), kNameTitle);
    }
    return m_services.prompts.input(kNamePrompt, kNameTitle, m_state.playerName);
}

RoundPhase GameRound::phase() const {
    // A draw is checked first: one begun during a verdict belongs to the game that replaces it.
    if (m_ending) {
        return RoundPhase::Closing;
    }
    if (m_drawing) {
        return RoundPhase::Drawing;
    }
    if (m_topPrizeOwed) {
        return RoundPhase::Victory;
    }
    if (m_judging) {
        return RoundPhase::Verdict;
    }
    if (m_state.gameStatus != u"in gioco") {
        return RoundPhase::Idle;
    }
    if (isHidden(Control::Picture1)) {
        return RoundPhase::Question;
    }
    // The panel up with SI and NO asks for the final answer; up without them, it is the news of
    // a verdict.
    return isHidden(Control::Command1) ? RoundPhase::Verdict : RoundPhase::Confirming;
}

void GameRound::newGameCommand() {
    const Response response = respond(phase(), RoundCommand::NewGame);
    if (response == Response::Refused) {
        return;
    }
    if (response == Response::PaysFirst) {
        payOwedTopPrize();
    }
    // The board is cleared for a game that starts: a cancelled name prompt leaves a verdict or
    // a draw under way with its panel up, so options stay out of it.
    m_state.playerName = askName();
    if (m_state.playerName.isEmpty()) {
        return;
    }
    // The box runs a loop of its own: a verdict behind it may have won the top prize meanwhile.
    if (respond(phase(), RoundCommand::NewGame) == Response::PaysFirst) {
        payOwedTopPrize();
    }
    for (std::size_t k = 0; k < 4; ++k) {
        setBarColour(k, esattaColour());
    }
    for (const Control panel : {Control::definitiva, Control::esatta, Control::risposta,
                                Control::sbagliata, Control::Picture1}) {
        hide(panel);
    }
    m_state.firstNamePrompt = false;
    startNewGame();
}

void GameRound::clearGameQuestions() {
    for (auto& text : m_state.questionTexts) {
        text.clear();
    }
    for (auto& option : m_state.optionTexts) {
        for (auto& text : option) {
            text.clear();
        }
    }
    m_state.correctOptions.fill(0);
}

void GameRound::startNewGame() {
    if (m_state.playerName.isEmpty()) {
        return;
    }
    beginNewBoard();
    hangUpCall();
    Q_EMIT filmRewound();
    Q_EMIT filmStopped();
    clearGameQuestions();
    drawBehindPanel([this](Draw drawn) {
        if (drawn == Draw::Shown) {
            beginGame();
            return;
        }
        // No game starts on an empty board: a game that was running is over, and the player
        // is told why nothing began, unless they stopped the draw themselves.
        if (m_state.gameStatus == u"in gioco") {
            hideAnswerPanel();
            clearBoard();
        }
        Q_EMIT filmPlayed();
        if (drawn == Draw::Failed) {
            m_services.prompts.message(kNoQuestions, kGameTitle, Prompts::Icon::Warning,
                                       Prompts::Buttons::Ok);
        }
    });
}

void GameRound::beginGame() {
    setText(Control::nome, m_state.playerName);
    m_state.levelIndex = 0;
    for (std::size_t k = 0; k < 15; ++k) {
        hide(light(k));
    }
    for (const Control lifeline : {Control::telefonata, Control::pubblico, Control::cinquanta}) {
        show(lifeline);
    }
    show(Control::domanda);
    for (const Control picture :
         {Control::telefonata, Control::pubblico, Control::cinquanta, Control::esci}) {
        setEnabled(picture, true);
    }
    m_state.gameStatus = QStringLiteral("in gioco");
    m_state.gameStartTime = m_services.clock.timeOfDay();
    crono->start();
    show(Control::cronos);
    hide(Control::Label2);
    for (std::size_t k = 0; k < 4; ++k) {
        setEnabled(option(k), true);
        show(option(k));
        setEnabled(letter(k), true);
        show(letter(k));
    }
    playTier(QStringLiteral("domfa"));
    Q_EMIT filmLoaded(m_state.skinAnimationPath);
    Q_EMIT filmPlayed();
    setEnabled(Control::domanda, true);
    m_listOffered = true;
    setEnabled(Control::loadnewlist, !m_drawing);
}

// The draw.

void GameRound::startDraw() {
    // The loading notice, also where a final answer asked before had put it away.
    show(Control::Label3);
    show(Control::Label4);
    show(Control::ProgressBar1);
    show(Control::Annulla);
    // Deciphered and read a piece at a time in memory, aside: no plain copy reaches the disk, and
    // the board paints and takes commands throughout.
    // The default list under the key it was shipped with, whatever brivo.ini holds now.
    const std::string list = m_state.lastListPath.toStdString();
    m_drawTask = std::make_unique<DrawTask>(list, lists::keyForList(list, m_services.listKey),
                                            m_services.random, m_recent);
    connect(m_drawTask.get(), &DrawTask::progressed, this,
            [this](double share) { setProgress(static_cast<int>(share * 15)); });
    connect(m_drawTask.get(), &DrawTask::finished, this, &GameRound::drawFinished);
    setProgress(0); // last: the bar's watchers see a draw under way
}

void GameRound::cancelDraw() {
    if (m_drawTask) {
        m_drawTask->cancel();
    }
}

void GameRound::drawFinished(const QuestionDraw& draw) {
    const bool cancelled = m_drawTask->cancelled();
    m_drawTask.release()->deleteLater(); // its thread has ended; it goes once this signal is over
    hide(Control::Annulla);
    if (cancelled) {
        endDraw(Draw::Cancelled);
        return;
    }
    // Only a whole draw replaces the questions: after a failed one the question on screen
    // is still judged by its own answer.
    if (draw.outcome == QuestionDraw::Outcome::Drawn) {
        m_recent.remember(draw.levels);
        for (std::size_t i = 0; i < 15; ++i) {
            if (const auto& question = draw.levels[i]) {
                m_state.questionTexts[i] = question->questionText;
                for (std::size_t k = 0; k < 4; ++k) {
                    m_state.optionTexts[k][i] = question->optionTexts[k];
                }
                m_state.correctOptions[i] = question->correctOption;
            }
        }
        hide(Control::ProgressBar1);
        m_state.levelIndex = 0;
        showQuestion();
        endDraw(Draw::Shown);
        return;
    }
    if (draw.outcome == QuestionDraw::Outcome::Cancelled) {
        endDraw(Draw::Cancelled);
        return;
    }
    const int generation = m_generation;
    if (draw.outcome == QuestionDraw::Outcome::MissingLevel) {
        m_services.prompts.message(
            QStringLiteral("Non esiste nel database selezionato una domanda per il livello ") +
                QString::number(draw.missingLevel) +
                QStringLiteral(". Provare a aprire un altro database."),
            kErrorTitle, Prompts::Icon::Critical, Prompts::Buttons::Ok);
    } else {
        m_services.prompts.message(
            QStringLiteral("Si è verificato un errore, l'ultima lista caricata ora non esiste "
                           "più o è stata spostata. Selezionare un'altra lista.") +
                QStringLiteral("\n\n") + unreadableCause(draw),
            kErrorTitle, Prompts::Icon::Critical, Prompts::Buttons::Ok);
    }
    // Either way the questions are drawn again, from the list chosen; unless a command given
    // meanwhile put up another board.
    const QString chosen = resumeAfterWait(generation) ? openListDialog() : QString();
    if (!resumeAfterWait(generation)) {
        return;
    }
    if (chosen.isEmpty()) {
        endDraw(Draw::Failed);
        return;
    }
    m_state.lastListPath = chosen;
    gamesettings::saveLastList(m_services.settings, chosen);
    startDraw();
}

void GameRound::stopDraw() {
    // Stopped here, and deleted once whatever it is signalling now is over.
    if (m_drawTask) {
        m_drawTask->stop();
        m_drawTask.release()->deleteLater();
    }
    m_afterDraw = {};
    m_drawing = false;
    m_waitHeld = false;
    hide(Control::Annulla);
}

void GameRound::endDraw(Draw drawn) {
    m_drawing = false;
    setEnabled(Control::loadnewlist, m_listOffered);
    hide(Control::Picture1);
    if (auto then = std::exchange(m_afterDraw, {})) {
        then(drawn);
    }
    // A wait that ran out during a draw that replaced nothing goes on now.
    if (std::exchange(m_waitHeld, false) && drawn != Draw::Shown) {
        waitEnded();
    }
}

void GameRound::loadNewListCommand() {
    const Response response = respond(phase(), RoundCommand::LoadList);
    if (response == Response::Refused) {
        return;
    }
    const QString chosen = openListDialog();
    if (chosen.isEmpty()) {
        return;
    }
    // The dialog runs a loop of its own: the board behind it may have moved on meanwhile (a
    // verdict ended, the top prize won, another game begun), so the table is asked again.
    const Response now = respond(phase(), RoundCommand::LoadList);
    if (now == Response::Refused) {
        return;
    }
    if (now == Response::PaysFirst) {
        payOwedTopPrize();
    }
    m_state.lastListPath = chosen;
    gamesettings::saveLastList(m_services.settings, chosen);
    // On the idle board of a game that is over there is no question to replace: the list
    // starts a real game, as "Nuova Partita" does, rather than a board with no game on it.
    if (respond(phase(), RoundCommand::LoadList) == Response::StartsAGame) {
        newGameCommand();
        return;
    }
    // The board is replaced only once the new questions are drawn: after a failed draw the
    // interrupted wait goes on, over the question that is still on screen.
    const auto replaced = [this](Draw drawn) {
        if (drawn == Draw::Shown) {
            beginNewBoard();
            hangUpCall();
        }
        return drawn == Draw::Shown;
    };
    if (m_state.levelIndex == 0) {
        m_state.playerName = askName();
        m_state.firstNamePrompt = false;
        setText(Control::nome, QStringLiteral("...") + m_state.playerName + QStringLiteral("..."));
        Q_EMIT filmRewound();
        drawBehindPanel([this, replaced](Draw drawn) {
            replaced(drawn);
            for (std::size_t k = 0; k < 4; ++k) {
                setEnabled(option(k), true);
                setEnabled(letter(k), true);
            }
            for (const Control picture : {Control::telefonata, Control::cinquanta, Control::esci}) {
                setEnabled(picture, true);
            }
            playTier(QStringLiteral("domfa"));
            playStudio();
            setEnabled(Control::pubblico, true);
        });
        return;
    }
    Q_EMIT filmRewound();
    Q_EMIT filmRewound();
    drawBehindPanel([this, replaced](Draw drawn) {
        replaced(drawn);
        playStudio();
    });
}

void GameRound::drawBehindPanel(std::function<void(Draw)> then) {
    // A final answer left open goes with the question the draw replaces, its lit answer too:
    // after a draw that replaced nothing the player chooses again.
    if (phase() == RoundPhase::Confirming) {
        resetBars();
    }
    for (const Control choice : {Control::definitiva, Control::Command1, Control::Command2}) {
        hide(choice);
    }
    // The draw belongs to the game it was started for: another list waits for its end.
    m_drawing = true;
    setEnabled(Control::loadnewlist, false);
    m_afterDraw = std::move(then);
    show(Control::Picture1);
    startDraw();
}

void GameRound::playStudio() {
    Q_EMIT filmRewound();
    Q_EMIT filmLoaded(m_state.skinAnimationPath);
    Q_EMIT filmPlayed();
}

// The questions and the answer.

void GameRound::showQuestion(std::function<void()> then) {
    const int level = m_state.levelIndex;
    if (level < 0 || level > 14) {
        return;
    }
    // After a right answer the bar blinks first, and the question comes when the blink ends.
    if (level >= 1) {
        startBlink();
        afterWait([this, then = std::move(then)] {
            presentQuestion();
            if (then) {
                then();
            }
        });
        return;
    }
    presentQuestion();
    if (then) {
        then();
    }
}

void GameRound::presentQuestion() {
    const int level = m_state.levelIndex;
    for (std::size_t k = 0; k < 4; ++k) {
        hide(bar(k));
    }
    for (const Control panel : {Control::definitiva, Control::esatta, Control::risposta,
                                Control::sbagliata, Control::Picture1}) {
        hide(panel);
    }
    Q_EMIT filmAtFrame(665);
    Q_EMIT filmPlayed();
    for (int k = 0; k < level; ++k) {
        show(light(static_cast<std::size_t>(k)));
    }
    const auto index = static_cast<std::size_t>(level);
    setText(Control::domanda, firstLetterUp(m_state.questionTexts[index]));
    for (std::size_t k = 0; k < 4; ++k) {
        const QString& text = m_state.optionTexts[k][index];
        m_optionPoints[k] = text.size() > 26 ? 8 : 9;
        Q_EMIT optionPointsChanged(static_cast<int>(k), m_optionPoints[k]);
        show(letter(k));
        setEnabled(letter(k), true);
        setEnabled(option(k), true);
        setText(option(k), firstLetterUp(text));
    }
    m_state.difficoltaw = QString::number(level);
    m_state.giusta = QString::number(m_state.correctOptions[index]);
    if (m_state.startupComplete == 1) {
        playTier(prizes::questionSound(level));
    }
    Q_EMIT questionPresented();
}

void GameRound::chooseOption(int k) {
    // The panel keeps choices out of a wait; the victory's blink runs with the panel down, and
    // the answer it celebrates is already judged.
    if (!accepts(RoundCommand::ChooseOption) || k < 0 || k > 3) {
        return;
    }
    m_state.indice = QString::number(k);
    show(Control::Picture1);
    show(Control::definitiva);
    show(Control::Command1);
    show(Control::Command2);
    hide(Control::Label3);
    hide(Control::Label4);
    hide(Control::ProgressBar1);
    const auto chosen = static_cast<std::size_t>(k);
    setBarColour(chosen, colours::yellow);
    show(bar(chosen));
}

void GameRound::withdrawAnswer() {
    if (!accepts(RoundCommand::Withdraw)) {
        return;
    }
    hide(Control::definitiva);
    hide(Control::Command1);
    hide(Control::Command2);
    hide(Control::Picture1);
    playTier(prizes::wrongAnswerSound(m_state.levelIndex));
    resetBars();
}

void GameRound::judgeAnswer() {
    if (!accepts(RoundCommand::Confirm)) {
        return;
    }
    hide(Control::definitiva);
    hide(Control::Command1);
    hide(Control::Command2);
    show(Control::risposta);
    hide(Control::esatta);
    hide(Control::sbagliata);
    startSuspense();
    if (m_state.gameStatus == u"finita" || m_state.levelIndex < 0 || m_state.levelIndex > 14) {
        return; // nothing waits for this suspense
    }
    m_judging = true;
    const auto question = static_cast<std::size_t>(m_state.levelIndex);
    const bool right = m_state.correctOptions[question] - 1 == m_state.indice.toInt();
    if (right) {
        const int step = ++m_state.levelIndex;
        for (std::size_t k = 0; k < 4; ++k) {
            setEnabled(option(k), true);
            show(option(k));
            setEnabled(letter(k), true);
            show(letter(k));
        }
        afterWait([this, step] { step < 15 ? rightAnswer(step) : topPrize(); });
        return;
    }

    hide(Control::Picture1);
    playTier(prizes::wrongAnswerSound(m_state.levelIndex));
    const int failed = ++m_state.levelIndex;
    show(Control::Picture1);
    show(Control::risposta);
    startSuspense();
    afterWait([this, failed] { wrongAnswer(failed); });
}

void GameRound::rightAnswer(int step) {
    playTier(prizes::rightAnswerSound(step));
    show(Control::esatta);
    showQuestion([this] {
        hide(Control::telefonf);
        show(Control::film);
        Q_EMIT filmPlayed();
        m_judging = false;
    });
}

void GameRound::topPrize() {
    // The victory animation, and the payout fifteen seconds later.
    playTier(QStringLiteral("cordi"));
    show(Control::esatta);
    hide(Control::cronos);
    crono->stop();
    hide(Control::domanda);
    show(light(14));
    hide(Control::Picture1);
    Q_EMIT filmLoaded(QDir(m_services.programFolder).filePath(QStringLiteral("vittoria.json")));
    Q_EMIT filmPlayed();
    m_state.gameStatus = QStringLiteral("finita");
    m_topPrizeOwed = true;
    startBlink();
    afterWait([this] {
        for (std::size_t k = 0; k < 4; ++k) {
            hide(option(k));
            hide(letter(k));
        }
        crono->stop();
        Timer2->stop();
        Timer3->stop();
        m_state.attendi = QStringLiteral("0");
        m_state.passa = QStringLiteral("no");
        m_state.casuale = QStringLiteral("10");
        m_judging = false;
        assegno->start();
    });
}

void GameRound::wrongAnswer(int failed) {
    show(Control::sbagliata);
    const int chosen = m_state.indice.toInt();
    if (chosen >= 0 && chosen < 4) {
        setBarColour(static_cast<std::size_t>(chosen), colours::red);
        show(bar(static_cast<std::size_t>(chosen)));
    }
    startBlink();
    afterWait([this, failed] {
        const int generation = m_generation;
        m_services.prompts.message(prizes::wrongAnswerMessage(failed, !isHidden(Control::euro)),
                                   kGameTitle, Prompts::Icon::Information, Prompts::Buttons::Ok);
        if (!resumeAfterWait(generation)) {
            return;
        }
        // The verdict is over once its result is recorded and the player has said whether to
        // play again; a new game then starts with none under way.
        const auto verdictOver = qScopeGuard([this, generation] {
            if (generation == m_generation) {
                m_judging = false;
            }
        });
        recordResult();
        endGame();
    });
}

void GameRound::walkAway() {
    // Refused while an answer is being judged and during the payout after the top prize:
    // the verdict or the payout records this game's result, and a result is recorded once.
    // Refused during a draw too, which is about to replace the game on the board.
    if (!accepts(RoundCommand::WalkAway) || m_state.levelIndex > 14) {
        return;
    }
    // Leaving ends the game: a hurried Enter keeps playing.
    if (m_services.prompts.message(
            QStringLiteral("Sei proprio sicuro di volerci lasciare a questo punto?"),
            QStringLiteral("Attenzione"), Prompts::Icon::Question, Prompts::Buttons::YesNo,
            Prompts::Answer::No) != Prompts::Answer::Yes) {
        return;
    }
    if (m_state.levelIndex == 0) {
        m_services.prompts.message(QStringLiteral("Ma non scherzare! Gioca, gioca..."), kGameTitle,
                                   Prompts::Icon::Warning, Prompts::Buttons::Ok);
        return;
    }
    if (m_state.startupComplete == 1) {
        playTier(prizes::wrongAnswerSound(m_state.levelIndex));
    }
    m_services.prompts.message(QStringLiteral("Te ne vai con ") +
                                   walkaway::message(m_state.levelIndex, isChecked(Control::euroo)),
                               kGameTitle, Prompts::Icon::Warning, Prompts::Buttons::Ok);
    recordResult();
    m_state.gameStatus = QStringLiteral("finita");
    endGame();
}

void GameRound::assegnoTick() {
    if (m_state.attendi != u"0") {
        m_state.attendi = QString::number(m_state.attendi.toInt() + 1);
        return;
    }
    m_state.attendi = QStringLiteral("1");
    m_state.passa = QStringLiteral("si");
    assegno->stop();
    m_topPrizeOwed = false;
    recordResult();
    endGame();
}

void GameRound::payOwedTopPrize() {
    if (!m_topPrizeOwed) {
        return;
    }
    m_topPrizeOwed = false;
    assegno->stop();
    beginNewBoard(); // ends the victory's blink, if it is still running
    recordResult();
    hideAnswerPanel();
    clearBoard();
}

// The program ends at once, with no window to show: the prize goes into the tables all the
// same.
void GameRound::payOwedTopPrizeOnExit() {
    if (!m_topPrizeOwed) {
        return;
    }
    m_topPrizeOwed = false;
    HighScores(m_services.settings, m_services.clock)
        .record(text(Control::nome), m_state.difficoltaw, m_state.cronoTicks);
}

void GameRound::hideAnswerPanel() {
    hide(Control::Picture1);
    for (std::size_t k = 0; k < 4; ++k) {
        hide(bar(k));
    }
    for (const Control label :
         {Control::definitiva, Control::risposta, Control::esatta, Control::sbagliata}) {
        hide(label);
    }
    show(Control::Label3);
    show(Control::Label4);
}

void GameRound::hangUpCall() {
    telefon->stop();
    hide(Control::telefonf);
    show(Control::film);
}

void GameRound::endGame() {
    hideAnswerPanel();
    const bool again = m_services.prompts.message(QStringLiteral("Desideri giocare ancora?"),
                                                  kGameTitle, Prompts::Icon::Question,
                                                  Prompts::Buttons::YesNo) == Prompts::Answer::Yes;
    if (again) {
        m_state.playerName = m_services.prompts.input(kNamePrompt, kNameTitle, m_state.playerName);
    }
    clearBoard();
    if (again) {
        startNewGame();
    }
}

void GameRound::clearBoard() {
    m_state.gameStatus = QStringLiteral("finita");
    for (const Control picture : {Control::cinquanta, Control::telefonata, Control::esci}) {
        setEnabled(picture, false);
    }
    crono->stop();
    hide(Control::cronos);
    show(Control::Label2);
    setEnabled(Control::pubblico, false);
    hide(Control::domanda);
    for (std::size_t k = 0; k < 15; ++k) {
        hide(light(k));
    }
    for (std::size_t k = 0; k < 4; ++k) {
        hide(letter(k));
        hide(option(k));
    }
    // A phone call left on screen ends with its game: the next one starts on the studio.
    hangUpCall();
}

void GameRound::recordResult() {
    HighScores scores(m_services.settings, m_services.clock);
    m_state.levelIndex =
        scores.record(text(Control::nome), m_state.difficoltaw, m_state.cronoTicks);
    Q_EMIT scoresRecorded(scores);
}

// The lifelines. A lifeline acts on the question on screen. While an answer is being judged,
// and during the payout after the top prize, the question its tables point at is not the one
// on screen; during a draw that question is about to go; on the idle board there is no
// question; and a record may name no option 1..4 as right. A lifeline then does nothing and
// stays unused.
bool GameRound::lifelineAvailable() const {
    if (!accepts(RoundCommand::Lifeline) || m_state.levelIndex < 0 || m_state.levelIndex > 14) {
        return false;
    }
    const int correct = m_state.correctOptions[static_cast<std::size_t>(m_state.levelIndex)];
    return correct >= 1 && correct <= 4;
}

bool GameRound::useFiftyFifty() {
    if (!lifelineAvailable() || !confirmed(m_services.prompts)) {
        return false;
    }
    const int correct = m_state.correctOptions[static_cast<std::size_t>(m_state.levelIndex)];
    const auto [a, b] = lifelines::fiftyFiftyPair(correct, m_services.random);
    for (const int removed : {a, b}) {
        if (removed >= 1 && removed <= 4) {
            setEnabled(option(static_cast<std::size_t>(removed - 1)), false);
            setEnabled(letter(static_cast<std::size_t>(removed - 1)), false);
        }
    }
    hide(Control::cinquanta);
    if (m_state.startupComplete == 1) {
        playTier(lifelines::fiftyFiftySound(m_state.levelIndex));
    }
    return true;
}

bool GameRound::startPhoneCall() {
    if (!lifelineAvailable() || !confirmed(m_services.prompts)) {
        return false;
    }
    setText(Control::telefonf, QString());
    m_state.callShown = 0;
    Q_EMIT filmStopped();
    hide(Control::film);

    const QString name =
        m_services.prompts.input(lifelines::callPrompt(), lifelines::callPromptTitle());
    const int correct = m_state.correctOptions[static_cast<std::size_t>(m_state.levelIndex)];
    m_state.callText =
        lifelines::composeCall(m_state.levelIndex, correct, name, m_services.random).text;
    Q_EMIT callComposed(m_state.callText);
    playTier(QStringLiteral("tele"));

    telefon->start();
    hide(Control::telefonata);
    show(Control::telefonf);
    setEnabled(Control::telefonf, true);
    return true;
}

void GameRound::telefonTick() {
    const int length = static_cast<int>(m_state.callText.size());
    if (text(Control::telefonf).size() == length - 20 && m_state.startupComplete == 1) {
        playTier(lifelines::callClosingSound(m_state.levelIndex));
    }
    ++m_state.callShown;
    setText(Control::telefonf, m_state.callText.left(m_state.callShown));
    if (m_state.callShown >= length) {
        telefon->stop();
    }
}

bool GameRound::askAudience() {
    if (!lifelineAvailable() || !confirmed(m_services.prompts)) {
        return false;
    }
    const lifelines::Poll poll = lifelines::audiencePoll(m_state.difficoltaw.toInt(),
                                                         m_state.giusta.toInt(), m_services.random);
    Q_EMIT pollOpened(poll, isChecked(Control::disattivo));
    if (m_state.startupComplete == 1) {
        playTier(lifelines::pollSound(m_state.levelIndex));
    }
    hide(Control::pubblico);
    return true;
}

} // namespace tessaro
