// The window over its round: the board shows the look the round tells it, and its clicks, keys
// and menus become the round's commands.
#include "game/core/form1.h"

#include "game/settings/high_scores.h"
#include "game/settings/high_window.h"
#include "platform/media/animation_area.h"
#include "platform/media/svg_picture.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace tessaro {

QWidget* Form1::widget(Control control) const {
    const auto at = static_cast<std::size_t>(control);
    if (control >= Control::lucina) {
        return lucina[at - static_cast<std::size_t>(Control::lucina)];
    }
    if (control >= Control::posss) {
        return posss[at - static_cast<std::size_t>(Control::posss)];
    }
    if (control >= Control::Label1) {
        return Label1[at - static_cast<std::size_t>(Control::Label1)];
    }
    if (control >= Control::Shape1) {
        return Shape1[at - static_cast<std::size_t>(Control::Shape1)];
    }
    switch (control) {
    case Control::Picture1:
        return Picture1;
    case Control::Label3:
        return Label3;
    case Control::Label4:
        return Label4;
    case Control::ProgressBar1:
        return ProgressBar1;
    case Control::Annulla:
        return Annulla;
    case Control::definitiva:
        return definitiva;
    case Control::Command1:
        return Command1;
    case Control::Command2:
        return Command2;
    case Control::risposta:
        return risposta;
    case Control::esatta:
        return esatta;
    case Control::sbagliata:
        return sbagliata;
    case Control::domanda:
        return domanda;
    case Control::film:
        return film;
    case Control::lire:
        return lire;
    case Control::euro:
        return euro;
    case Control::cinquanta:
        return cinquanta;
    case Control::telefonata:
        return telefonata;
    case Control::pubblico:
        return pubblico;
    case Control::esci:
        return esci;
    case Control::nome:
        return nome;
    case Control::cronos:
        return cronos;
    case Control::Label2:
        return Label2;
    case Control::telefonf:
        return telefonf;
    default:
        return nullptr;
    }
}

QAction* Form1::menuItem(Control control) const {
    switch (control) {
    case Control::loadnewlist:
        return loadnewlist;
    case Control::liree:
        return liree;
    case Control::euroo:
        return euroo;
    case Control::attiva:
        return attiva;
    case Control::disattivo:
        return disattivo;
    default:
        return nullptr;
    }
}

void Form1::followRound() {
    GameRound* round = m_round.get();
    // The round starts from the board as it was built.
    for (std::size_t at = 0; at < static_cast<std::size_t>(Control::Count); ++at) {
        const auto control = static_cast<Control>(at);
        if (QAction* item = menuItem(control)) {
            round->setLook(control, {.shown = item->isVisible(),
                                     .enabled = item->isEnabled(),
                                     .checked = item->isChecked(),
                                     .text = {},
                                     .colour = {}});
        } else if (QWidget* shown = widget(control)) {
            const auto* label = qobject_cast<QLabel*>(shown);
            const auto* bar = qobject_cast<FilledShape*>(shown);
            round->setLook(control, {.shown = !shown->isHidden(),
                                     .enabled = shown->isEnabled(),
                                     .checked = false,
                                     .text = label ? label->text() : QString(),
                                     .colour = bar ? bar->fillColour() : QColor()});
        }
    }
    connect(round, &GameRound::shownChanged, this, [this](Control control, bool shown) {
        if (QAction* item = menuItem(control)) {
            item->setVisible(shown);
        } else {
            widget(control)->setVisible(shown);
        }
    });
    connect(round, &GameRound::enabledChanged, this, [this](Control control, bool enabled) {
        if (QAction* item = menuItem(control)) {
            item->setEnabled(enabled);
        } else {
            widget(control)->setEnabled(enabled);
        }
    });
    connect(round, &GameRound::checkedChanged, this, [this](Control control, bool checked) {
        if (QAction* item = menuItem(control)) {
            item->setChecked(checked);
        }
    });
    connect(round, &GameRound::textChanged, this, [this](Control control, const QString& text) {
        if (control == Control::nome) {
            setNome(text);
            return;
        }
        if (auto* label = qobject_cast<QLabel*>(widget(control))) {
            label->setText(text);
        }
        // Each banner says its option and the question it answers.
        if (control == Control::domanda) {
            for (std::size_t k = 0; k < banner.size(); ++k) {
                followOption(k);
            }
        } else if (control >= Control::posss && control < Control::lucina) {
            followOption(static_cast<std::size_t>(control) -
                         static_cast<std::size_t>(Control::posss));
        }
    });
    connect(round, &GameRound::barColourChanged, this, [this](int k, const QColor& colour) {
        Shape1[static_cast<std::size_t>(k)]->setColours(colour, colour);
    });
    connect(round, &GameRound::optionPointsChanged, this, [this](int k, qreal points) {
        QLabel* label = posss[static_cast<std::size_t>(k)];
        QFont font = label->font();
        font.setPointSizeF(points);
        label->setFont(font);
    });
    connect(round, &GameRound::progressChanged, ProgressBar1, &QProgressBar::setValue);
    connect(round, &GameRound::filmLoaded, this, [this](const QString& path) { film->load(path); });
    connect(round, &GameRound::filmPlayed, this, [this] { film->play(); });
    connect(round, &GameRound::filmStopped, this, [this] { film->stop(); });
    connect(round, &GameRound::filmRewound, this, [this] { film->rewind(); });
    connect(round, &GameRound::filmAtFrame, this, [this](int frame) { film->goToFrame(frame); });
    connect(round, &GameRound::questionPresented, this, [this] {
        // The focus goes to answer A, which a reader speaks: the question is told first.
        accessibility::announceNow(domanda);
        if (m_keyboardPlay) {
            m_focusFirstOption = true; // a new question starts at its first option
            focusFirstOption();
        }
    });
    connect(round, &GameRound::callComposed, this, &Form1::fitCallText);
    connect(round, &GameRound::pollOpened, this, [this](const lifelines::Poll& poll, bool muted) {
        // Before the poll takes the keyboard: closed, it gives it back to where it was.
        giveKeyboardToOptions(m_pollFromKeyboard);
        m_poll.open(m_services.programFolder, poll, muted, this);
    });
    connect(round, &GameRound::scoresRecorded, this, [this](HighScores& scores) {
        HighWindow window(scores, m_services.prompts, this);
        m_services.showModal(window);
    });
    Timer2 = round->Timer2;
    Timer3 = round->Timer3;
    assegno = round->assegno;
    crono = round->crono;
    telefon = round->telefon;
}

