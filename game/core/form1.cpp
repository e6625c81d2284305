#include "game/core/form1.h"

#include "game/core/clock_text.h"
#include "game/core/draw_task.h"
#include "game/core/frame_origin.h"
#include "game/core/prize_ladder.h"
#include "game/lifelines/waits.h"
#include "game/settings/game_settings.h"
#include "platform/media/animation_area.h"
#include "platform/media/sound_player.h"
#include "platform/media/svg_picture.h"
#include "platform/system/clock.h"
#include "platform/system/program_start.h"
#include "platform/system/settings_store.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/colours.h"
#include "platform/ui/fitted_label.h"
#include "platform/ui/palette.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <cmath>

namespace tessaro {

namespace {

using board::kClientHeight;
using board::kClientWidth;
using board::kFrameWidth;
// The outer size of the window the layout was designed in exceeds its client area by these
// (borders, caption and menu bar); the play area is placed from that outer size, whatever the
// window manager draws, so it sits where the artwork expects it.
constexpr int kDecorationWidth = 120;
constexpr int kDecorationHeight = 630;

} // namespace

QString Form1::windowCaption() {
    return QStringLiteral("\"Brivo - Vuoi essere tessaro?\" 4.1");
}

Form1::Form1(GameServices services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)),
      m_round(std::make_unique<GameRound>(RoundServices{
          .prompts = m_services.prompts,
          .settings = m_services.settings,
          .sound = m_services.sound,
          .random = m_services.random,
          .clock = m_services.clock,
          .programFolder = m_services.programFolder,
          .listKey = m_services.listKey,
          .timerScale = m_services.timerScale,
      })) {
    setObjectName(QStringLiteral("Form1"));
    setUpMainWindow(
        *this, windowCaption(),
        QDir(m_services.programFolder).filePath(QStringLiteral("pictures/tessaro.svg")));
    if (!m_services.quit) {
        m_services.quit = [] { QCoreApplication::exit(0); };
    }
    if (!m_services.showModal) {
        m_services.showModal = [](QDialog& dialog) { dialog.exec(); };
    }
    buildBoard();
    buildMenus();
    buildCommands();
    buildKeyboard();
    followRound();
    // A fixed single border: the window keeps the size of its board and menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Form1::~Form1() = default;

void Form1::buildBoard() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twips::px(kClientWidth), twips::px(kClientHeight));
    client->setAutoFillBackground(true);
    setColours(*client, {{QPalette::Window, QColor(8, 10, 40)}});
    setCentralWidget(client);
    board::build(*this, *client, m_services.film.release(),
                 QDir(m_services.programFolder).filePath(QStringLiteral("pictures")));

    for (std::size_t k = 0; k < 4; ++k) {
        connect(Shape1[k], &FilledShape::changed, this, [this, k] { followBar(k); });
        followOption(k);
    }
    // A screen reader reads the ladder step by step with its prize, the question in play marked.
    const auto stepInPlay = [this] {
        return state().gameStatus == u"in gioco" ? 14 - state().levelIndex : -1;
    };
    accessibility::describeAsList(
        lire, [this] { return ladderSteps(false); }, stepInPlay);
    accessibility::describeAsList(
        euro, [this] { return ladderSteps(true); }, stepInPlay);
}

