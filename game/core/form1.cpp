#include "game/core/form1.h"

#include "game/core/frame_origin.h"
#include "game/core/prize_ladder.h"
#include "platform/media/animation_area.h"
#include "platform/media/svg_picture.h"
#include "platform/system/program_start.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/colours.h"
#include "platform/ui/fitted_label.h"
#include "platform/ui/fonts.h"
#include "platform/ui/palette.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

namespace tessaro {

namespace {

// The client area below the menu bar, and the play area.
constexpr int kClientWidth = 9960;
constexpr int kClientHeight = 6855;
constexpr int kFrameWidth = 9915;
constexpr int kFrameHeight = 6960;
// The outer size of the window the layout was designed in exceeds its client area by these
// (borders, caption and menu bar); the play area is placed from that outer size, whatever the
// window manager draws, so it sits where the artwork expects it.
constexpr int kDecorationWidth = 120;
constexpr int kDecorationHeight = 630;

using colours::cyan;
using colours::gold;
using colours::green;
using colours::red;
using colours::white;

// How far a text may shrink to fit its banner before it is cut short.
constexpr qreal kSmallestQuestionPoints = 7;
constexpr qreal kSmallestOptionPoints = 6;
constexpr qreal kSmallestCallPoints = 6;

QFont boardFont(qreal points, bool bold) {
    return fonts::named(QStringLiteral("Tahoma"), points, bold);
}

// A disabled label (an option removed by 50:50) is drawn greyed whatever its own colour.
void setTextColour(QLabel* label, const QColor& colour) {
    setColours(*label, QPalette::WindowText, colour, QColor(96, 100, 140));
}

QFont callFont() {
    return fonts::named(QStringLiteral("Verdana"), 9.75, true);
}

// A board label: transparent, white, plain text, at its place in twips; sized to its text
// when no width is given.
template <class Label = QLabel>
Label* makeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                 int width, int height) {
    auto* label = new Label(parent);
    label->setText(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    setTextColour(label, white);
    label->setFont(boardFont(8.25, false));
    if (width > 0) {
        label->setGeometry(twips::rect(left, top, width, height));
    } else {
        label->move(twips::px(left), twips::px(top));
        label->adjustSize();
    }
    return label;
}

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

SvgPicture* Form1::makePicture(QWidget* parent, const QString& name, const QString& picture,
                               int left, int top, int width, int height) {
    auto* control = new SvgPicture(parent);
    control->setObjectName(name);
    control->setFile(
        QDir(m_services.programFolder).filePath(QStringLiteral("pictures/") + picture));
    control->setGeometry(twips::rect(left, top, width, height));
    return control;
}

void Form1::buildBoard() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twips::px(kClientWidth), twips::px(kClientHeight));
    client->setAutoFillBackground(true);
    setColours(*client, {{QPalette::Window, QColor(8, 10, 40)}});
    setCentralWidget(client);

    Frame1 = new QFrame(client);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->resize(twips::px(kFrameWidth), twips::px(kFrameHeight));

    // Stacking order, bottom first: the background, the studio area and its panel, the
    // highlight bars, then everything drawn over them.
    sfondo = makePicture(Frame1, QStringLiteral("sfondo"), QStringLiteral("sfondo.svg"), 0, 0, 9885,
                         6945);

    film = m_services.film.release();
    film->setParent(Frame1);
    film->setObjectName(QStringLiteral("film"));
    film->setGeometry(twips::rect(735, 960, 6195, 3225));
    film->setAccessibleName(QStringLiteral("Studio"));

    Picture1 = new QFrame(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twips::rect(740, 960, 6190, 3240));
    Picture1->setAutoFillBackground(true);
    setColours(*Picture1, {{QPalette::Window, QColor(4, 6, 30)}});
    Picture1->hide();

