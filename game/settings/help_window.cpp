#include "game/settings/help_window.h"

#include "platform/ui/accessibility.h"
#include "platform/ui/palette.h"
#include "platform/ui/single_window.h"
#include "platform/ui/twips.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStringList>
#include <QStringView>

namespace tessaro {

namespace {

// The guide describes an older menu bar than the game window's; it is shown as written, odd
// spellings and trailing blanks included.
constexpr QStringView kLines[] = {
    u"-=-=-=-=-=-=-=-=-=--=-=-",
    u"      Brivo: Aiuto in linea",
    u"-=-=-=-=-=-=-=-=-=--=-=-",
    u"",
    u"Cos'è Brivo?",
    u"Brivo è un gioco-quiz il cui scopo è rispodere esattamente alle ",
    u"quindici domande che verranno proposte per arrivare a ",
    u"raggiungere il premio di un milione di Euro.",
    u"",
    u".:: MENU' FILE:",
    u"",
    u"Nuova Partita:",
    u"Inizia una nuova partita. Inserisci il tuo nome e buon divertimento!",
    u"",
    u"Carica lista domande: ",
    u"Sei stufo delle solite domande?? Carica un'altra lista di domande e ",
    u"ricomincia a giocare. L'estensione per i file di domande è .dom.",
    u"",
    u"Esci: ",
    u"Esce dal gioco.",
    u"",
    u"",
    u".:: MENU' OPZIONI:",
    u"",
    u"Tipo valuta: ",
    u"Scegli se utilizzare la vecchia modalità in Lire (per i nostalgici persi) ",
    u"o ",
    u"la nuova modalità in Euro.",
    u"",
    u"Sonoro:",
    u"Scegli se durante il gioco desideri un sottofondo d'ambiente oppure ",
    u"no (devi aver scaricato l'aggiornamento sul sito ufficiale).",
    u"",
    u"Cambia Skin:",
    u"Questa opzione ti permette di modificare in parte l'aspetto della ",
    u"schermata cambiando l'animazione.",
    u"",
    u"",
    u".:: MENU' VISUALIZZA",
    u"",
    u"High Scores:",
    u"Permette di visualizzare i migliori punteggi generali e della giornata ",
    u"odierna.",
    u"",
    u"",
    u".:: MENU' ?",
    u"",
    u"Aiuto:",
    u"Visualizza questa breve guida al gioco.",
    u"",
    u"Info:",
    u"Alcune informazioni e recapiti.",
};

} // namespace

QString HelpWindow::helpText() {
    QString text;
    for (QStringView line : kLines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Help:"));
    accessibility::describeAsWindow(this, windowTitle());
    // A tool window: caption and close button only, and no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips::px(5835), twips::px(4680));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twips::px(135), twips::px(120), twips::px(5565), twips::px(4425));
    // The guide's lines were broken by hand for Tahoma; where it is missing, a font of like
    // width keeps them from wrapping again, which the wider default sans serif would do.
    QFont font;
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(8.25);
    Text1->setFont(font);
    setColours(*Text1,
               {{QPalette::Base, QColor(128, 128, 128)}, {QPalette::Text, QColor(255, 255, 255)}});
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setReadOnly(true);
    // Keyboard selection too, so the guide can be read and copied without a mouse.
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text1->setPlainText(helpText());
    Text1->setAccessibleName(QStringLiteral("Aiuto"));

    centreOnScreen(*this);
}

} // namespace tessaro
