#include "game/core/board_layout.h"

#include "platform/media/animation_area.h"
#include "platform/media/svg_picture.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/colours.h"
#include "platform/ui/fitted_label.h"
#include "platform/ui/fonts.h"
#include "platform/ui/palette.h"
#include "platform/ui/twips.h"

#include <QDir>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <span>
#include <type_traits>
#include <vector>

namespace tessaro::board {

namespace {

enum class Kind { Panel, Animation, Picture, Label, FittedLabel, ProgressBar, Button, Bar };

// What a control is or does beyond what its kind gives it.
enum Trait : unsigned {
    Hidden = 1U << 0,
    Disabled = 1U << 1,
    Pressable = 1U << 2, // a picture pressed like a button
    Pointing = 1U << 3,  // the pointing hand over it
    PointedRing = 1U << 4,
    WordWrap = 1U << 5,
    OwnLines = 1U << 6,  // each sentence on a line of its own
    Announced = 1U << 7, // news a screen reader tells as soon as it shows
    // A window of its own, drawn over the labels, pictures and bars of its container whatever
    // order they were made in: the phone call's text never covers SI and NO.
    Windowed = 1U << 8,
};

struct Font {
    const char* family;
    qreal points;
    bool bold;
};

constexpr Font kPlain{"Tahoma", 8.25, false};
constexpr Font kBig{"Tahoma", 24, true};
constexpr Font kButton{"Tahoma", 12, true};
constexpr Font kOption{"Tahoma", 9, true};
constexpr Font kQuestion{"Tahoma", 9.75, true};
constexpr Font kName{"Tahoma", 14.25, false};
constexpr Font kCall{"Verdana", 9.75, true};

QFont font(const Font& font) {
    return fonts::named(QLatin1String(font.family), font.points, font.bold);
}

// Where the window keeps the control a row makes.
using Keep = void (*)(BoardControls&, QWidget*);

template <auto member> void keep(BoardControls& controls, QWidget* made) {
    auto& kept = controls.*member;
    kept = dynamic_cast<std::remove_reference_t<decltype(kept)>>(made);
}

template <auto member, std::size_t k> void keepAt(BoardControls& controls, QWidget* made) {
    auto& kept = (controls.*member)[k];
    kept = dynamic_cast<std::remove_reference_t<decltype(kept)>>(made);
}

// One control of the board. Positions are left, top, width and height in twips inside the
// container; a label of no width is sized to its text in the board's plain font.
struct Placement {
    Kind kind;
    const char* name;               // objectName
    const char* parent;             // objectName of the container; none: the window's client area
    QRect twips;                    // left, top, width, height
    unsigned traits = 0;            // Trait
    Font font = kPlain;             // a label's or button's
    QColor colour = colours::white; // a label's text, a bar's fill and rim, a panel's ground
    const char* caption = "";       // a label's or button's text
    const char* picture = "";       // a picture's file in the pictures folder
    const char* spoken = "";        // what a screen reader calls it
    const char* description = "";   // what a screen reader adds
    const char* tip = "";
    Qt::Alignment align{};
    qreal smallest = 0; // the size a fitted text shrinks no further than
    int tab = 0;        // place in the Tab ring, from 1; 0: not in it
    Keep kept = nullptr;
};

using BC = BoardControls;

// A light of the ladder, beside its step.
template <std::size_t k> Placement light(const char* name, int top) {
    return {.kind = Kind::Picture,
            .name = name,
            .parent = "Frame1",
            .twips = {7815, top, 240, 135},
            .traits = Hidden,
            .picture = "lucina.svg",
            .kept = keepAt<&BC::lucina, k>};
}

constexpr Qt::Alignment kCentredTop = Qt::AlignHCenter | Qt::AlignTop;

// Every control in stacking order, bottom first, each container before what it holds: the
// background, the studio area and its panel, the highlight bars, then everything drawn over
// them. Tab goes along the board: the
// options, SI and NO, the lifelines, the door.
std::span<const Placement> placements() {
    static const Placement rows[] = {
        {.kind = Kind::Panel,
         .name = "Frame1",
         .parent = nullptr,
         .twips = {0, 0, kFrameWidth, kFrameHeight},
         .colour = {},
         .kept = keep<&BC::Frame1>},
        {.kind = Kind::Picture,
         .name = "sfondo",
         .parent = "Frame1",
         .twips = {0, 0, 9885, 6945},
         .picture = "sfondo.svg",
         .kept = keep<&BC::sfondo>},
        {.kind = Kind::Animation,
         .name = "film",
         .parent = "Frame1",
         .twips = {735, 960, 6195, 3225},
         .traits = Windowed,
         .spoken = "Studio",
         .kept = keep<&BC::film>},
        // The panel over the studio area: the loading display, the final question and the
        // verdict.
        {.kind = Kind::Panel,
         .name = "Picture1",
         .parent = "Frame1",
         .twips = {740, 960, 6190, 3240},
         .traits = Hidden | Windowed,
         .colour = QColor(4, 6, 30),
         .kept = keep<&BC::Picture1>},
        {.kind = Kind::Label,
         .name = "Label3",
         .parent = "Picture1",
         .twips = {1905, 1530, 0, 0},
         .caption = "Elaborazione domande in corso...",
         .kept = keep<&BC::Label3>},
        {.kind = Kind::Label,
         .name = "Label4",
         .parent = "Picture1",
         .twips = {2100, 2115, 0, 0},
         .caption = "Attendere qualche secondo",
         .kept = keep<&BC::Label4>},
        {.kind = Kind::ProgressBar,
         .name = "ProgressBar1",
         .parent = "Picture1",
         .twips = {1680, 1800, 2895, 255},
         .traits = Hidden | Windowed,
         .kept = keep<&BC::ProgressBar1>},
        // Wider and taller than the board was drawn for, about the same centre: at 24 points
        // the question needs three lines of the panel's width, and must never lose its last
        // words. Its closing question keeps a line of its own rather than being split after
        // "La".
        {.kind = Kind::FittedLabel,
         .name = "definitiva",
         .parent = "Picture1",
         .twips = {300, 360, 5595, 1935},
         .traits = Hidden | WordWrap | OwnLines | Announced,
         .font = kBig,
         .colour = colours::cyan,
         .caption = "E' la tua risposta    definitiva?   La accendiamo?",
         .align = kCentredTop,
         .kept = keep<&BC::definitiva>},
        {.kind = Kind::Label,
         .name = "risposta",
         .parent = "Picture1",
         .twips = {120, 840, 5895, 615},
         .traits = Hidden | WordWrap | Announced,
         .font = kBig,
         .colour = colours::cyan,
         .caption = "La risposta è...",
         .align = kCentredTop,
         .kept = keep<&BC::risposta>},
        {.kind = Kind::Label,
         .name = "esatta",
         .parent = "Picture1",
         .twips = {120, 1440, 5895, 615},
         .traits = Hidden | WordWrap | Announced,
         .font = kBig,
         .colour = colours::green,
         .caption = "ESATTA!!!",
         .align = kCentredTop,
         .kept = keep<&BC::esatta>},
        {.kind = Kind::Label,
         .name = "sbagliata",
         .parent = "Picture1",
         .twips = {120, 1440, 5895, 615},
         .traits = Hidden | WordWrap | Announced,
         .font = kBig,
         .colour = colours::red,
         .caption = "SBAGLIATA.",
         .align = kCentredTop,
         .kept = keep<&BC::sbagliata>},
        {.kind = Kind::Button,
         .name = "Command1",
         .parent = "Picture1",
         .twips = {360, 2400, 2175, 495},
         .traits = Hidden | Windowed,
         .font = kButton,
         .caption = "SI",
         .tab = 5,
         .kept = keep<&BC::Command1>},
        {.kind = Kind::Button,
         .name = "Command2",
         .parent = "Picture1",
         .twips = {3720, 2400, 2175, 495},
         .traits = Hidden | Windowed,
         .font = kButton,
         .caption = "NO",
         .tab = 6,
         .kept = keep<&BC::Command2>},
        // Under the loading notice: stops a draw that takes too long.
        {.kind = Kind::Button,
         .name = "Annulla",
         .parent = "Picture1",
         .twips = {2400, 2520, 1455, 435},
         .traits = Hidden | Windowed,
         .font = kButton,
         .caption = "Annulla",
         .kept = keep<&BC::Annulla>},
        // The highlight bars behind the options.
        {.kind = Kind::Bar,
         .name = "Shape1(0)",
         .parent = "Frame1",
         .twips = {880, 5760, 2775, 255},
         .traits = Hidden,
         .colour = colours::green,
         .kept = keepAt<&BC::Shape1, 0>},
        {.kind = Kind::Bar,
         .name = "Shape1(1)",
         .parent = "Frame1",
         .twips = {4120, 5760, 2775, 255},
         .traits = Hidden,
         .colour = colours::green,
         .kept = keepAt<&BC::Shape1, 1>},
        {.kind = Kind::Bar,
         .name = "Shape1(2)",
         .parent = "Frame1",
         .twips = {880, 6285, 2775, 255},
         .traits = Hidden,
         .colour = colours::green,
         .kept = keepAt<&BC::Shape1, 2>},
        {.kind = Kind::Bar,
         .name = "Shape1(3)",
         .parent = "Frame1",
         .twips = {4120, 6285, 2775, 255},
         .traits = Hidden,
         .colour = colours::green,
         .kept = keepAt<&BC::Shape1, 3>},
        {.kind = Kind::FittedLabel,
         .name = "domanda",
         .parent = "Frame1",
         .twips = {1365, 4440, 5145, 855},
         .traits = WordWrap,
         .font = kQuestion,
         .caption = "Clicca su \"Nuova Partita\" per iniziare...",
         .align = Qt::AlignCenter,
         .smallest = 7,
         .kept = keep<&BC::domanda>},
        // Each option's letter, then its text: the text itself is what a screen reader says,
        // the description names the place.
        {.kind = Kind::Label,
         .name = "Label1(0)",
         .parent = "Frame1",
         .twips = {870, 5760, 285, 255},
         .traits = Hidden | Disabled,
         .font = kOption,
         .colour = colours::gold,
         .caption = "A.",
         .kept = keepAt<&BC::Label1, 0>},
        {.kind = Kind::FittedLabel,
         .name = "posss(0)",
         .parent = "Frame1",
         .twips = {1155, 5760, 2460, 255},
         .traits = Disabled | Pointing,
         .font = kOption,
         .description = "Risposta A",
         .smallest = 6,
         .kept = keepAt<&BC::posss, 0>},
        {.kind = Kind::Label,
         .name = "Label1(1)",
         .parent = "Frame1",
         .twips = {4155, 5760, 285, 255},
         .traits = Hidden | Disabled,
         .font = kOption,
         .colour = colours::gold,
         .caption = "B.",
         .kept = keepAt<&BC::Label1, 1>},
        {.kind = Kind::FittedLabel,
         .name = "posss(1)",
         .parent = "Frame1",
         .twips = {4440, 5760, 2400, 255},
         .traits = Disabled | Pointing,
         .font = kOption,
         .description = "Risposta B",
         .smallest = 6,
         .kept = keepAt<&BC::posss, 1>},
        {.kind = Kind::Label,
         .name = "Label1(2)",
         .parent = "Frame1",
         .twips = {855, 6285, 285, 255},
         .traits = Hidden | Disabled,
         .font = kOption,
         .colour = colours::gold,
         .caption = "C.",
         .kept = keepAt<&BC::Label1, 2>},
        {.kind = Kind::FittedLabel,
         .name = "posss(2)",
         .parent = "Frame1",
         .twips = {1155, 6300, 2595, 255},
         .traits = Disabled | Pointing,
         .font = kOption,
         .description = "Risposta C",
         .smallest = 6,
         .kept = keepAt<&BC::posss, 2>},
        {.kind = Kind::Label,
         .name = "Label1(3)",
         .parent = "Frame1",
         .twips = {4155, 6315, 285, 255},
         .traits = Hidden | Disabled,
         .font = kOption,
         .colour = colours::gold,
         .caption = "D.",
         .kept = keepAt<&BC::Label1, 3>},
        {.kind = Kind::FittedLabel,
         .name = "posss(3)",
         .parent = "Frame1",
         .twips = {4425, 6300, 2430, 255},
         .traits = Disabled | Pointing,
         .font = kOption,
         .description = "Risposta D",
         .smallest = 6,
         .kept = keepAt<&BC::posss, 3>},
        // Each whole banner, drawn in the background art, takes the click and the keyboard for
        // its option; it lies over the option's letter and text and draws nothing but the
        // focus ring. A few pixels larger than the banner, so the ring runs round its rim.
        {.kind = Kind::Picture,
         .name = "banner(0)",
         .parent = "Frame1",
         .twips = {615, 5625, 3240, 510},
         .traits = Pressable | PointedRing,
         .tab = 1,
         .kept = keepAt<&BC::banner, 0>},
        {.kind = Kind::Picture,
         .name = "banner(1)",
         .parent = "Frame1",
         .twips = {3915, 5625, 3195, 510},
         .traits = Pressable | PointedRing,
         .tab = 2,
         .kept = keepAt<&BC::banner, 1>},
        {.kind = Kind::Picture,
         .name = "banner(2)",
         .parent = "Frame1",
         .twips = {615, 6150, 3240, 510},
         .traits = Pressable | PointedRing,
         .tab = 3,
         .kept = keepAt<&BC::banner, 2>},
        {.kind = Kind::Picture,
         .name = "banner(3)",
         .parent = "Frame1",
         .twips = {3915, 6150, 3195, 510},
         .traits = Pressable | PointedRing,
         .tab = 4,
         .kept = keepAt<&BC::banner, 3>},
        // The right-hand column: both ladders, their fifteen lights (light k beside step
        // k + 1), the lifelines over their greyed frame, and the door. Each lifeline and the
        // door are off until a game starts.
        {.kind = Kind::Picture,
         .name = "lire",
         .parent = "Frame1",
         .twips = {7395, 1710, 2355, 3840},
         .picture = "lire.svg",
         .spoken = "Montepremi in lire",
         .kept = keep<&BC::lire>},
        {.kind = Kind::Picture,
         .name = "euro",
         .parent = "Frame1",
         .twips = {7395, 1710, 2355, 3840},
         .picture = "euro.svg",
         .spoken = "Montepremi in euro",
         .kept = keep<&BC::euro>},
        light<0>("lucina(0)", 5295),
        light<1>("lucina(1)", 5055),
        light<2>("lucina(2)", 4800),
        light<3>("lucina(3)", 4545),
        light<4>("lucina(4)", 4290),
        light<5>("lucina(5)", 4050),
        light<6>("lucina(6)", 3810),
        light<7>("lucina(7)", 3570),
        light<8>("lucina(8)", 3315),
        light<9>("lucina(9)", 3075),
        light<10>("lucina(10)", 2820),
        light<11>("lucina(11)", 2580),
        light<12>("lucina(12)", 2325),
        light<13>("lucina(13)", 2085),
        light<14>("lucina(14)", 1830),
        {.kind = Kind::Picture,
         .name = "Image2",
         .parent = "Frame1",
         .twips = {7230, 1110, 2685, 615},
         .picture = "aiuti_usati.svg",
         .spoken = "Aiuti usati",
         .kept = keep<&BC::Image2>},
        {.kind = Kind::Picture,
         .name = "cinquanta",
         .parent = "Frame1",
         .twips = {7320, 1170, 780, 480},
         .traits = Pressable | Disabled,
         .picture = "cinquanta.svg",
         .spoken = "Aiuto 50:50",
         .tip = "Aiuto 50:50",
         .tab = 7,
         .kept = keep<&BC::cinquanta>},
        {.kind = Kind::Picture,
         .name = "telefonata",
         .parent = "Frame1",
         .twips = {8175, 1170, 780, 480},
         .traits = Pressable | Disabled,
         .picture = "telefonata.svg",
         .spoken = "Aiuto telefonata a casa",
         .tip = "Aiuto telefonata a casa",
         .tab = 8,
         .kept = keep<&BC::telefonata>},
        {.kind = Kind::Picture,
         .name = "pubblico",
         .parent = "Frame1",
         .twips = {9045, 1170, 780, 480},
         .traits = Pressable | Disabled,
         .picture = "pubblico.svg",
         .spoken = "Aiuto del pubblico",
         .tip = "Aiuto del pubblico",
         .tab = 9,
         .kept = keep<&BC::pubblico>},
        {.kind = Kind::Picture,
         .name = "esci",
         .parent = "Frame1",
         .twips = {8160, 5550, 780, 465},
         .traits = Pressable | Disabled,
         .picture = "esci.svg",
         .spoken = "Ritirati",
         .tip = "Ritirati",
         .tab = 10,
         .kept = keep<&BC::esci>},
        {.kind = Kind::FittedLabel,
         .name = "nome",
         .parent = "Frame1",
         .twips = {8550, 435, 0, 0},
         .font = kName,
         .colour = colours::gold,
         .align = Qt::AlignCenter,
         .kept = keep<&BC::nome>},
        {.kind = Kind::Label,
         .name = "cronos",
         .parent = "Frame1",
         .twips = {7575, 6195, 1995, 330},
         .traits = Hidden,
         .font = kQuestion,
         .caption = "00.00.00",
         .align = Qt::AlignCenter,
         .kept = keep<&BC::cronos>},
        {.kind = Kind::Label,
         .name = "Label2",
         .parent = "Frame1",
         .twips = {7635, 6195, 1875, 405},
         .traits = WordWrap,
         .colour = QColor(200, 200, 255),
         .caption = "Buon divertimento!",
         .align = kCentredTop,
         .kept = keep<&BC::Label2>},
        // The phone call's text, over the studio area.
        {.kind = Kind::FittedLabel,
         .name = "telefonf",
         .parent = "Frame1",
         .twips = {1800, 1185, 4125, 2670},
         .traits = Hidden | WordWrap,
         .font = kCall,
         .align = Qt::AlignLeft | Qt::AlignTop,
         .smallest = 6,
         .kept = keep<&BC::telefonf>},
    };
    return rows;
}

// The studio's own buttons: gold-rimmed like the answer banners, not desktop grey.
constexpr const char* kButtonLook =
    "QPushButton { color: white; border: 2px solid #d9a93a; border-radius: 6px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2b3aa0, stop:1 #0d1450); "
    "}"
    "QPushButton:hover { border-color: #ffd95a;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3b4cc0, stop:1 #16206e); "
    "}"
    "QPushButton:focus { border: 3px solid #ffd95a; }"
    "QPushButton:pressed { background: #0a0f3a; }";

// A board label: transparent, plain text, at its place.
QLabel* makeLabel(const Placement& row, QWidget* parent) {
    QLabel* label = row.kind == Kind::FittedLabel ? new FittedLabel(parent) : new QLabel(parent);
    label->setText(QString::fromUtf8(row.caption));
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFont(font(kPlain));
    const QRect& at = row.twips;
    if (at.width() > 0) {
        label->setGeometry(twips::rect(at.x(), at.y(), at.width(), at.height()));
    } else {
        label->move(twips::px(at.x()), twips::px(at.y()));
        label->adjustSize();
    }
    label->setFont(font(row.font));
    setTextColour(*label, row.colour);
    if (row.align) {
        label->setAlignment(row.align);
    }
    if (row.traits & WordWrap) {
        label->setWordWrap(true);
    }
    if (auto* fitted = qobject_cast<FittedLabel*>(label)) {
        if (row.traits & OwnLines) {
            fitted->setSentencesOnOwnLines(true);
        }
        if (row.smallest > 0) {
            fitted->setMinimumPointSize(row.smallest);
        }
    }
    return label;
}

SvgPicture* makePicture(const Placement& row, QWidget* parent, const QString& pictureFolder) {
    auto* picture = new SvgPicture(parent);
    if (*row.picture) {
        picture->setFile(QDir(pictureFolder).filePath(QLatin1String(row.picture)));
    }
    return picture;
}

QPushButton* makeButton(const Placement& row, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(row.caption), parent);
    button->setFont(font(row.font));
    // Reached by Tab, never by a click, and pressed by Enter as well as Space.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(true);
    button->setStyleSheet(QLatin1String(kButtonLook));
    return button;
}

QWidget* make(const Placement& row, QWidget* parent, AnimationArea* studio,
              const QString& pictureFolder) {
    switch (row.kind) {
    case Kind::Panel: {
        auto* panel = new QFrame(parent);
        if (row.colour.isValid()) {
            panel->setAutoFillBackground(true);
            setColours(*panel, {{QPalette::Window, row.colour}});
        }
        return panel;
    }
    case Kind::Animation:
        studio->setParent(parent);
        return studio;
    case Kind::Picture:
        return makePicture(row, parent, pictureFolder);
    case Kind::Label:
    case Kind::FittedLabel:
        return makeLabel(row, parent);
    case Kind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setRange(0, 15);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    case Kind::Button:
        return makeButton(row, parent);
    case Kind::Bar: {
        auto* bar = new FilledShape(parent);
        bar->setColours(row.colour, row.colour);
        return bar;
    }
    }
    return nullptr;
}

} // namespace