void Form1::buildCommands() {
    GameRound* round = m_round.get();
    for (QPushButton* button : {Command1, Command2}) {
        connect(button, &QPushButton::clicked, this,
                [this, button] { keepKeyboardOnChosenOption(button); });
    }
    connect(Command1, &QPushButton::clicked, round, &GameRound::judgeAnswer);
    connect(Command2, &QPushButton::clicked, round, &GameRound::withdrawAnswer);
    connect(Annulla, &QPushButton::clicked, round, &GameRound::cancelDraw);
    connect(esci, &SvgPicture::clicked, round, &GameRound::walkAway);
    connect(cinquanta, &SvgPicture::clicked, this, &Form1::useFiftyFifty);
    connect(telefonata, &SvgPicture::clicked, this, &Form1::startPhoneCall);
    connect(pubblico, &SvgPicture::clicked, this, &Form1::askAudience);
    for (QLabel* option : posss) {
        option->installEventFilter(this);
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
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
            if (watched == posss[k] && mouse->button() == Qt::LeftButton && posss[k]->isEnabled()) {
                m_round->chooseOption(static_cast<int>(k));
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::setNome(const QString& text) {
    // The name sits at its place in the right-hand column and grows to the right. One that
    // would cross the column's border moves left to stay inside it, and one wider than the
    // column is cut at its end (the label keeps the whole name for the scores).
    nome->setText(text);
    nome->adjustSize();
    const int columnLeft = twips::px(7350);
    const int columnRight = twips::px(9750);
    const int width = std::min(nome->width(), columnRight - columnLeft);
    nome->resize(width, nome->height());
    const int left = std::min(twips::px(8550), columnRight - width);
    nome->move(left, nome->y());
}

void Form1::focusFirstOption() {
    // The first question of a game comes before its options show, behind the boxes that ended
    // the last game: a hidden option, or one in a window that is not active, takes no focus
    // that shows. It takes it as it shows and as the window comes back, or the keyboard stays
    // where the last game's answer left it.
    if (!m_focusFirstOption || banner[0]->isHidden() || !banner[0]->isEnabled()) {
        return;
    }
    banner[0]->setFocus(Qt::OtherFocusReason);
    m_focusFirstOption = !isActiveWindow();
}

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
    if (m_round->useFiftyFifty()) {
        giveKeyboardToOptions(fromKeyboard);
    }
}

void Form1::startPhoneCall() {
    const bool fromKeyboard = telefonata->hasFocus();
    if (m_round->startPhoneCall()) {
        giveKeyboardToOptions(fromKeyboard);
    }
}

void Form1::askAudience() {
    m_pollFromKeyboard = pubblico->hasFocus();
    m_round->askAudience();
}

void Form1::exitProgram() {
    m_round->exitProgram();
    QApplication::closeAllWindows();
    m_services.quit();
}

void Form1::showHighScores() {
    HighScores scores(m_services.settings, m_services.clock);
    HighWindow window(scores, m_services.prompts, this);
    m_services.showModal(window);
}

} // namespace tessaro
