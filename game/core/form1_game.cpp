// A game on the window: the question draw, a new game, the questions, the final answer, the
// verdict, the walk-away and the end of a game.
#include "game/core/form1.h"

#include "game/core/draw_task.h"
#include "game/core/prize_ladder.h"
#include "game/core/question_draw.h"
#include "game/lifelines/walk_away.h"
#include "game/settings/game_settings.h"
#include "game/settings/high_scores.h"
#include "game/settings/high_window.h"
#include "lists/shipped_list.h"
#include "platform/media/animation_area.h"
#include "platform/media/svg_picture.h"
#include "platform/system/clock.h"
#include "platform/system/random_source.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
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

// An empty text comes back as it is. Otherwise only the first character changes and the rest is
// kept, so "il Po" becomes "Il Po".
QString firstLetterUp(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace

QString Form1::welcomePrompt() {
    return QStringLiteral("Benvenuto/a su Brivo!\nConosci le regole? Puoi sempre e comunque "
                          "consultare l'help. Ora sei pronto per giocare. \n\nDigita il tuo nome:");
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // These events reach the filter whenever an option label is enabled, disabled, shown or
    // hidden, from whichever handler did it. Passing them to followOption here keeps the banner in
    // step without a call after every setEnabled, show or hide. The event is not consumed, so the
    // label still gets it.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ShowToParent ||
        event->type() == QEvent::HideToParent) {
        for (std::size_t k = 0; k < posss.size(); ++k) {
            if (watched == posss[k]) {
                followOption(k);
            }
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (std::size_t k = 0; k < posss.size(); ++k) {
            // The filter runs before the label handles the event, so a disabled option has to be
            // turned away here. A release that chooses an option is consumed; other buttons and
            // other widgets go on to QMainWindow.
            if (watched == posss[k] && mouse->button() == Qt::LeftButton && posss[k]->isEnabled()) {
                chooseOption(static_cast<int>(k));
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::playTier(const QString& name) {
    playSound(soundPath(name));
}

// The caller copies m_generation before it waits and passes the copy here afterwards. If a wait
// began at generation 3 and a new game started meanwhile, m_generation is 4, the comparison fails
// and the old handler must return without touching widgets or state.
bool Form1::resumeAfterWait(int generation) {
    return !m_ending && generation == m_generation;
}

int Form1::beginNewBoard() {
    stopDraw();
    Timer2->stop();
    Timer3->stop();
    // The old board's wait never goes on, and no verdict is under way on the new one.
    m_afterWait = {};
    m_judging = false;
    return ++m_generation;
}

void Form1::afterWait(std::function<void()> next) {
    // Runs once, on the tick that ends the wait; a new board drops it.
    m_afterWait = std::move(next);
}

void Form1::waitEnded() {
    // A draw under way holds the board: what follows the wait comes after it, if at all.
    if (m_drawing) {
        m_waitHeld = true;
        return;
    }
    if (auto next = std::exchange(m_afterWait, {})) {
        next();
    }
}

QString Form1::askName() {
    if (m_state.firstNamePrompt) {
        return m_services.prompts.input(welcomePrompt(), kNameTitle);
    }
    // Once the first prompt is over, the current name is offered as the default, so the same
    // player need not type it again.
    return m_services.prompts.input(kNamePrompt, kNameTitle, m_state.playerName);
}

void Form1::setNome(const QString& text) {
    // The name sits at its place in the right-hand column and grows to the right. One that
    // would cross the column's border moves left to stay inside it, and one wider than the
    // column is cut at its end (the label keeps the whole name for the scores).
    nome->setText(text);
    nome->adjustSize();
    const int columnLeft = twips::px(7350);
    const int columnRight = twips::px(9750);
    // At 15 twips to a pixel the column runs from 490 to 650 and the usual left edge is 570. A 60
    // px name stays at 570, a 100 px name moves left to 550, and a 200 px name is cut to 160 px
    // and starts at 490.
    const int width = std::min(nome->width(), columnRight - columnLeft);
    nome->resize(width, nome->height());
    const int left = std::min(twips::px(8550), columnRight - width);
    nome->move(left, nome->y());
}

RoundPhase Form1::phase() const {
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
    if (Picture1->isHidden()) {
        return RoundPhase::Question;
    }
    // The panel up with SI and NO asks for the final answer; up without them, it is the news of
    // a verdict.
    return Command1->isHidden() ? RoundPhase::Verdict : RoundPhase::Confirming;
}

void Form1::newGameCommand() {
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
    for (FilledShape* bar : Shape1) {
        bar->setColours(esattaColour(), esattaColour());
    }
    for (QWidget* widget : {static_cast<QWidget*>(definitiva), static_cast<QWidget*>(esatta),
                            static_cast<QWidget*>(risposta), static_cast<QWidget*>(sbagliata),
                            static_cast<QWidget*>(Picture1)}) {
        widget->hide();
    }
    m_state.firstNamePrompt = false;
    startNewGame();
}

void Form1::clearGameQuestions() {
    for (auto& text : m_state.questionTexts) {
        text.clear();
    }
    for (auto& option : m_state.optionTexts) {
        for (auto& text : option) {
            text.clear();
        }
    }
    // Options are stored from 1 to 4, so 0 means that no option is right: judgeAnswer subtracts 1
    // and gets -1, which matches no choice.
    m_state.correctOptions.fill(0);
}

void Form1::startNewGame() {
    if (m_state.playerName.isEmpty()) {
        return;
    }
    beginNewBoard();
    hangUpCall();
    film->rewind();
    film->stop();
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
        film->play();
        if (drawn == Draw::Failed) {
            m_services.prompts.message(kNoQuestions, kGameTitle, Prompts::Icon::Warning,
                                       Prompts::Buttons::Ok);
        }
    });
}

void Form1::beginGame() {
    setNome(m_state.playerName);
    m_state.levelIndex = 0;
    for (SvgPicture* light : lucina) {
        light->hide();
    }
    for (SvgPicture* lifeline : {telefonata, pubblico, cinquanta}) {
        lifeline->show();
    }
    domanda->show();
    for (SvgPicture* picture : {telefonata, pubblico, cinquanta, esci}) {
        picture->setEnabled(true);
    }
    m_state.gameStatus = QStringLiteral("in gioco");
    m_state.gameStartTime = m_services.clock.timeOfDay();
    crono->start();
    cronos->show();
    Label2->hide();
    for (std::size_t k = 0; k < 4; ++k) {
        posss[k]->setEnabled(true);
        posss[k]->show();
        Label1[k]->setEnabled(true);
        Label1[k]->show();
    }
    playTier(QStringLiteral("domfa"));
    film->load(m_state.skinAnimationPath);
    film->play();
    domanda->setEnabled(true);
    m_listOffered = true;
    loadnewlist->setEnabled(!m_drawing);
}

void Form1::startDraw() {
    // The loading notice, also where a final answer asked before had put it away.
    Label3->show();
    Label4->show();
    ProgressBar1->show();
    Annulla->show();
    // Deciphered and read a piece at a time in memory, aside: no plain copy reaches the disk, and
    // the window paints and takes commands throughout.
    // The default list under the key it was shipped with, whatever brivo.ini holds now.
    const std::string list = m_state.lastListPath.toStdString();
    m_drawTask = std::make_unique<DrawTask>(list, lists::keyForList(list, m_services.listKey),
                                            m_services.random, m_recent);
    connect(m_drawTask.get(), &DrawTask::progressed, this,
            [this](double share) { ProgressBar1->setValue(static_cast<int>(share * 15)); });
    connect(m_drawTask.get(), &DrawTask::finished, this, &Form1::drawFinished);
    ProgressBar1->setValue(0); // last: the bar's watchers see a draw under way
}

void Form1::drawFinished(const QuestionDraw& draw) {
    const bool cancelled = m_drawTask->cancelled();
    m_drawTask.release()->deleteLater(); // its thread has ended; it goes once this signal is over
    Annulla->hide();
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
        ProgressBar1->hide();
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

void Form1::stopDraw() {
    // Stopped here, and deleted once whatever it is signalling now is over.
    if (m_drawTask) {
        m_drawTask->stop();
        m_drawTask.release()->deleteLater();
    }
    m_afterDraw = {};
    m_drawing = false;
    m_waitHeld = false;
    Annulla->hide();
}

void Form1::endDraw(Draw drawn) {
    m_drawing = false;
    loadnewlist->setEnabled(m_listOffered);
    Picture1->hide();
    if (auto then = std::exchange(m_afterDraw, {})) {
        then(drawn);
    }
    // A wait that ran out during a draw that replaced nothing goes on now.
    if (std::exchange(m_waitHeld, false) && drawn != Draw::Shown) {
        waitEnded();
    }
}

void Form1::loadNewListCommand() {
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
        setNome(QStringLiteral("...") + m_state.playerName + QStringLiteral("..."));
        film->rewind();
        drawBehindPanel([this, replaced](Draw drawn) {
            replaced(drawn);
            for (std::size_t k = 0; k < 4; ++k) {
                posss[k]->setEnabled(true);
                Label1[k]->setEnabled(true);
            }
            for (SvgPicture* picture : {telefonata, cinquanta, esci}) {
                picture->setEnabled(true);
            }
            playTier(QStringLiteral("domfa"));
            playStudio();
            pubblico->setEnabled(true);
        });
        return;
    }
    film->rewind();
    film->rewind();
    drawBehindPanel([this, replaced](Draw drawn) {
        replaced(drawn);
        playStudio();
    });
}

void Form1::drawBehindPanel(std::function<void(Draw)> then) {
    // A final answer left open goes with the question the draw replaces, its lit answer too:
    // after a draw that replaced nothing the player chooses again.
    if (phase() == RoundPhase::Confirming) {
        for (FilledShape* bar : Shape1) {
            bar->hide();
            bar->setColours(esattaColour(), esattaColour());
        }
    }
    for (QWidget* choice : {static_cast<QWidget*>(definitiva), static_cast<QWidget*>(Command1),
                            static_cast<QWidget*>(Command2)}) {
        choice->hide();
    }
    // The draw belongs to the game it was started for: another list waits for its end.
    m_drawing = true;
    loadnewlist->setEnabled(false);
    m_afterDraw = std::move(then);
    Picture1->show();
    startDraw();
}

void Form1::playStudio() {
    film->rewind();
    film->load(m_state.skinAnimationPath);
    film->play();
}

void Form1::startBlink() {
    m_state.attendi = QStringLiteral("0");
    // `passa` must be back to "no" before the timer starts. A "si" left by an earlier wait would
    // let waitForPassa return at once.
    m_state.passa = QStringLiteral("no");
    m_state.casuale = QStringLiteral("10");
    Timer3->start();
}

void Form1::startSuspense() {
    m_state.attendi = QStringLiteral("0");
    // The product is cut to a whole number, so a draw of 0.55 gives 4.4 and stores "4". startBlink
    // stores a fixed "10" in the same label, so the two waits must not be armed at the same time.
    m_state.casuale = QString::number(static_cast<int>(m_services.random.next() * 8));
    m_state.passa = QStringLiteral("no");
    Timer2->start();
}

void Form1::showQuestion(std::function<void()> then) {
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

void Form1::presentQuestion() {
    const int level = m_state.levelIndex;
    for (FilledShape* bar : Shape1) {
        bar->hide();
    }
    for (QWidget* widget : {static_cast<QWidget*>(definitiva), static_cast<QWidget*>(esatta),
                            static_cast<QWidget*>(risposta), static_cast<QWidget*>(sbagliata),
                            static_cast<QWidget*>(Picture1)}) {
        widget->hide();
    }
    film->goToFrame(665);
    film->play();
    for (int k = 0; k < level; ++k) {
        lucina[static_cast<std::size_t>(k)]->show();
    }
    const auto index = static_cast<std::size_t>(level);
    domanda->setText(firstLetterUp(m_state.questionTexts[index]));
    for (std::size_t k = 0; k < 4; ++k) {
        const QString& text = m_state.optionTexts[k][index];
        QFont font = posss[k]->font();
        font.setPointSizeF(text.size() > 26 ? 8 : 9);
        posss[k]->setFont(font);
        Label1[k]->show();
        Label1[k]->setEnabled(true);
        posss[k]->setEnabled(true);
        posss[k]->setText(firstLetterUp(text));
        followOption(k);
    }
    m_state.difficoltaw = QString::number(level);
    m_state.giusta = QString::number(m_state.correctOptions[index]);
    if (m_state.startupComplete == 1) {
        playTier(prizes::questionSound(level));
    }
    // The focus goes to answer A, which a reader speaks: the question is told first.
    accessibility::announceNow(domanda);
    if (m_keyboardPlay) {
        banner[0]->setFocus(Qt::OtherFocusReason); // a new question starts at its first option
    }
}

void Form1::chooseOption(int k) {
    // The panel keeps choices out of a wait; the victory's blink runs with the panel down, and
    // the answer it celebrates is already judged.
    if (!accepts(RoundCommand::ChooseOption) || k < 0 || k > 3) {
        return;
    }
    m_state.indice = QString::number(k);
    Picture1->show();
    definitiva->show();
    Command1->show();
    Command2->show();
    Label3->hide();
    Label4->hide();
    ProgressBar1->hide();
    FilledShape* bar = Shape1[static_cast<std::size_t>(k)];
    bar->setColours(yellow(), yellow());
    bar->show();
}

void Form1::withdrawAnswer() {
    if (!accepts(RoundCommand::Withdraw)) {
        return;
    }
    definitiva->hide();
    Command1->hide();
    Command2->hide();
    Picture1->hide();
    playTier(prizes::wrongAnswerSound(m_state.levelIndex));
    for (FilledShape* bar : Shape1) {
        bar->hide();
        bar->setColours(esattaColour(), esattaColour());
    }
}

void Form1::judgeAnswer() {
    if (!accepts(RoundCommand::Confirm)) {
        return;
    }
    definitiva->hide();
    Command1->hide();
    Command2->hide();
    risposta->show();
    esatta->hide();
    sbagliata->hide();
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
            posss[k]->setEnabled(true);
            posss[k]->show();
            Label1[k]->setEnabled(true);
            Label1[k]->show();
        }
        afterWait([this, step] { step < 15 ? rightAnswer(step) : topPrize(); });
        return;
    }

    definitiva->hide();
    Command1->hide();
    Command2->hide();
    Picture1->hide();
    playTier(prizes::wrongAnswerSound(m_state.levelIndex));
    const int failed = ++m_state.levelIndex;
    Picture1->show();
    risposta->show();
    startSuspense();
    afterWait([this, failed] { wrongAnswer(failed); });
}

void Form1::rightAnswer(int step) {
    playTier(prizes::rightAnswerSound(step));
    esatta->show();
    showQuestion([this] {
        telefonf->hide();
        film->show();
        film->play();
        m_judging = false;
    });
}

void Form1::topPrize() {
    // The victory animation, and the payout fifteen seconds later.
    playTier(QStringLiteral("cordi"));
    esatta->show();
    cronos->hide();
    crono->stop();
    domanda->hide();
    lucina[14]->show();
    Picture1->hide();
    film->load(QDir(m_services.programFolder).filePath(QStringLiteral("vittoria.json")));
    film->play();
    m_state.gameStatus = QStringLiteral("finita");
    m_topPrizeOwed = true;
    startBlink();
    afterWait([this] {
        for (std::size_t k = 0; k < 4; ++k) {
            posss[k]->hide();
            Label1[k]->hide();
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

void Form1::wrongAnswer(int failed) {
    sbagliata->show();
    const int chosen = m_state.indice.toInt();
    if (chosen >= 0 && chosen < 4) {
        FilledShape* bar = Shape1[static_cast<std::size_t>(chosen)];
        bar->setColours(sbagliataColour(), sbagliataColour());
        bar->show();
    }
    startBlink();
    afterWait([this, failed] {
        const int generation = m_generation;
        m_services.prompts.message(prizes::wrongAnswerMessage(failed, !euro->isHidden()),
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

void Form1::walkAway() {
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
                                   walkaway::message(m_state.levelIndex, euroo->isChecked()),
                               kGameTitle, Prompts::Icon::Warning, Prompts::Buttons::Ok);
    recordResult();
    m_state.gameStatus = QStringLiteral("finita");
    endGame();
}

void Form1::assegnoTick() {
    if (m_state.attendi != u"0") {
        m_state.attendi = QString::number(m_state.attendi.toInt() + 1);
        return;
    }
    m_state.attendi = QStringLiteral("1");
    m_state.passa = QStringLiteral("si");
    assegno->stop();
    // Cleared before recordResult, which opens a modal window. A command or an exit that arrives
    // while it is open would otherwise find the prize still owed and record it a second time.
    m_topPrizeOwed = false;
    recordResult();
    endGame();
}

void Form1::payOwedTopPrize() {
    if (!m_topPrizeOwed) {
        return;
    }
    m_topPrizeOwed = false;
    // The payout timer is stopped so that assegnoTick cannot record the same prize later. Unlike
    // endGame, this method asks nothing about playing again, since the command that called it
    // carries on by itself.
    assegno->stop();
    beginNewBoard(); // ends the victory's blink, if it is still running
    recordResult();
    hideAnswerPanel();
    clearBoard();
}

// The program ends at once, with no window to show: the prize goes into the tables all the
// same.
void Form1::payOwedTopPrizeOnExit() {
    if (!m_topPrizeOwed) {
        return;
    }
    m_topPrizeOwed = false;
    HighScores(m_services.settings, m_services.clock)
        .record(nome->text(), m_state.difficoltaw, m_state.cronoTicks);
}

void Form1::hideAnswerPanel() {
    Picture1->hide();
    for (FilledShape* bar : Shape1) {
        bar->hide();
    }
    for (QLabel* label : {definitiva, risposta, esatta, sbagliata}) {
        label->hide();
    }
    // chooseOption hides these two labels to make room for the confirmation. They are shown again
    // here so that the panel is complete when the next draw puts it up.
    Label3->show();
    Label4->show();
}

void Form1::hangUpCall() {
    telefon->stop();
    telefonf->hide();
    film->show();
}

void Form1::endGame() {
    hideAnswerPanel();
    const bool again = m_services.prompts.message(QStringLiteral("Desideri giocare ancora?"),
                                                  kGameTitle, Prompts::Icon::Question,
                                                  Prompts::Buttons::YesNo) == Prompts::Answer::Yes;
    if (again) {
        // The name is asked before the board is cleared, with the old one as default. If it comes
        // back empty, the board is still cleared and startNewGame returns at once, so the window
        // stays idle.
        m_state.playerName = m_services.prompts.input(kNamePrompt, kNameTitle, m_state.playerName);
    }
    clearBoard();
    if (again) {
        startNewGame();
    }
}

void Form1::clearBoard() {
    // With this status judgeAnswer returns before judging anything. levelIndex is not reset here;
    // a successful draw does that.
    m_state.gameStatus = QStringLiteral("finita");
    for (SvgPicture* picture : {cinquanta, telefonata, esci}) {
        picture->setEnabled(false);
    }
    crono->stop();
    cronos->hide();
    Label2->show();
    pubblico->setEnabled(false);
    domanda->hide();
    for (SvgPicture* light : lucina) {
        light->hide();
    }
    for (std::size_t k = 0; k < 4; ++k) {
        Label1[k]->hide();
        posss[k]->hide();
    }
    // A phone call left on screen ends with its game: the next one starts on the studio.
    hangUpCall();
}

void Form1::recordResult() {
    HighScores scores(m_services.settings, m_services.clock);
    // levelIndex is replaced by what record returns and no longer counts the questions of this
    // game. Whatever needs the level reached has to read it before this call.
    m_state.levelIndex = scores.record(nome->text(), m_state.difficoltaw, m_state.cronoTicks);
    HighWindow window(scores, m_services.prompts, this);
    m_services.showModal(window);
}

void Form1::showHighScores() {
    HighScores scores(m_services.settings, m_services.clock);
    // The same window as after a game, but without a call to record, so the tables gain no entry
    // and levelIndex keeps its value.
    HighWindow window(scores, m_services.prompts, this);
    m_services.showModal(window);
}

} // namespace tessaro
