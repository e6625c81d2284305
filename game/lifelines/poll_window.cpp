#include "game/lifelines/poll_window.h"

#include "platform/media/svg_picture.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/fonts.h"
#include "platform/ui/palette.h"
#include "platform/ui/twips.h"

#include <QDir>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

const QColor kLightYellow(255, 255, 192);

// The full length of a bar's cover: a share of 0 covers the whole bar.
constexpr int kCoverTwips = 2220;

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place,
                  Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setFont(fonts::named(QStringLiteral("Verdana"), 8.25, true));
    setColours(*label, {{QPalette::WindowText, kLightYellow}});
    label->setGeometry(place);
    return label;
}

FilledShape* makeCover(QWidget* parent, const QString& name, const QRect& place) {
    auto* cover = new FilledShape(parent);
    cover->setObjectName(name);
    cover->setColours(Qt::black, Qt::black);
    cover->setGeometry(place);
    return cover;
}

SvgPicture* makePicture(QWidget* parent, const QString& name, const QString& file,
                        const QRect& place) {
    auto* picture = new SvgPicture(parent);
    picture->setObjectName(name);
    picture->setFile(file);
    picture->setGeometry(place);
    return picture;
}

} // namespace

PollWindow::PollWindow(const QString& programFolder, const lifelines::Poll& poll, bool soundOff,
                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PollWindow"));
    setWindowTitle(caption());
    // Small and fixed in size, with a close button; over the game window, with no taskbar
    // entry of its own. A dialog rather than a tool window, whose small caption window
    // managers draw too small to read.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    accessibility::describeAsWindow(this, caption());
    setFixedSize(twips::px(2520), twips::px(4680));
    setColours(*this, {{QPalette::Window, Qt::black}});
    setAutoFillBackground(true);

    const QDir pictures(QDir(programFolder).filePath(QStringLiteral("pictures")));
    const auto picture = [&](const char* name) { return pictures.filePath(QLatin1String(name)); };

    // Controls are made from the bottom of the stack up: each lies over those made before it.
    Command1 = new QPushButton(QStringLiteral("Chiudi"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips::rect(0, 4200, 2535, 495));
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    Image1[1] = makePicture(this, QStringLiteral("Image1(1)"), picture("pubblico_sfondo2.svg"),
                            twips::rect(495, 195, 1515, 2805));
    Image1[0] = makePicture(this, QStringLiteral("Image1(0)"), picture("pubblico_sfondo.svg"),
                            twips::rect(510, 195, 1515, 3075));

    // Each share is centred over its bar.
    constexpr std::array<int, 4> shareLefts = {480, 900, 1185, 1605};
    constexpr std::array<int, 4> shareWidths = {495, 375, 495, 375};
    for (std::size_t k = 4; k-- > 0;) {
        Percc[k] =
            makeLabel(this, QStringLiteral("Percc(%1)").arg(k), QString::number(poll.shares[k]),
                      twips::rect(shareLefts[k], 495, shareWidths[k], 255), Qt::AlignCenter);
        // A screen reader says whose share it is; it learns the votes when the eye does.
        Percc[k]->setAccessibleName(QStringLiteral("%1: %2%")
                                        .arg(QChar(u'A' + static_cast<char16_t>(k)))
                                        .arg(poll.shares[k]));
        Percc[k]->hide();
    }

    constexpr std::array<int, 4> barLefts = {570, 930, 1275, 1635};
    constexpr std::array<int, 4> barTops = {750, 750, 765, 765};
    for (std::size_t k = 4; k-- > 0;) {
        perc[k] = makePicture(this, QStringLiteral("perc(%1)").arg(k), picture("barra.svg"),
                              twips::rect(barLefts[k], barTops[k], 315, 2205));
    }

    // A cover hides the top of its bar, so only as much of the bar shows as its share.
    constexpr std::array<int, 4> coverLefts = {540, 900, 1260, 1620};
    constexpr std::array<int, 4> coverTops = {750, 720, 735, 750};
    for (std::size_t k = 4; k-- > 0;) {
        const int share = std::clamp(poll.shares[k], 0, 100);
        QRect place = twips::rect(coverLefts[k], coverTops[k], 360, 0);
        place.setHeight(twips::px(kCoverTwips * (100.0 - share) / 100.0));
        Shape1[k] = makeCover(this, QStringLiteral("Shape1(%1)").arg(k), place);
    }

    Percc[4] = makeLabel(this, QStringLiteral("Percc(4)"),
                         QStringLiteral("Valori espressi in percentuale"),
                         twips::rect(300, 3450, 2025, 510), Qt::AlignHCenter | Qt::AlignTop);
    Label1 = makeLabel(this, QStringLiteral("Label1(4)"), QStringLiteral("A    B   C    D"),
                       twips::rect(615, 2985, 1650, 405), Qt::AlignLeft | Qt::AlignTop);

    // While the audience votes, only the waiting notice shows.
    Shape2 = makeCover(this, QStringLiteral("Shape2"), twips::rect(135, 105, 2325, 4005));
    Percc[5] = makeLabel(this, QStringLiteral("Percc(5)"), waitingText(),
                         twips::rect(240, 1620, 2025, 960), Qt::AlignHCenter | Qt::AlignTop);

    // "Chiudi" is a window of its own: it lies above every label, picture and cover.
    Command1->raise();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(soundOff ? 3000 : 2000);
    connect(Timer1, &QTimer::timeout, this, &PollWindow::revealTick);
    Timer1->start();
}

void PollWindow::revealTick() {
    Shape2->hide();
    Percc[5]->hide();
    for (std::size_t k = 0; k < 4; ++k) {
        Percc[k]->show();
    }
    const bool first = Command1->isHidden();
    Command1->show();
    if (first) {
        Command1->setFocus(Qt::OtherFocusReason); // the keyboard closes the window from here
    }
}

void PollWindow::keyPressEvent(QKeyEvent* event) {
    // Return and Enter press the focused "Chiudi" too, as they do a dialog's buttons.
    const bool closing =
        event->key() == Qt::Key_Escape ||
        ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Command1->hasFocus());
    if (closing) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

PollWindow* PollWindowSlot::open(const QString& programFolder, const lifelines::Poll& poll,
                                 bool soundOff, QWidget* parent) {
    if (m_window) {
        m_window->close(); // it deletes itself
    }
    m_window = new PollWindow(programFolder, poll, soundOff, parent);
    m_window->show();
    m_window->raise();
    return m_window.data();
}

PollWindow* PollWindowSlot::window() const {
    return m_window && !m_window->isHidden() ? m_window.data() : nullptr;
}

} // namespace tessaro
