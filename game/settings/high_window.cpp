#include "game/settings/high_window.h"

#include "game/settings/high_scores.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/colours.h"
#include "platform/ui/palette.h"
#include "platform/ui/prompts.h"
#include "platform/ui/single_window.h"
#include "platform/ui/twips.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QtMath>

namespace tessaro {

namespace {

using colours::grey;
using colours::white;
const QColor kLightGrey(224, 224, 224);

// Qt tries the families in order, so the second is used where Tahoma is not installed.
QFont headingFont(qreal points, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Fixed pitch, so the scores of the 20-character rows line up on the right.
QFont tableFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    // The hint steers Qt towards another monospaced font when neither named family is found.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(9);
    return font;
}

// A transparent white label, its text centred across the top. A heading wider than its box in
// the font at hand widens the box evenly on both sides, so it stays centred and whole.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                  QRect place) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(font);
    setColours(*label, {{QPalette::WindowText, white}});
    label->setAutoFillBackground(false);
    const int needed = qCeil(QFontMetricsF(font).horizontalAdvance(text));
    if (!text.isEmpty() && needed > place.width()) {
        const int extra = needed - place.width();
        place.adjust(-(extra / 2), 0, extra - extra / 2, 0);
    }
    label->setGeometry(place);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& place) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    setColours(*button, {{QPalette::Button, kLightGrey}});
    return button;
}

} // namespace

HighWindow::HighWindow(HighScores& scores, Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_scores(scores), m_prompts(prompts) {
    setObjectName(QStringLiteral("High"));
    setWindowTitle(QString());
    // The caption is empty; a screen reader names the window after the command that opens it.
    accessibility::describeAsWindow(this, QStringLiteral("High Scores"));
    // A tool window: caption and close button only. Like any window newly shown, it opens on
    // top of the others, where it was placed.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twips::px(5550), twips::px(4860));
    setColours(*this, {{QPalette::Window, grey}, {QPalette::WindowText, white}});
    setAutoFillBackground(true);

    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral(".:: HIGH SCORES ::."),
                       headingFont(18, true), twips::rect(570, 255, 4365, 420));
    Label2 =
        makeLabel(this, QStringLiteral("Label2"), QStringLiteral("Ecco i migliori risultati...."),
                  headingFont(9.75, false), twips::rect(255, 780, 5040, 345));
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("CLASSIFICA GENERALE:"),
                       headingFont(9.75, false), twips::rect(180, 1110, 2445, 345));
    Label5 = makeLabel(this, QStringLiteral("Label5"), QStringLiteral("CLASSIFICA ODIERNA:"),
                       headingFont(9.75, false), twips::rect(2940, 1110, 2415, 345));
    generali = makeLabel(this, QStringLiteral("generali"), QString(), tableFont(),
                         twips::rect(150, 1335, 2505, 2790));
    giornata = makeLabel(this, QStringLiteral("giornata"), QString(), tableFont(),
                         twips::rect(2865, 1305, 2505, 2820));

    // One white pixel wide, both end points included.
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setGeometry(
        QRect(QPoint(twips::px(2730), twips::px(1155)), QPoint(twips::px(2730), twips::px(4020))));
    setColours(*Line1, {{QPalette::Window, white}});
    Line1->setAutoFillBackground(true);

    Command1 =
        makeButton(this, QStringLiteral("Command1"), QStringLiteral("Cancella tutti i punteggi"),
                   twips::rect(120, 4320, 2625, 390));
    Command2 = makeButton(this, QStringLiteral("Command2"), QStringLiteral("Chiudi"),
                          twips::rect(2760, 4320, 2625, 390));
    connect(Command1, &QPushButton::clicked, this, &HighWindow::askAndClear);
    connect(Command2, &QPushButton::clicked, this, &HighWindow::close);
    // Enter closes the window: clearing every score takes a deliberate choice.
    Command2->setDefault(true);
    Command2->setFocus();

    refreshTexts();
    centreOnScreen(*this);
}

void HighWindow::refreshTexts() {
    // This is more than a read: it can empty today's table on a new date or clear every score if
    // one does not decode, so merely opening the window may change the store.
    const HighScores::Tables tables = m_scores.refresh();
    // The text starts with a line break, so rank 1 appears on the second line of the label; an
    // omitted row leaves no gap.
    generali->setText(HighScores::tableText(tables.general));
    giornata->setText(HighScores::tableText(tables.today));
}

void HighWindow::askAndClear() {
    // Anything but Yes leaves the scores untouched.
    if (m_prompts.message(clearQuestion(), clearTitle(), Prompts::Icon::Question,
                          Prompts::Buttons::YesNo, Prompts::Answer::No) != Prompts::Answer::Yes) {
        return;
    }
    m_scores.clearAll();
    // Reads the store again, so both lists now show ten places named "Vuoto" with score 0, and
    // today's date is stored anew.
    refreshTexts();
}

} // namespace tessaro
