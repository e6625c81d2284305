// The three lifelines on the game window: 50:50, the phone call and the audience poll.
#include "game/core/form1.h"

#include "game/lifelines/lifeline_rules.h"
#include "platform/media/animation_area.h"
#include "platform/media/svg_picture.h"
#include "platform/ui/palette.h"
#include "platform/ui/prompts.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

namespace tessaro {

// A lifeline acts on the question on screen. While an answer is being judged, and during the
// payout after the top prize, the question its tables point at is not the one on screen; during
// a draw that question is about to go; on the idle board there is no question; and a record may
// name no option 1..4 as right. A lifeline then does nothing and stays unused.
bool Form1::lifelineAvailable() const {
    if (!accepts(RoundCommand::Lifeline) || m_state.levelIndex < 0 || m_state.levelIndex > 14) {
        return false;
    }
    const int correct = m_state.correctOptions[static_cast<std::size_t>(m_state.levelIndex)];
    return correct >= 1 && correct <= 4;
}

namespace {

bool confirmed(Prompts& prompts) {
    return prompts.message(lifelines::lifelineConfirmation(),
                           lifelines::lifelineConfirmationTitle(), Prompts::Icon::Question,
                           Prompts::Buttons::YesNo) == Prompts::Answer::Yes;
}

} // namespace

void Form1::giveKeyboardToOptions(bool fromKeyboard) {
    // The lifeline pressed goes from the board; the keyboard goes back to the answers, not on
    // to the door, where two more keys would end the game.
    if (!fromKeyboard) {
        return;
    }
    for (SvgPicture* option : banner) {
        if (option->isEnabled() && !option->isHidden()) {
            option->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void Form1::useFiftyFifty() {
    const bool fromKeyboard = cinquanta->hasFocus();
    if (!lifelineAvailable() || !confirmed(m_services.prompts)) {
        return;
    }
    const int correct = m_state.correctOptions[static_cast<std::size_t>(m_state.levelIndex)];
    const auto [a, b] = lifelines::fiftyFiftyPair(correct, m_services.random);
    for (const int removed : {a, b}) {
        if (removed >= 1 && removed <= 4) {
            posss[static_cast<std::size_t>(removed - 1)]->setEnabled(false);
            Label1[static_cast<std::size_t>(removed - 1)]->setEnabled(false);
        }
    }
    cinquanta->hide();
    giveKeyboardToOptions(fromKeyboard);
    if (m_state.startupComplete == 1) {
        playTier(lifelines::fiftyFiftySound(m_state.levelIndex));
    }
}

void Form1::startPhoneCall() {
    const bool fromKeyboard = telefonata->hasFocus();
    if (!lifelineAvailable() || !confirmed(m_services.prompts)) {
        return;
    }
    telefonf->setText(QString());
    m_state.callShown = 0;
    film->stop();
    film->hide();
    setColours(*telefonf,
               {{QPalette::WindowText, this->palette().color(QPalette::HighlightedText)}});

    const QString name =
        m_services.prompts.input(lifelines::callPrompt(), lifelines::callPromptTitle());
    const int correct = m_state.correctOptions[static_cast<std::size_t>(m_state.levelIndex)];
    m_state.callText =
        lifelines::composeCall(m_state.levelIndex, correct, name, m_services.random).text;
    fitCallText();
    playTier(QStringLiteral("tele"));

    telefon->start();
    telefonata->hide();
    giveKeyboardToOptions(fromKeyboard);
    telefonf->show();
    telefonf->setEnabled(true);
}

void Form1::telefonTick() {
    const int length = static_cast<int>(m_state.callText.size());
    if (telefonf->text().size() == length - 20 && m_state.startupComplete == 1) {
        playTier(lifelines::callClosingSound(m_state.levelIndex));
    }
    ++m_state.callShown;
    telefonf->setText(m_state.callText.left(m_state.callShown));
    if (m_state.callShown >= length) {
        telefon->stop();
    }
}

void Form1::askAudience() {
    const bool fromKeyboard = pubblico->hasFocus();
    if (!lifelineAvailable() || !confirmed(m_services.prompts)) {
        return;
    }
    const lifelines::Poll poll = lifelines::audiencePoll(m_state.difficoltaw.toInt(),
                                                         m_state.giusta.toInt(), m_services.random);
    // Before the poll takes the keyboard: closed, it gives it back to where it was.
    giveKeyboardToOptions(fromKeyboard);
    m_poll.open(m_services.programFolder, poll, disattivo->isChecked(), this);
    if (m_state.startupComplete == 1) {
        playTier(lifelines::pollSound(m_state.levelIndex));
    }
    pubblico->hide();
}

} // namespace tessaro