void build(BoardControls& controls, QWidget& client, AnimationArea* studio,
           const QString& pictureFolder) {
    QHash<QString, QWidget*> made;
    std::vector<std::pair<int, QWidget*>> tabRing;
    std::vector<QWidget*> windowed;
    for (const Placement& row : placements()) {
        QWidget* parent = row.parent ? made.value(QLatin1String(row.parent)) : &client;
        QWidget* control = make(row, parent, studio, pictureFolder);
        const QString name = QLatin1String(row.name);
        control->setObjectName(name);
        made.insert(name, control);
        if (row.kind != Kind::Label && row.kind != Kind::FittedLabel) {
            const QRect& at = row.twips;
            control->setGeometry(twips::rect(at.x(), at.y(), at.width(), at.height()));
        }
        if (*row.spoken) {
            control->setAccessibleName(QString::fromUtf8(row.spoken));
        }
        if (*row.description) {
            control->setAccessibleDescription(QString::fromUtf8(row.description));
        }
        if (*row.tip) {
            control->setToolTip(QString::fromUtf8(row.tip));
        }
        if (row.traits & Pressable) {
            auto* picture = qobject_cast<SvgPicture*>(control);
            picture->setPressable(true);
            picture->setPointedRing((row.traits & PointedRing) != 0);
        }
        if (row.traits & (Pressable | Pointing) || row.kind == Kind::Button) {
            control->setCursor(Qt::PointingHandCursor);
        }
        if (row.traits & Disabled) {
            control->setEnabled(false);
        }
        if (row.traits & Hidden) {
            control->hide();
        }
        if (row.traits & Announced) {
            accessibility::announceWhenShown(control);
        }
        if (row.traits & Windowed) {
            windowed.push_back(control);
        }
        if (row.tab > 0) {
            tabRing.emplace_back(row.tab, control);
        }
        row.kept(controls, control);
    }
    for (QWidget* control : windowed) {
        control->raise();
    }
    std::ranges::sort(tabRing);
    for (std::size_t k = 1; k < tabRing.size(); ++k) {
        QWidget::setTabOrder(tabRing[k - 1].second, tabRing[k].second);
    }
}

QFont callFont() {
    return font(kCall);
}

void setTextColour(QLabel& label, const QColor& colour) {
    setColours(label, QPalette::WindowText, colour, QColor(96, 100, 140));
}

} // namespace tessaro::board
