/*
 * Drives the help and info windows with synthesized keys and clicks, and compares their texts,
 * geometry, colours and fonts with fixed values. Before each test function and each data row,
 * init() builds and shows a new info window on new scripted prompts, and cleanup() deletes it. The
 * info tests watch that window through a QPointer, which turns null once a closed window has
 * deleted itself. The help tests build their own HelpWindow, directly or through SingleWindow. The
 * program's fonts have to load first, because label widths are checked against font metrics.
 */
#include "game/settings/help_window.h"
#include "game/settings/info_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/single_window.h"
#include "support/doubles.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tessaro;

using namespace Qt::StringLiterals;

namespace {

// True once `window` has been closed and its deferred deletion has run.
template <class T> bool closedAndDeleted(const QPointer<T>& window) {
    // A null pointer means the window is already gone, so it must not be asked whether it is
    // hidden. A window still showing returns here, before any pending deletion is run.
    if (window && !window->isHidden()) {
        return false;
    }
    // Deferred deletions normally wait for control to return to the event loop, which a test
    // function doesn't do, so they are sent by hand. The null receiver covers every object with a
    // pending deletion, not just this window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
}

// Hidden windows are left out so that one closed but still waiting for its deletion doesn't count
// as open.
int openWindowsNamed(const QString& name) {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        count += window->objectName() == name && !window->isHidden() ? 1 : 0;
    }
    return count;
}

// Clicks near the top-left corner of `control` the way the player does: through the window,
// which finds the control on top at that point.
void clickOn(QWidget* control, Qt::MouseButton button = Qt::LeftButton) {
    // The window must have been shown, because windowHandle() is null until the native window
    // exists. The offset of 2 pixels also matters for Frame1, whose top is at y = -1: its own
    // corner lies above its parent's edge, while y = -1 + 2 = 1 lies inside.
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), button, {}, control->mapTo(window, QPoint(2, 2)));
}

// The size, 250 by 158, is the one the placement test expects of Image1.
const QString kMinimalSvg = u"<svg xmlns='http://www.w3.org/2000/svg' width='250' height='158'>"
                            "<rect width='250' height='158' fill='#ff0'/></svg>"_s;

} // namespace