    Label3 = makeLabel(Picture1, QStringLiteral("Label3"),
                       QStringLiteral("Elaborazione domande in corso..."), 1905, 1530, 0, 0);
    Label4 = makeLabel(Picture1, QStringLiteral("Label4"),
                       QStringLiteral("Attendere qualche secondo"), 2100, 2115, 0, 0);
    ProgressBar1 = new QProgressBar(Picture1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twips::rect(1680, 1800, 2895, 255));
    ProgressBar1->setRange(0, 15);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    const auto bigLabel = [&](QLabel* label, QRect place, const QColor& colour) {
        label->setGeometry(place);
        label->setFont(boardFont(24, true));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        setTextColour(label, colour);
        label->hide();
        return label;
    };
    const auto panelLabel = [&](const QString& name, const QString& text) {
        return makeLabel(Picture1, name, text, 0, 0, 1, 1);
    };
    // Wider and taller than the board was drawn for, about the same centre: at 24 points the
    // question needs three lines of the panel's width, and must never lose its last words. Its
    // closing question keeps a line of its own rather than being split after "La".
    auto* finalQuestion = makeLabel<FittedLabel>(
        Picture1, QStringLiteral("definitiva"),
        QStringLiteral("E' la tua risposta    definitiva?   La accendiamo?"), 0, 0, 1, 1);
    finalQuestion->setSentencesOnOwnLines(true);
    definitiva = bigLabel(finalQuestion, twips::rect(300, 360, 5595, 1935), cyan);
    risposta = bigLabel(panelLabel(QStringLiteral("risposta"), QStringLiteral("La risposta è...")),
                        twips::rect(120, 840, 5895, 615), cyan);
    esatta = bigLabel(panelLabel(QStringLiteral("esatta"), QStringLiteral("ESATTA!!!")),
                      twips::rect(120, 1440, 5895, 615), green);
    sbagliata = bigLabel(panelLabel(QStringLiteral("sbagliata"), QStringLiteral("SBAGLIATA.")),
                         twips::rect(120, 1440, 5895, 615), red);
    // The final question, the suspense and the verdict are news a screen reader tells at once.
    for (QLabel* news : {definitiva, risposta, esatta, sbagliata}) {
        accessibility::announceWhenShown(news);
    }

