#include "game/settings/info_window.h"

#include "platform/ui/palette.h"
#include "platform/ui/prompts.h"
#include "platform/ui/single_window.h"
#include "platform/ui/twips.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>
#include <QtMath>

#include <algorithm>

namespace tessaro {

namespace {

// Layouts are in twips, 15 to a pixel at 96 dpi; Qt scales pixels for high-dpi screens.
// Rounds to the nearest pixel on both sides of zero: the panels start just above the top edge.

const QColor kLightGrey(224, 224, 224);

// The product's own contact data.
const QString kFirstSite = QStringLiteral("www.brivo.example");
const QString kSecondSite = QStringLiteral("giochi.brivo.example");
const QString kFirstMail = QStringLiteral("marta@brivo.example");
const QString kSecondMail = QStringLiteral("luca@brivo.example");

QFrame* makePanel(QWidget* parent, const QString& name, const QRect& place) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setGeometry(place);
    return panel;
}

enum LabelStyle { Plain = 0, Underlined = 1, Wrapped = 2 };

// A light-grey, transparent label whose text starts at its top edge and is clipped by its box.
// A one-line label widens, from its left edge, to fit a first line longer than its box, so a
// font a little wider than the one the layout was made for does not cut the text.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect place,
                  int style = Plain) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap((style & Wrapped) != 0);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setUnderline((style & Underlined) != 0);
    label->setFont(font);
    setColours(*label, {{QPalette::WindowText, kLightGrey}});
    label->setAutoFillBackground(false);
    if ((style & Wrapped) == 0) {
        const QString firstLine = text.section(u'\n', 0, 0).remove(u'\r');
        const int needed = qCeil(QFontMetricsF(font).horizontalAdvance(firstLine));
        place.setWidth(std::max(place.width(), needed));
    }
    label->setGeometry(place);
    return label;
}

} // namespace

QString InfoWindow::licenceText() {
    return QStringLiteral(
        "Brivo è un gioco freeware: puoi usarlo e condividerlo liberamente e gratuitamente.\n\n"
        "Il gioco è fornito così com'è, senza alcuna garanzia: chi lo ha realizzato non "
        "risponde di danni o perdite dovuti al suo uso.");
}

InfoWindow::InfoWindow(const QString& programFolder, Prompts& prompts, QWidget* parent)
    : QWidget(parent),
      m_logoPath(QDir(programFolder).filePath(QStringLiteral("pictures/logo.svg"))),
      m_prompts(prompts) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString());
    // No title bar and no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips::px(7230), twips::px(2805));
    setColours(*this, {{QPalette::Window, Qt::black}});
    setAutoFillBackground(true);
    // Takes the keyboard itself, so any key reaches it.
    setFocusPolicy(Qt::StrongFocus);

    Frame1 = makePanel(this, QStringLiteral("Frame1"), twips::rect(60, -15, 3825, 2760));
    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twips::rect(45, 120, 3750, 2370));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setToolTip(QStringLiteral("Chiudi"));
    Image1->setAccessibleName(QStringLiteral("Logo di Brivo"));
    Label3 = makeLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("Leggi la licenza d'uso."),
                       twips::rect(1080, 2400, 1590, 195), Underlined);
    Label3->setCursor(Qt::PointingHandCursor);

    Frame2 = makePanel(this, QStringLiteral("Frame2"), twips::rect(3960, -30, 3210, 2775));
    Label2 = makeLabel(Frame2, QStringLiteral("Label2"), versionText(),
                       twips::rect(150, 225, 2430, 225));
    // One line high: only the credit line shows of the whole text.
    const QString breaks = QStringLiteral("\r\n\r\n");
    Label1 = makeLabel(
        Frame2, QStringLiteral("Label1"),
        creditText() + breaks +
            QStringLiteral("Per informazioni visita i siti %1 e %2.").arg(kFirstSite, kSecondSite) +
            breaks +
            QStringLiteral("In caso di problemi scrivi a %1 oppure a %2.")
                .arg(kFirstMail, kSecondMail),
        twips::rect(135, 450, 3000, 210));
    // Headings come before the address lines they overlap, so the addresses lie on top.
    Label4 = makeLabel(Frame2, QStringLiteral("Label4"),
                       QStringLiteral("Per informazioni visita i siti..."),
                       twips::rect(150, 900, 2235, 405), Wrapped);
    Label5 = makeLabel(Frame2, QStringLiteral("Label5"),
                       QStringLiteral("In caso di problemi contattaci inviando una mail a:"),
                       twips::rect(150, 1740, 2310, 405), Wrapped);
    Label7 = makeLabel(Frame2, QStringLiteral("Label7"), kFirstSite,
                       twips::rect(150, 1110, 2265, 225), Underlined);
    Label10 = makeLabel(Frame2, QStringLiteral("Label10"), kSecondSite,
                        twips::rect(150, 1320, 2865, 225), Underlined);
    Label6 = makeLabel(Frame2, QStringLiteral("Label6"), QStringLiteral("Marta: ") + kFirstMail,
                       twips::rect(135, 2175, 2370, 225));
    Label8 = makeLabel(Frame2, QStringLiteral("Label8"), QStringLiteral("Luca: ") + kSecondMail,
                       twips::rect(135, 2400, 2370, 225));

    for (QWidget* control : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Image1),
                             static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label1),
                             static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label5)}) {
        control->installEventFilter(this);
    }

    showLogo();
    centreOnScreen(*this);
}

bool InfoWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release) {
        return QWidget::eventFilter(watched, event);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* control = static_cast<QWidget*>(watched);
    // A click is a left press and release on the same control. Every mouse event on the
    // licence label stops there, so it never reaches the closing panel beneath.
    if (release && mouse->button() == Qt::LeftButton &&
        control->rect().contains(mouse->position().toPoint())) {
        if (control == Label3) {
            showLicence();
        } else {
            close();
        }
    }
    return true;
}

void InfoWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
    close();
}

void InfoWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The screen, and with it the pixel ratio, is known for sure once shown.
    if (devicePixelRatioF() != m_logoRatio) {
        showLogo();
    }
}

void InfoWindow::showLogo() {
    m_logoRatio = devicePixelRatioF();
    Image1->setPixmap(QPixmap());
    if (!QFileInfo::exists(m_logoPath)) {
        return;
    }
    QSvgRenderer renderer(m_logoPath);
    if (!renderer.isValid()) {
        return;
    }
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QPixmap picture(Image1->size() * m_logoRatio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        renderer.render(&painter);
    }
    picture.setDevicePixelRatio(m_logoRatio);
    Image1->setPixmap(picture);
}

void InfoWindow::showLicence() {
    m_prompts.message(licenceText(), licenceTitle(), Prompts::Icon::Information,
                      Prompts::Buttons::Ok);
}

} // namespace tessaro