// Qt Test runs the private slots in order of declaration and treats some names specially:
// initTestCase, init and cleanup are hooks, and a slot ending in _data supplies the rows for the
// slot of the same name without the suffix. Renaming one of a pair breaks the link.
class InfoHelpWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The windows are measured in the fonts the game itself loads.
    void initTestCase() { QVERIFY(fonts::loadProgramFonts()); }
    void init() {
        // The prompts come first because the window is given a reference to them. Replacing them
        // for each row also means that every test starts with no recorded boxes.
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_info = new InfoWindow(m_folder.path(), *m_prompts);
        m_info->show();
    }
    void cleanup() {
        // After a test that closed the window the pointer is null and this does nothing. Otherwise
        // the window is still open and is deleted directly.
        delete m_info.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void helpShowsTheGuideLineByLineAsWritten() {
        // The comparison is exact, so trailing spaces and empty entries count, and any change to
        // the guide's text has to be repeated here.
        const QStringList lines = {
            u"-=-=-=-=-=-=-=-=-=--=-=-"_s,
            u"      Brivo: Aiuto in linea"_s,
            u"-=-=-=-=-=-=-=-=-=--=-=-"_s,
            u""_s,
            u"Cos'è Brivo?"_s,
            u"Brivo è un gioco-quiz il cui scopo è rispodere esattamente alle "_s,
            u"quindici domande che verranno proposte per arrivare a "_s,
            u"raggiungere il premio di un milione di Euro."_s,
            u""_s,
            u".:: MENU' FILE:"_s,
            u""_s,
            u"Nuova Partita:"_s,
            u"Inizia una nuova partita. Inserisci il tuo nome e buon divertimento!"_s,
            u""_s,
            u"Carica lista domande: "_s,
            u"Sei stufo delle solite domande?? Carica un'altra lista di domande e "_s,
            u"ricomincia a giocare. L'estensione per i file di domande è .dom."_s,
            u""_s,
            u"Esci: "_s,
            u"Esce dal gioco."_s,
            u""_s,
            u""_s,
            u".:: MENU' OPZIONI:"_s,
            u""_s,
            u"Tipo valuta: "_s,
            u"Scegli se utilizzare la vecchia modalità in Lire (per i nostalgici persi) "_s,
            u"o "_s,
            u"la nuova modalità in Euro."_s,
            u""_s,
            u"Sonoro:"_s,
            u"Scegli se durante il gioco desideri un sottofondo d'ambiente oppure "_s,
            u"no (devi aver scaricato l'aggiornamento sul sito ufficiale)."_s,
            u""_s,
            u"Cambia Skin:"_s,
            u"Questa opzione ti permette di modificare in parte l'aspetto della "_s,
            u"schermata cambiando l'animazione."_s,
            u""_s,
            u""_s,
            u".:: MENU' VISUALIZZA"_s,
            u""_s,
            u"High Scores:"_s,
            u"Permette di visualizzare i migliori punteggi generali e della giornata "_s,
            u"odierna."_s,
            u""_s,
            u""_s,
            u".:: MENU' ?"_s,
            u""_s,
            u"Aiuto:"_s,
            u"Visualizza questa breve guida al gioco."_s,
            u""_s,
            u"Info:"_s,
            u"Alcune informazioni e recapiti."_s,
            u""_s, // the final line break
        };
        // The 53 entries are joined by 52 line breaks. The last entry is empty, so the text has to
        // end with a break.
        QCOMPARE(HelpWindow::helpText(), lines.join(u"\r\n"_s));

        HelpWindow help;
        // The control hands its text back with a plain \n between lines, whatever breaks it was
        // given.
        QCOMPARE(help.Text1->toPlainText(), lines.join(u'\n'));
        // A block is a line of the text, not a row on screen, so wrapping doesn't change the
        // count. It would exceed 53 if \r and \n were each taken as a break.
        QCOMPARE(help.Text1->document()->blockCount(), lines.size());
    }

    void helpTextCannotBeEdited() {
        HelpWindow help;
        help.show();
        help.Text1->setFocus();
        QVERIFY(help.Text1->isReadOnly());
        QTest::keyClicks(help.Text1, u"abc"_s);
        QTest::keyClick(help.Text1, Qt::Key_Delete);
        QTest::keyClick(help.Text1, Qt::Key_Backspace);
        // Pasting arrives as a shortcut rather than as typed characters, so it is tried
        // separately.
        QTest::keyClick(help.Text1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(help.Text1->toPlainText(), HelpWindow::helpText().replace(u"\r\n"_s, u"\n"_s));
    }

    void helpHasTheDescribedLookAndPlace() {
        HelpWindow help;
        QCOMPARE(help.windowTitle(), u"Help:"_s);
        QVERIFY(help.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!help.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!help.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(help.size(), QSize(389, 312));
        // The margins follow from the window size: 389 - (9 + 371) leaves 9 pixels on the right,
        // and 312 - (8 + 295) leaves 9 below.
        QCOMPARE(help.Text1->geometry(), QRect(9, 8, 371, 295));
        QCOMPARE(help.Text1->palette().color(QPalette::Text), QColor(255, 255, 255));
        QCOMPARE(help.Text1->palette().color(QPalette::Base), QColor(128, 128, 128));
        QCOMPARE(help.Text1->font().family(), u"Tahoma"_s);
        QCOMPARE(help.Text1->font().pointSizeF(), 8.25);
        QCOMPARE(help.Text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void choosingAnOpenWindowAgainOnlyBringsItForward() {
        SingleWindow<HelpWindow> help;
        QPointer<HelpWindow> first = help.show();
        QCOMPARE(help.show(), first.data());
        QCOMPARE(openWindowsNamed(u"Form3"_s), 1);

        first->close();
        // close() only hides the window and schedules its deletion. The holder must already report
        // none, although the object still exists.
        QVERIFY(help.window() == nullptr);
        // Chosen again before the closed one is gone: a fresh window, not the dying one.
        QPointer<HelpWindow> second = help.show();
        QVERIFY(second != first);
        // Running the pending deletion must remove the first window and leave the second alone,
        // which the next check confirms.
        QVERIFY(closedAndDeleted(first));
        QVERIFY(second);
        QCOMPARE(openWindowsNamed(u"Form3"_s), 1);
        delete second.data();
    }

    void infoWindowClosesOnAnyKey_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("a letter") << int(Qt::Key_A);
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("escape") << int(Qt::Key_Escape);
        QTest::newRow("a function key") << int(Qt::Key_F5);
        // Shift yields no text, so this row fails if the window reacts only to typed characters.
        QTest::newRow("shift alone") << int(Qt::Key_Shift);
    }
    void infoWindowClosesOnAnyKey() {
        QFETCH(int, key);
        QTest::keyClick(m_info.data(), Qt::Key(key));
        QVERIFY(closedAndDeleted(m_info));
    }

    void infoWindowClosesOnAClickOn_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("the left panel") << u"Frame1"_s;
        QTest::newRow("the logo") << u"Image1"_s;
        QTest::newRow("the credit line") << u"Label1"_s;
        QTest::newRow("the sites heading") << u"Label4"_s;
        QTest::newRow("the mail heading") << u"Label5"_s;
    }
    void infoWindowClosesOnAClickOn() {
        QFETCH(QString, control);
        auto* widget = m_info->findChild<QWidget*>(control);
        QVERIFY(widget);
        clickOn(widget);
        QVERIFY(closedAndDeleted(m_info));
        // The prompts belong to the test, so they can still be read after the window is gone. No
        // box means that the click didn't land on the licence label.
        QVERIFY(m_prompts->boxes.empty());
    }

    void infoWindowStaysOpenOnAClickOn_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("button");
        QTest::newRow("the right panel") << u"Frame2"_s << int(Qt::LeftButton);
        QTest::newRow("the version line") << u"Label2"_s << int(Qt::LeftButton);
        // Within one panel, Label4's place (y 60 to 86) runs over the top of Label7's, which
        // starts at y 74. The click at y = 76 therefore also checks that Label7 lies above Label4,
        // which would close the window.
        QTest::newRow("the first site") << u"Label7"_s << int(Qt::LeftButton);
        QTest::newRow("the second site") << u"Label10"_s << int(Qt::LeftButton);
        QTest::newRow("the first mail") << u"Label6"_s << int(Qt::LeftButton);
        QTest::newRow("the second mail") << u"Label8"_s << int(Qt::LeftButton);
        // Frame1 starts at x = 4, so the point (2, 2) falls on the bare strip to its left.
        QTest::newRow("the window's own edge") << u"frmSplash"_s << int(Qt::LeftButton);
        QTest::newRow("the logo, with the right button") << u"Image1"_s << int(Qt::RightButton);
    }
    void infoWindowStaysOpenOnAClickOn() {
        QFETCH(QString, control);
        QFETCH(int, button);
        // findChild() searches only below the window, so the row that names the window itself
        // needs its own case.
        auto* widget =
            control == m_info->objectName() ? m_info.data() : m_info->findChild<QWidget*>(control);
        QVERIFY(widget);
        clickOn(widget, Qt::MouseButton(button));
        QVERIFY(!closedAndDeleted(m_info));
        // closedAndDeleted() is also false for a window that is hidden but not deleted, so
        // visibility is checked as well.
        QVERIFY(m_info->isVisible());
        QVERIFY(m_prompts->boxes.empty());
    }

    void licenceLabelShowsTheFreewareNoticeAndLeavesTheWindowOpen() {
        // The label lies over the logo, which would close the window.
        clickOn(m_info->Label3);
        QVERIFY(!closedAndDeleted(m_info));
        // A failed QCOMPARE leaves the function, so boxes[0] is read only when a box exists.
        QCOMPARE(m_prompts->boxes.size(), 1u);
        QCOMPARE(m_prompts->boxes[0].kind, ScriptedPrompts::Box::Kind::Message);
        QCOMPARE(m_prompts->boxes[0].title, InfoWindow::licenceTitle());
        QCOMPARE(m_prompts->boxes[0].icon, Prompts::Icon::Information);
        QVERIFY(m_prompts->boxes[0].text.contains(u"freeware"_s));
        QVERIFY(m_prompts->boxes[0].text.contains(u"senza alcuna garanzia"_s));
    }

    void infoControlsShowTheirTextsWhereDescribed_data() {
        QTest::addColumn<QString>("control");
        // Positions are relative to the control's parent, not to the window.
        QTest::addColumn<QRect>("place"); // pixels, 15 twips each
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("underlined");
        QTest::newRow("Frame1") << u"Frame1"_s << QRect(4, -1, 255, 184) << QString() << false;
        QTest::newRow("Image1") << u"Image1"_s << QRect(3, 8, 250, 158) << QString() << false;
        QTest::newRow("Label3") << u"Label3"_s << QRect(72, 160, 106, 13)
                                << u"Leggi la licenza d'uso."_s << true;
        QTest::newRow("Frame2") << u"Frame2"_s << QRect(264, -2, 214, 185) << QString() << false;
        QTest::newRow("Label2") << u"Label2"_s << QRect(10, 15, 162, 15) << u"Versione 4.1"_s
                                << false;
        QTest::newRow("Label1") << u"Label1"_s << QRect(9, 30, 200, 14)
                                << u"Realizzato dal Gruppo Brivo\r\n\r\n"
                                   "Per informazioni visita i siti www.brivo.example e "
                                   "giochi.brivo.example.\r\n\r\n"
                                   "In caso di problemi scrivi a marta@brivo.example oppure a "
                                   "luca@brivo.example."_s
                                << false;
        QTest::newRow("Label4") << u"Label4"_s << QRect(10, 60, 149, 27)
                                << u"Per informazioni visita i siti..."_s << false;
        QTest::newRow("Label7") << u"Label7"_s << QRect(10, 74, 151, 15) << u"www.brivo.example"_s
                                << true;
        QTest::newRow("Label10") << u"Label10"_s << QRect(10, 88, 191, 15)
                                 << u"giochi.brivo.example"_s << true;
        QTest::newRow("Label5") << u"Label5"_s << QRect(10, 116, 154, 27)
                                << u"In caso di problemi contattaci inviando una mail a:"_s
                                << false;
        QTest::newRow("Label6") << u"Label6"_s << QRect(9, 145, 158, 15)
                                << u"Marta: marta@brivo.example"_s << false;
        QTest::newRow("Label8") << u"Label8"_s << QRect(9, 160, 158, 15)
                                << u"Luca: luca@brivo.example"_s << false;
    }
    void infoControlsShowTheirTextsWhereDescribed() {
        QFETCH(QString, control);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(bool, underlined);
        QCOMPARE(m_info->size(), QSize(482, 187));
        QCOMPARE(m_info->palette().color(QPalette::Window), QColor(Qt::black));
        QVERIFY(m_info->windowFlags().testFlag(Qt::FramelessWindowHint));
        auto* widget = m_info->findChild<QWidget*>(control);
        QVERIFY(widget);
        auto* label = qobject_cast<QLabel*>(widget);
        // A label without word wrap may grow only to the right: its corner and height stay fixed,
        // and its width has the tabled value as a minimum. Everything else must match its
        // rectangle exactly.
        if (label && !label->wordWrap()) {
            // A one-line label may widen to the right so that its first line shows whole.
            QCOMPARE(widget->pos(), place.topLeft());
            QCOMPARE(widget->height(), place.height());
            QVERIFY(widget->width() >= place.width());
            // For a text like Label1's, section() yields "Realizzato dal Gruppo Brivo" plus a
            // trailing \r, which is removed so that it doesn't count towards the width.
            const QString firstLine = text.section(u'\n', 0, 0).remove(u'\r');
            QVERIFY(QFontMetricsF(label->font()).horizontalAdvance(firstLine) <= widget->width());
        } else {
            QCOMPARE(widget->geometry(), place);
        }
        // Rows with a null QString(), the two frames and the logo, skip the text and font checks.
        if (label && !text.isNull()) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(224, 224, 224));
            QVERIFY(!label->autoFillBackground());
            QCOMPARE(label->font().family(), u"Arial"_s);
            QCOMPARE(label->font().pointSizeF(), 8.25);
            QCOMPARE(label->font().underline(), underlined);
        }
    }

    void logoShowsThePictureBesideTheProgramOrNothing_data() {
        QTest::addColumn<QByteArray>("file"); // null: no file at all
        QTest::addColumn<bool>("shown");
        QTest::newRow("a picture") << kMinimalSvg.toUtf8() << true;
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("a broken file") << QByteArray("not a picture") << false;
    }
    void logoShowsThePictureBesideTheProgramOrNothing() {
        QFETCH(QByteArray, file);
        QFETCH(bool, shown);
        QTemporaryDir folder;
        // Tests for null rather than empty, so a row holding an empty but non-null array would
        // still create a file.
        if (!file.isNull()) {
            QVERIFY(QDir(folder.path()).mkdir(u"pictures"_s));
            // The file object ends with this block, which closes it and flushes its contents to
            // disk before the window looks for the picture.
            QFile logo(folder.filePath(u"pictures/logo.svg"_s));
            QVERIFY(logo.open(QIODevice::WriteOnly));
            logo.write(file);
        }
        if (!file.isNull() && !shown) {
            // The expected warning has to be announced before the window is built. It is also
            // required: the test fails if no message matching the pattern arrives.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"logo\\.svg"_s));
        }
        // Uses its own folder and window, since m_info was already built on a folder without
        // pictures.
        InfoWindow info(folder.path(), *m_prompts);
        info.show();
        QCOMPARE(!info.Image1->pixmap().isNull(), shown);
        QCOMPARE(info.Image1->toolTip(), u"Chiudi"_s);
    }

private:
    QTemporaryDir m_folder; // a program folder without pictures
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // Doesn't own the window: a closed one deletes itself and this turns null, while one left open
    // is deleted in cleanup().
    QPointer<InfoWindow> m_info;
};

// Supplies main() with a QApplication, which widgets need. The .moc include that follows is
// required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(InfoHelpWindowTest)
#include "info_help_window_test.moc"