void Form1::buildMenus() {
    const auto action = [&](QMenu* menu, const QString& name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    file = menuBar()->addMenu(QStringLiteral("&Brivo"));
    file->setObjectName(QStringLiteral("file"));
    starrt = action(file, QStringLiteral("starrt"), QStringLiteral("&Nuova Partita"));
    loadnewlist =
        action(file, QStringLiteral("loadnewlist"), QStringLiteral("Carica Lista Domande"));
    loadnewlist->setEnabled(false);
    valutaa = file->addMenu(QStringLiteral("Tipo di valuta"));
    valutaa->setObjectName(QStringLiteral("valutaa"));
    liree = action(valutaa, QStringLiteral("liree"), QStringLiteral("Lire"));
    euroo = action(valutaa, QStringLiteral("euroo"), QStringLiteral("Euro"));
    soot = file->addMenu(QStringLiteral("Sonoro"));
    soot->setObjectName(QStringLiteral("soot"));
    attiva = action(soot, QStringLiteral("attiva"), QStringLiteral("Attivo"));
    disattivo = action(soot, QStringLiteral("disattivo"), QStringLiteral("Disattivo"));
    // The sound menu exists but is never offered: the stored setting rules the whole run.
    soot->menuAction()->setVisible(false);
    soot->menuAction()->setEnabled(false);
    hii = action(file, QStringLiteral("hii"), QStringLiteral("High Scores"));
    exit = action(file, QStringLiteral("exit"), QStringLiteral("E&sci"));
    T = menuBar()->addMenu(QStringLiteral("&?"));
    T->setObjectName(QStringLiteral("T"));
    help = action(T, QStringLiteral("help"), QStringLiteral("&Aiuto"));
    ss = action(T, QStringLiteral("ss"), QStringLiteral("I&nfo"));
    for (QAction* a : {liree, euroo, attiva, disattivo}) {
        a->setCheckable(true);
    }

    GameRound* round = m_round.get();
    connect(liree, &QAction::triggered, round, &GameRound::chooseLire);
    connect(euroo, &QAction::triggered, round, &GameRound::chooseEuro);
    connect(attiva, &QAction::triggered, round, &GameRound::soundOn);
    connect(disattivo, &QAction::triggered, round, &GameRound::soundOff);
    connect(exit, &QAction::triggered, this, &Form1::exitProgram);
    connect(starrt, &QAction::triggered, round, &GameRound::newGameCommand);
    connect(loadnewlist, &QAction::triggered, round, &GameRound::loadNewListCommand);
    connect(hii, &QAction::triggered, this, &Form1::showHighScores);
    connect(help, &QAction::triggered, this, &Form1::showHelp);
    connect(ss, &QAction::triggered, this, &Form1::showInfo);
}

void Form1::buildKeyboard() {
    for (std::size_t k = 0; k < 4; ++k) {
        connect(banner[k], &SvgPicture::clicked, this, [this, k] { pressOption(k); });
        // The letters A to D choose an option from anywhere on the board.
        auto* letter = new QShortcut(QKeySequence(Qt::Key_A + static_cast<int>(k)), this);
        connect(letter, &QShortcut::activated, this, [this, k] {
            if (banner[k]->isEnabled() && !banner[k]->isHidden()) {
                banner[k]->setFocus(Qt::ShortcutFocusReason);
                pressOption(k);
            }
        });
    }
}

void Form1::followOption(std::size_t k) {
    // The banner can be pressed exactly when its option can be chosen, and says what it holds.
    banner[k]->setVisible(!posss[k]->isHidden());
    banner[k]->setEnabled(posss[k]->isEnabled());
    if (k == 0) {
        focusFirstOption();
    }
    const QString place = QStringLiteral("Risposta ") + QChar(u'A' + static_cast<char16_t>(k));
    const QString text = posss[k]->text();
    banner[k]->setAccessibleName(text.isEmpty() ? place : place + QStringLiteral(": ") + text);
    // Each option is about the question: a reader that lands on it can tell that too.
    banner[k]->setAccessibleDescription(domanda->text());
}

void Form1::pressOption(std::size_t k) {
    m_focusFirstOption = false;
    // A banner pressed while it has the focus was pressed from the keyboard (the board's
    // controls take no focus from a click): the keyboard goes on to "NO", the safe answer.
    m_keyboardPlay = banner[k]->hasFocus();
    m_round->chooseOption(static_cast<int>(k));
    if (m_keyboardPlay && !Command2->isHidden()) {
        Command2->setFocus(Qt::OtherFocusReason);
    }
}

void Form1::keepKeyboardOnChosenOption(const QPushButton* pressed) {
    // SI or NO pressed from the keyboard: before the button goes, the focus returns to the
    // option chosen, and the next question brings it to the first option.
    m_keyboardPlay = pressed->hasFocus();
    const int chosen = state().indice.toInt();
    if (m_keyboardPlay && chosen >= 0 && chosen < 4) {
        banner[static_cast<std::size_t>(chosen)]->setFocus(Qt::OtherFocusReason);
    }
}

QStringList Form1::ladderSteps(bool inEuro) const {
    QStringList steps;
    for (int step = 15; step >= 1; --step) {
        QString name =
            QStringLiteral("Domanda %1: %2").arg(step).arg(prizes::stepPrize(step, inEuro));
        if (prizes::isGuaranteed(step)) {
            name += QStringLiteral(", garantita");
        }
        if (state().gameStatus == u"in gioco" && state().levelIndex == step - 1) {
            name += QStringLiteral(", domanda in corso");
        }
        steps << name;
    }
    return steps;
}

void Form1::followBar(std::size_t k) {
    // White on a lit yellow or green bar cannot be read: the option turns dark while its bar
    // shows, and back to white and gold when it goes.
    if (!posss[k] || !Label1[k]) {
        return;
    }
    const FilledShape* bar = Shape1[k];
    const QColor fill = bar->fillColour();
    const double luminance = 0.299 * fill.red() + 0.587 * fill.green() + 0.114 * fill.blue();
    const bool lit = !bar->isHidden() && luminance > 128;
    board::setTextColour(*posss[k], lit ? QColor(10, 10, 40) : colours::white);
    board::setTextColour(*Label1[k], lit ? QColor(10, 10, 40) : colours::gold);
}

void Form1::fitCallText(const QString& callText) {
    setColours(*telefonf,
               {{QPalette::WindowText, this->palette().color(QPalette::HighlightedText)}});
    // The whole call sets the size it is typed in: a long name shrinks it once, rather than a
    // step at a time as the text grows, and its end still shows.
    telefonf->setFont(board::callFont());
    telefonf->setText(callText);
    telefonf->setFont(static_cast<FittedLabel*>(telefonf)->drawnFont());
    telefonf->setText(QString());
}

QColor Form1::yellow() {
    return colours::yellow;
}

QColor Form1::esattaColour() const {
    return esatta->palette().color(QPalette::WindowText);
}
QColor Form1::sbagliataColour() const {
    return sbagliata->palette().color(QPalette::WindowText);
}

void Form1::drawPicturesAhead() {
    QList<SvgPicture*> shown;
    for (SvgPicture* picture : Frame1->findChildren<SvgPicture*>()) {
        if (picture->isVisibleTo(this)) {
            shown << picture;
        }
    }
    SvgPicture::drawAhead(shown);
}

void Form1::showHelp() {
    m_help.show(this);
}

void Form1::showInfo() {
    m_info.show(m_services.programFolder, m_services.prompts, this);
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing the window ends the program, also from inside a wait.
    if (m_round->phase() != RoundPhase::Closing) {
        exitProgram();
    }
    event->accept();
}

void Form1::layoutFrame() {
    const QSize client = centralWidget()->size();
    const QSize outer(client.width() * 15 + kDecorationWidth,
                      client.height() * 15 + kDecorationHeight);
    const QPoint origin = frameOrigin(outer, kFrameWidth);
    Frame1->move(twips::px(origin.x()), twips::px(origin.y()));
}

void Form1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutFrame();
}

void Form1::changeEvent(QEvent* event) {
    // Sent before the window gives the focus back to its last focused control.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        focusFirstOption();
    }
    QMainWindow::changeEvent(event);
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    layoutFrame();
}

} // namespace tessaro