    const auto button = [&](const QString& name, const QString& caption, QRect place) {
        auto* b = new QPushButton(caption, Picture1);
        b->setObjectName(name);
        b->setGeometry(place);
        b->setFont(boardFont(12, true));
        b->setCursor(Qt::PointingHandCursor);
        // Reached by Tab, never by a click, and pressed by Enter as well as Space.
        b->setFocusPolicy(Qt::TabFocus);
        b->setAutoDefault(true);
        // The studio's own buttons: gold-rimmed like the answer banners, not desktop grey.
        b->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; border: 2px solid #d9a93a; border-radius: 6px;"
            " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2b3aa0, stop:1 #0d1450); "
            "}"
            "QPushButton:hover { border-color: #ffd95a;"
            " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3b4cc0, stop:1 #16206e); "
            "}"
            "QPushButton:focus { border: 3px solid #ffd95a; }"
            "QPushButton:pressed { background: #0a0f3a; }"));
        b->hide();
        return b;
    };
    Command1 =
        button(QStringLiteral("Command1"), QStringLiteral("SI"), twips::rect(360, 2400, 2175, 495));
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("NO"),
                      twips::rect(3720, 2400, 2175, 495));
    // Under the loading notice: stops a draw that takes too long.
    Annulla = button(QStringLiteral("Annulla"), QStringLiteral("Annulla"),
                     twips::rect(2400, 2520, 1455, 435));

    constexpr int barLefts[4] = {880, 4120, 880, 4120};
    constexpr int barTops[4] = {5760, 5760, 6285, 6285};
    for (std::size_t k = 0; k < 4; ++k) {
        Shape1[k] = new FilledShape(Frame1);
        Shape1[k]->setObjectName(QStringLiteral("Shape1(%1)").arg(k));
        Shape1[k]->setGeometry(twips::rect(barLefts[k], barTops[k], 2775, 255));
        Shape1[k]->setColours(green, green);
        Shape1[k]->hide();
        connect(Shape1[k], &FilledShape::changed, this, [this, k] { followBar(k); });
    }

    auto* question = makeLabel<FittedLabel>(
        Frame1, QStringLiteral("domanda"),
        QStringLiteral("Clicca su \"Nuova Partita\" per iniziare..."), 1365, 4440, 5145, 855);
    question->setMinimumPointSize(kSmallestQuestionPoints);
    domanda = question;
    domanda->setFont(boardFont(9.75, true));
    domanda->setAlignment(Qt::AlignCenter);
    domanda->setWordWrap(true);

    constexpr int letterLefts[4] = {870, 4155, 855, 4155};
    constexpr int letterTops[4] = {5760, 5760, 6285, 6315};
    constexpr int optionLefts[4] = {1155, 4440, 1155, 4425};
    constexpr int optionTops[4] = {5760, 5760, 6300, 6300};
    constexpr int optionWidths[4] = {2460, 2400, 2595, 2430};
    const QString letters[4] = {QStringLiteral("A."), QStringLiteral("B."), QStringLiteral("C."),
                                QStringLiteral("D.")};
    for (std::size_t k = 0; k < 4; ++k) {
        Label1[k] = makeLabel(Frame1, QStringLiteral("Label1(%1)").arg(k), letters[k],
                              letterLefts[k], letterTops[k], 285, 255);
        Label1[k]->setFont(boardFont(9, true));
        setTextColour(Label1[k], gold);
        Label1[k]->hide();
        Label1[k]->setEnabled(false);
        auto* option = makeLabel<FittedLabel>(Frame1, QStringLiteral("posss(%1)").arg(k), QString(),
                                              optionLefts[k], optionTops[k], optionWidths[k], 255);
        option->setMinimumPointSize(kSmallestOptionPoints);
        posss[k] = option;
        posss[k]->setFont(boardFont(9, true));
        posss[k]->setEnabled(false);
        posss[k]->setCursor(Qt::PointingHandCursor);
        // The option text itself is what a screen reader says; the description names the place.
        posss[k]->setAccessibleDescription(QStringLiteral("Risposta ") + letters[k].left(1));
    }
    // Each whole banner, drawn in the background art, takes the click and the keyboard for its
    // option; it lies over the option's letter and text and draws nothing but the focus ring.
    // A few pixels larger than the banner, so the ring runs round its rim.
    constexpr int bannerLefts[4] = {615, 3915, 615, 3915};
    constexpr int bannerTops[4] = {5625, 5625, 6150, 6150};
    constexpr int bannerWidths[4] = {3240, 3195, 3240, 3195};
    for (std::size_t k = 0; k < 4; ++k) {
        banner[k] = new SvgPicture(Frame1);
        banner[k]->setObjectName(QStringLiteral("banner(%1)").arg(k));
        banner[k]->setGeometry(twips::rect(bannerLefts[k], bannerTops[k], bannerWidths[k], 510));
        banner[k]->setPressable(true);
        banner[k]->setPointedRing(true);
        banner[k]->setCursor(Qt::PointingHandCursor);
        followOption(k);
    }

    // The pictures of the right-hand column, in stacking order: where each lies in twips, what a
    // screen reader calls it, and whether it is pressed like a button (then with its name as a
    // tool tip, off until a game starts). The ladder's fifteen lights lie between the ladders
    // and the lifelines' frame.
    struct Placement {
        SvgPicture* Form1::*control;
        const char* name;
        const char* picture;
        QRect twips; // left, top, width, height
        const char* spoken;
        bool pressable;
    };
    static const Placement column[] = {
        {&Form1::lire, "lire", "lire.svg", {7395, 1710, 2355, 3840}, "Montepremi in lire", false},
        {&Form1::euro, "euro", "euro.svg", {7395, 1710, 2355, 3840}, "Montepremi in euro", false},
        {nullptr, "lucina", "lucina.svg", {7815, 0, 240, 135}, nullptr, false},
        {&Form1::Image2,
         "Image2",
         "aiuti_usati.svg",
         {7230, 1110, 2685, 615},
         "Aiuti usati",
         false},
        {&Form1::cinquanta,
         "cinquanta",
         "cinquanta.svg",
         {7320, 1170, 780, 480},
         "Aiuto 50:50",
         true},
        {&Form1::telefonata,
         "telefonata",
         "telefonata.svg",
         {8175, 1170, 780, 480},
         "Aiuto telefonata a casa",
         true},
        {&Form1::pubblico,
         "pubblico",
         "pubblico.svg",
         {9045, 1170, 780, 480},
         "Aiuto del pubblico",
         true},
        {&Form1::esci, "esci", "esci.svg", {8160, 5550, 780, 465}, "Ritirati", true},
    };
    constexpr int lightTops[15] = {5295, 5055, 4800, 4545, 4290, 4050, 3810, 3570,
                                   3315, 3075, 2820, 2580, 2325, 2085, 1830};
    for (const Placement& place : column) {
        const QRect& at = place.twips;
        if (!place.control) {
            for (std::size_t k = 0; k < 15; ++k) {
                lucina[k] = makePicture(Frame1, QStringLiteral("%1(%2)").arg(place.name).arg(k),
                                        QLatin1String(place.picture), at.x(), lightTops[k],
                                        at.width(), at.height());
                lucina[k]->hide();
            }
            continue;
        }
        SvgPicture* picture =
            makePicture(Frame1, QLatin1String(place.name), QLatin1String(place.picture), at.x(),
                        at.y(), at.width(), at.height());
        this->*place.control = picture;
        const QString spoken = QString::fromUtf8(place.spoken);
        picture->setAccessibleName(spoken);
        if (place.pressable) {
            picture->setPressable(true);
            picture->setEnabled(false);
            picture->setToolTip(spoken);
            picture->setCursor(Qt::PointingHandCursor);
        }
    }
    // A screen reader reads the ladder step by step with its prize, the question in play marked.
    const auto stepInPlay = [this] {
        return state().gameStatus == u"in gioco" ? 14 - state().levelIndex : -1;
    };
    accessibility::describeAsList(
        lire, [this] { return ladderSteps(false); }, stepInPlay);
    accessibility::describeAsList(
        euro, [this] { return ladderSteps(true); }, stepInPlay);

    nome = makeLabel<FittedLabel>(Frame1, QStringLiteral("nome"), QString(), 8550, 435, 0, 0);
    nome->setFont(boardFont(14.25, false));
    nome->setAlignment(Qt::AlignCenter);
    setTextColour(nome, gold);

    cronos = makeLabel(Frame1, QStringLiteral("cronos"), QStringLiteral("00.00.00"), 7575, 6195,
                       1995, 330);
    cronos->setFont(boardFont(9.75, true));
    cronos->setAlignment(Qt::AlignCenter);
    cronos->hide();
    Label2 = makeLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("Buon divertimento!"), 7635,
                       6195, 1875, 405);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setWordWrap(true);
    setTextColour(Label2, QColor(200, 200, 255));

    telefonf = makeLabel<FittedLabel>(Frame1, QStringLiteral("telefonf"), QString(), 1800, 1185,
                                      4125, 2670);
    telefonf->setFont(callFont());
    telefonf->setWordWrap(true);
    telefonf->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    telefonf->hide();
    static_cast<FittedLabel*>(telefonf)->setMinimumPointSize(kSmallestCallPoints);

    // Labels, pictures and bars are drawn on their container, beneath the controls that are
    // windows of their own (the studio area, its panel, the panel's buttons and bar), whatever
    // order they were made in: the phone call's text never covers SI and NO.
    for (QWidget* windowed : std::initializer_list<QWidget*>{film, Picture1, ProgressBar1, Command1,
                                                             Command2, Annulla}) {
        windowed->raise();
    }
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
    // Tab goes along the board: the options, SI and NO, the lifelines, the door.
    const std::array<QWidget*, 10> order = {banner[0], banner[1], banner[2],  banner[3], Command1,
                                            Command2,  cinquanta, telefonata, pubblico,  esci};
    for (std::size_t k = 1; k < order.size(); ++k) {
        setTabOrder(order[k - 1], order[k]);
    }
}

void Form1::followOption(std::size_t k) {
    // The banner can be pressed exactly when its option can be chosen, and says what it holds.
    banner[k]->setVisible(!posss[k]->isHidden());
    banner[k]->setEnabled(posss[k]->isEnabled());
    const QString place = QStringLiteral("Risposta ") + QChar(u'A' + static_cast<char16_t>(k));
    const QString text = posss[k]->text();
    banner[k]->setAccessibleName(text.isEmpty() ? place : place + QStringLiteral(": ") + text);
    // Each option is about the question: a reader that lands on it can tell that too.
    banner[k]->setAccessibleDescription(domanda->text());
}

void Form1::pressOption(std::size_t k) {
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
    setTextColour(posss[k], lit ? QColor(10, 10, 40) : white);
    setTextColour(Label1[k], lit ? QColor(10, 10, 40) : gold);
}

void Form1::fitCallText(const QString& callText) {
    setColours(*telefonf,
               {{QPalette::WindowText, this->palette().color(QPalette::HighlightedText)}});
    // The whole call sets the size it is typed in: a long name shrinks it once, rather than a
    // step at a time as the text grows, and its end still shows.
    telefonf->setFont(callFont());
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

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    layoutFrame();
}

} // namespace tessaro
