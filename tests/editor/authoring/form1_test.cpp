/*
 * Drives a live Form1 through its commands, menu actions and mouse clicks, then checks what
 * arrives in the widgets, in the list files and in the recorded prompt boxes. Tests usually write
 * an encrypted list with makeList, queue its path in prompts.files, run the command and read back
 * entries(), the fields or bytesOf(). Paths must be queued before the command, which consumes them
 * during the call. Several tests rewrite a file after loading it, to see that the window notices
 * before using what it holds in memory.
 */
#include "editor/authoring/level_chart.h"
#include "editor_fixture.h"
#include "platform/ui/twips.h"

#include <QAccessible>
#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <sys/stat.h>

// The editor window, its start-up and the list lifecycle: new, load, select, exit.
class EditorWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;

private Q_SLOTS:
    // Qt Test calls this before each test function. The new fixture is built before the assignment
    // destroys the old one, so no folder, window or queued answer carries over from the previous
    // test.
    void init() { f = std::make_unique<EditorFixture>(); }

    // Compares the window as built, before any command has run, so the order of checks does not
    // matter here: nothing in this test changes the state.
    void startsWithNoListAndTheDescribedControls() {
        editor::Form1& w = *f->window;
        QCOMPARE(w.windowTitle(),
                 QStringLiteral("\"Brivo - Vuoi essere Tessaro?\" 4.0 - Modalità Authoring"));
        // Layout figures are kept in twips and converted to pixels at the comparison, here and in
        // the table below. A changed position is therefore edited in twips.
        QCOMPARE(w.centralWidget()->size(), QSize(twips::px(10740), twips::px(7380)));
        struct Place {
            const char* name;
            QRect twips;
        };
        // Each row is an object name and a rectangle given as x, y, width, height. The y of -120
        // for Image1 is meant: it starts above the top edge of its parent. Members of a control
        // array carry their index in the object name, so w.Label2[4] is found as "Label2(4)".
        const Place places[] = {
            {"Image1", {0, -120, 1800, 4500}},      {"Label3", {1845, 120, 5745, 330}},
            {"Text1", {6900, 90, 1185, 315}},       {"domandevecchie", {1755, 555, 8850, 4350}},
            {"Command2", {120, 4320, 1530, 645}},   {"Shape1", {120, 4920, 1530, 2295}},
            {"Label1", {240, 5100, 1320, 270}},     {"Text2", {1710, 5040, 8910, 345}},
            {"Text3", {1695, 5520, 5760, 315}},     {"Text6", {1695, 6870, 5760, 315}},
            {"Label2(4)", {7710, 5550, 1905, 225}}, {"Text7", {9720, 5490, 445, 375}},
            {"Command7", {10190, 5520, 225, 335}},  {"Command8", {10410, 5520, 225, 335}},
            {"Label2(5)", {7695, 6000, 1965, 225}}, {"Text8", {9720, 5920, 445, 375}},
            {"Command9", {10190, 5955, 225, 335}},  {"Command10", {10410, 5955, 225, 335}},
            {"Command5", {7680, 6420, 1410, 375}},  {"Command3", {9140, 6420, 1410, 375}},
            {"Command4", {7680, 6840, 2865, 375}},  {"Command1", {9240, 4800, 1305, 375}},
            {"Picture1", {2115, 1800, 8100, 2505}},
        };
        for (const Place& place : places) {
            // The lookup goes by objectName and searches nested children too. Checking the pointer
            // first stops the test with the missing name as its message, instead of dereferencing
            // null on the geometry line.
            auto* control = w.findChild<QWidget*>(QString::fromLatin1(place.name));
            QVERIFY2(control, place.name);
            const QRect t = place.twips;
            QCOMPARE(control->geometry(), twips::rect(t.x(), t.y(), t.width(), t.height()));
        }
        QCOMPARE(w.Label2[3]->text(), QStringLiteral("Possibilità &4:")); // Alt+4 reaches its field
        QCOMPARE(w.Label2[3]->y(), twips::px(6885));
        QCOMPARE(w.Label4->text(), QStringLiteral("Attendere prego... questa operazione potrebbe "
                                                  "richiedere diversi minuti."));
        QCOMPARE(w.Label5->text(), QStringLiteral("<Confronto>"));
        QCOMPARE(w.Command6->toolTip(), QStringLiteral("Annulla l'eliminazione dei doppioni"));
        QCOMPARE(w.Command2->toolTip(),
                 QStringLiteral("Cancella i campi di immissione domanda e risposte"));
        QCOMPARE(w.Command5->toolTip(), QStringLiteral("Crea nuova domanda"));
        QCOMPARE(w.Command3->toolTip(), QStringLiteral("Cancella la domanda"));
        QCOMPARE(w.Command4->toolTip(), QStringLiteral("Salva la domanda"));

        // Colours: white count caption, yellow field captions, green number captions, blue text
        // on white in the fields and the list, a light grey button face, the panel's peach.
        QCOMPARE(w.Label3->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        QCOMPARE(w.Label1->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        QCOMPARE(w.Label2[4]->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        QCOMPARE(w.Text2->palette().color(QPalette::Text), QColor(0, 0, 255));
        QCOMPARE(w.domandevecchie->palette().color(QPalette::Base), QColor(255, 255, 255));
        QCOMPARE(w.Command4->palette().color(QPalette::Button), QColor(224, 224, 224));
        QCOMPARE(w.Picture1->palette().color(QPalette::Window), QColor(255, 224, 192));
        QCOMPARE(w.Text7->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(w.Text7->font().pointSizeF(), 11.25);
        QCOMPARE(w.domandevecchie->font().pointSizeF(), 8.25);

        // Initial states: no list, the question buttons disabled, "Aggiungi" never shown.
        QVERIFY(w.state().currentListPath.isEmpty());
        // These flags are strings, not booleans: "no" at the start, and annulla becomes "si" once
        // a removal of duplicates has been stopped. Comparisons elsewhere have to use the same
        // spelling.
        QCOMPARE(w.state().nuova, QStringLiteral("no"));
        QCOMPARE(w.state().annulla, QStringLiteral("no"));
        // Empty text means that no list is open. An open list without questions shows "0" instead,
        // as the tests for a new and for a missing file check.
        QVERIFY(w.Text1->text().isEmpty());
        QCOMPARE(w.domandevecchie->model()->rowCount(), 0);
        for (QPushButton* button : {w.Command5, w.Command3, w.Command4, w.Command1}) {
            QVERIFY(!button->isEnabled());
        }
        // isHidden() reports the widget's own hidden flag, not whether its parents are on screen.
        // Command1 stays hidden even after a list opens and enables it, so its enabled state alone
        // says nothing about what the author sees.
        QVERIFY(w.Command1->isHidden());
        QVERIFY(w.Picture1->isHidden());
        QVERIFY(f->prompts.boxes.empty());
    }

    void theMenusHoldTheirEntriesWithShortcuts() {
        editor::Form1& w = *f->window;
        // A separator is an action too, with an empty text. The QString() items in the expected
        // lists therefore stand for separators, and the comparison pins their positions as well as
        // the captions.
        const auto captions = [](QMenu* menu) {
            QStringList texts;
            for (QAction* action : menu->actions()) {
                texts << action->text();
            }
            return texts;
        };
        QCOMPARE(w.fileMenu->title(), QStringLiteral("&File"));
        QCOMPARE(
            captions(w.fileMenu),
            (QStringList{QStringLiteral("Nuova lista"), QStringLiteral("Carica lista"), QString(),
                         QStringLiteral("Importa da CSV…"), QStringLiteral("Esporta in CSV…"),
                         QString(), QStringLiteral("Stampa lista"), QStringLiteral("Esci")}));
        QCOMPARE(captions(w.toolsMenu),
                 (QStringList{QStringLiteral("Unisci liste"), QStringLiteral("Elimina doppioni"),
                              QStringLiteral("Trova")}));
        // Printing starts disabled, whereas the search and the removal of duplicates start enabled
        // and answer with a message when no list is open.
        QVERIFY(!w.stampas->isEnabled());
        QVERIFY(w.newlist->isEnabled() && w.carica->isEnabled() && w.esci->isEnabled());
        QVERIFY(w.unisci->isEnabled() && w.dopp->isEnabled() && w.ttt->isEnabled());
        // Comparing with the standard keys rather than with literal combinations lets the test
        // follow the platform's own bindings. Save belongs to the button Command4, since the menus
        // have no entry for it.
        QCOMPARE(w.carica->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(w.ttt->shortcut(), QKeySequence(QKeySequence::Find));
        QCOMPARE(w.stampas->shortcut(), QKeySequence(QKeySequence::Print));
        QCOMPARE(w.esci->shortcut(), QKeySequence(QKeySequence::Quit));
        QCOMPARE(w.Command4->shortcut(), QKeySequence(QKeySequence::Save));
    }

    // The accessible name is what a screen reader announces. It must lack the caption's mnemonic
    // sign and colon: the label "Possibilità &4:" gives the name "Possibilità 4".
    void everyFieldIsNamedAfterItsCaption() {
        editor::Form1& w = *f->window;
        const std::pair<QLineEdit*, const char*> names[] = {{w.Text2, "Domanda"},
                                                            {w.Text3, "Possibilità 1"},
                                                            {w.Text6, "Possibilità 4"},
                                                            {w.Text7, "Risposta corretta"},
                                                            {w.Text8, "Difficoltà domanda"}};
        for (const auto& [field, name] : names) {
            QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
                     QString::fromUtf8(name));
        }
        // The buddy link is what sends a label's mnemonic key to its field.
        QCOMPARE(w.Label2[4]->buddy(), w.Text7);
    }

    // No path is queued in prompts.files, so both dialogs come back as cancelled. What is left to
    // check is which dialog was asked for and which states moved.
    void aCancelledDialogOnlyEnablesPrinting() {
        f->window->newListCommand();
        QCOMPARE(f->lastBox().kind, ScriptedPrompts::Box::Kind::SaveFile);
        QCOMPARE(f->lastBox().title, QStringLiteral("Crea lista domande:"));
        QCOMPARE(f->lastBox().defaultText, QStringLiteral("Lista Domande (*.dom)"));
        // Printing becomes enabled although no list was opened. The print command must therefore
        // check for a current list itself, and toolsAndPrintingAskForAListFirstButMergingNeedsNone
        // covers that.
        QVERIFY(f->window->stampas->isEnabled());
        QVERIFY(f->window->state().currentListPath.isEmpty());
        QVERIFY(!f->window->Command4->isEnabled());

        // Loading uses a dialog that also accepts a name not on disk yet, because a missing file
        // is created as an empty list.
        f->window->loadListCommand();
        QCOMPARE(f->lastBox().kind, ScriptedPrompts::Box::Kind::OpenOrNewFile);
        QCOMPARE(f->lastBox().title, QStringLiteral("Carica lista domande:"));
        QVERIFY(f->window->state().currentListPath.isEmpty());
    }

    void aNewListEmptiesTheChosenFileOnceTheSaveDialogConfirmedIt() {
        f->makeList(QStringLiteral("vecchia.dom"), EditorFixture::line("Uno"));
        f->prompts.files = {f->path(QStringLiteral("vecchia.dom"))};
        f->window->newListCommand();
        // A list without questions is a file of zero bytes, with no header or enciphered
        // remainder. The old record must be gone from the disk, not just from the window.
        QCOMPARE(f->bytesOf(QStringLiteral("vecchia.dom")), QByteArray());
        QCOMPARE(f->window->state().currentListPath, f->path(QStringLiteral("vecchia.dom")));
        QCOMPARE(f->window->Text1->text(), QStringLiteral("0"));
        QVERIFY(f->entries().isEmpty());
        for (QPushButton* button :
             {f->window->Command5, f->window->Command3, f->window->Command4, f->window->Command1}) {
            QVERIFY(button->isEnabled());
        }
        QVERIFY(f->window->Command1->isHidden());
    }

    // A list made under another key, or a file that is no list, deciphers to noise: it is refused
    // with the likely cause, and nothing is shown or ever written into it.
    void aListUnderAnotherKeyIsRefusedWithTheLikelyCause() {
        std::string plain;
        // Fifty well-formed records, with levels running 1 to 15 and starting again: k = 14 gives
        // 15 and k = 15 gives 1. The content is valid, so the key is the one thing wrong with this
        // list.
        for (int k = 0; k < 50; ++k) {
            plain += EditorFixture::line("Domanda " + std::to_string(k), 1, k % 15 + 1);
        }
        // makeList always enciphers under kKey, so a list under another key has to be stored
        // directly.
        QVERIFY(lists::storePlainBytesAsList(
                    plain, f->path(QStringLiteral("altra.dom")).toStdString(), "un'altra chiave")
                    .ok());
        const QByteArray before = f->bytesOf(QStringLiteral("altra.dom"));
        f->load(QStringLiteral("altra.dom"));
        QVERIFY2(f->lastBox().text.contains(
                     QStringLiteral("la lista è stata cifrata con un'altra chiave")),
                 qPrintable(f->lastBox().text));
        QVERIFY(f->entries().isEmpty());
        QCOMPARE(f->bytesOf(QStringLiteral("altra.dom")), before);
    }

    // The administrator has changed the key: the default list (the build's, beside this test as
    // beside the editor) still opens, read under the key it was shipped with, as the game reads
    // it.
    void theDefaultListOpensAfterTheKeyIsChanged() {
        // The fixture from init has its key fixed at construction, so this test builds a second
        // one with its own window, folder and prompts.
        EditorFixture changed("UnaChiaveNuova");
        changed.prompts.files.push_back(QStringLiteral(BRIVO_BIN_DIR "/domande.dom"));
        changed.window->loadListCommand();
        // lastBox() needs at least one recorded box. The file dialog of the load provides it, even
        // when no message follows.
        QVERIFY2(changed.entries().size() > 300, qPrintable(changed.lastBox().text));
    }

    void loadingAMissingNameCreatesAnEmptyList() {
        f->load(QStringLiteral("nuova.dom"));
        QVERIFY(QFile::exists(f->path(QStringLiteral("nuova.dom"))));
        QCOMPARE(f->bytesOf(QStringLiteral("nuova.dom")), QByteArray());
        QCOMPARE(f->window->Text1->text(), QStringLiteral("0"));
        QVERIFY(f->window->Command4->isEnabled());
    }

    void aLoadedListShowsItsQuestionsInOrderAndSelectingFillsTheFields() {
        // The records cover a comma inside a quoted question, an empty third answer, an
        // apostrophe, and two questions with equal text but different answers and levels.
        // Splitting on bare commas or looking records up by text would fail below.
        f->makeList(QStringLiteral("l.dom"),
                    EditorFixture::line("Primo, con virgola", 2, 3) +
                        EditorFixture::line("Doppio", 1, 4, "\"x\",\"y\",\"\",\"l'apostrofo\"") +
                        EditorFixture::line("Doppio", 4, 15, "\"p\",\"q\",\"r\",\"s\""));
        f->load(QStringLiteral("l.dom"));
        QCOMPARE(f->entries(), (QStringList{QStringLiteral("Primo, con virgola"),
                                            QStringLiteral("Doppio"), QStringLiteral("Doppio")}));
        QCOMPARE(f->window->Text1->text(), QStringLiteral("3"));
        // Loading selects nothing, so the fields stay empty until the author clicks an entry.
        QCOMPARE(f->window->selectedEntry(), -1);

        // Entries count from 0, so this is the second record. Text5 takes its empty third answer,
        // Text6 the fourth, Text7 the number of the correct answer and Text8 the level.
        f->click(1);
        editor::Form1& w = *f->window;
        QCOMPARE(w.Text2->text(), QStringLiteral("Doppio"));
        QCOMPARE(w.Text5->text(), QString());
        QCOMPARE(w.Text6->text(), QStringLiteral("l'apostrofo"));
        QCOMPARE(w.Text7->text(), QStringLiteral("1"));
        QCOMPARE(w.Text8->text(), QStringLiteral("4"));
        f->click(2); // the second of two equal texts shows its own record
        QCOMPARE(w.Text3->text(), QStringLiteral("p"));
        QCOMPARE(w.Text8->text(), QStringLiteral("15"));
        // An index of -1 clears the selection and must empty the fields with it, or the last
        // record would still look selected.
        w.selectEntry(-1);
        for (QLineEdit* field : {w.Text2, w.Text3, w.Text6, w.Text7, w.Text8}) {
            QVERIFY(field->text().isEmpty());
        }
        QVERIFY(QDir(f->scratch()).isEmpty());
    }

    void theLevelChartCountsEveryLevelAndSaysWhichAreMissing() {
        f->makeList(QStringLiteral("l.dom"), EditorFixture::line("a", 1, 7) +
                                                 EditorFixture::line("b", 1, 7) +
                                                 EditorFixture::line("c", 1, 15));
        // counts() is empty until a list is loaded, which differs from a loaded list whose counts
        // are all 0.
        QVERIFY(!f->window->Image1->counts());
        f->load(QStringLiteral("l.dom"));
        const auto counts = f->window->Image1->counts();
        QVERIFY(counts);
        // The array is indexed by level minus 1: level 7 is at [6] and level 15 at [14]. Both "a"
        // and "b" have level 7, hence 2.
        QCOMPARE((*counts)[6], std::size_t(2));
        QCOMPARE((*counts)[14], std::size_t(1));
        QCOMPARE((*counts)[0], std::size_t(0));
        const QString description = f->window->Image1->accessibleDescription();
        // The description uses the singular for exactly 1 and the plural for 0 as well as for 2.
        QVERIFY(description.contains(QStringLiteral("Livello 7: 2 domande")));
        QVERIFY(description.contains(QStringLiteral("Livello 15: 1 domanda")));
        QVERIFY(description.contains(QStringLiteral("Livello 1: 0 domande")));
    }

    void aListChangedBehindTheEditorsBackIsReadAgainBeforeARecordIsShown() {
        f->makeList(QStringLiteral("l.dom"), EditorFixture::line("Vecchia"));
        f->load(QStringLiteral("l.dom"));
        // The window still holds the single old record when the file gets two new ones. Row 0
        // exists in both, so the click lands on a real entry and the change can be noticed only by
        // looking at the disk.
        f->makeList(QStringLiteral("l.dom"),
                    EditorFixture::line("Nuova prima") + EditorFixture::line("Nuova seconda"));
        f->click(0);
        QCOMPARE(f->lastBox().title, QStringLiteral("Attenzione:"));
        QVERIFY(f->lastBox().text.contains(QStringLiteral("modificata da un altro programma")));
        QCOMPARE(f->entries(),
                 (QStringList{QStringLiteral("Nuova prima"), QStringLiteral("Nuova seconda")}));
        QCOMPARE(f->window->Text1->text(), QStringLiteral("2"));
        QVERIFY(f->window->Text2->text().isEmpty()); // never a record of the old list
    }

    void anUnreadableListIsReportedAndNothingIsCurrent() {
        QFile garbage(f->path(QStringLiteral("rotta.dom")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        // Closing flushes the eight bytes, so the load reads the full content and not an empty
        // file, which would open as an empty list.
        garbage.close();
        f->load(QStringLiteral("rotta.dom"));
        QCOMPARE(f->lastBox().title, QStringLiteral("Errore"));
        QCOMPARE(f->lastBox().icon, Prompts::Icon::Critical);
        QVERIFY(f->window->state().currentListPath.isEmpty());
    }

    // Opening a pipe for reading or writing normally blocks until the other end is opened too. The
    // refusal has to come from the file's type, before such an open, or the editor would hang and
    // this test with it.
    void aPipeChosenAsANewListOrMergeTargetIsRefusedAtOnce() {
        const QString pipe = f->path(QStringLiteral("tubo.dom"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        f->makeList(QStringLiteral("altra.dom"), EditorFixture::line("x"));
        // Paths are used up in order: the first goes to the new list, the second is the merge
        // target and the third the list to merge in.
        f->prompts.files = {pipe, pipe, f->path(QStringLiteral("altra.dom"))};
        f->window->newListCommand();
        QCOMPARE(f->lastBox().title, QStringLiteral("Errore"));
        QVERIFY(f->window->state().currentListPath.isEmpty());
        f->window->mergeCommand();
        QCOMPARE(f->lastBox().title, QStringLiteral("Errore"));
        QVERIFY(QFileInfo::exists(pipe) && !QFileInfo(pipe).isFile()); // left as it was
    }

    void toolsAndPrintingAskForAListFirstButMergingNeedsNone() {
        for (QAction* command : {f->window->ttt, f->window->dopp}) {
            command->trigger();
            QCOMPARE(f->lastBox().title, QStringLiteral("Attenzione:"));
            QVERIFY(f->lastBox().text.contains(QStringLiteral("Nessuna lista")));
        }
        // trigger() does nothing on a disabled action, and printing starts disabled. Enabling it
        // by hand reaches the command's own check for a list.
        f->window->stampas->setEnabled(true);
        f->window->stampas->trigger();
        QVERIFY(f->lastBox().text.contains(QStringLiteral("Nessuna lista")));
        // With no list open, merging goes straight to its first file dialog, since it asks for
        // both lists itself.
        f->window->unisci->trigger();
        QCOMPARE(f->lastBox().kind, ScriptedPrompts::Box::Kind::OpenFile);
    }

    void printingAListReplacedBehindTheEditorsBackReloadsItFirst() {
        f->makeList(QStringLiteral("l.dom"),
                    EditorFixture::line("Prima") + EditorFixture::line("Seconda"));
        f->load(QStringLiteral("l.dom"));
        f->window->stampas->trigger();
        // printed is filled by the callback the fixture hands to the editor, so its size counts
        // the print dialogs asked for.
        QCOMPARE(f->printed.size(), std::size_t{1});
        QCOMPARE(f->printed.back(), std::make_pair(f->path(QStringLiteral("l.dom")), 2));
        // Another program rewrites the list: the dialog would offer the old count of another list.
        f->makeList(QStringLiteral("l.dom"), EditorFixture::line("Nuova A") +
                                                 EditorFixture::line("Nuova B") +
                                                 EditorFixture::line("Nuova C"));
        // This attempt ends with the warning and the reload. The size is still 1, so no dialog
        // opened with the old count, and the author has to ask again to print the 3 questions now
        // shown.
        f->window->stampas->trigger();
        QCOMPARE(f->printed.size(), std::size_t{1});
        QVERIFY(f->lastBox().text.contains(QStringLiteral("modificata da un altro programma")));
        QCOMPARE(f->window->Text1->text(), QStringLiteral("3"));
        f->window->stampas->trigger();
        QCOMPARE(f->printed.back(), std::make_pair(f->path(QStringLiteral("l.dom")), 3));
    }

    void exitEndsAtOnceWithoutAPrompt() {
        f->window->esci->trigger();
        // Quitting goes through the callback that counts in quits, so the test process itself
        // keeps running.
        QCOMPARE(f->quits, 1);
        QVERIFY(f->prompts.boxes.empty());
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a Q_OBJECT class defined in a .cpp file has its meta-object code compiled with
// that file.
QTEST_MAIN(EditorWindowTest)
#include "form1_test.moc"
