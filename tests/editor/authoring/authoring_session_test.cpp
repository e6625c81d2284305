/*
 * Drives the question editor's main window through its menus, buttons, fields and keys, then
 * checks three things against each other: the rows shown, the deciphered text of the list on disk,
 * and the boxes put up. A fresh EditorFixture stands behind each test. Answers and file choices
 * are queued in its scripted prompts before the command that will use them, so the order of those
 * lines matters. Other programs are imitated by rewriting, renaming or deleting l.dom behind the
 * window, and the folder's watcher by calling listFileChanged directly. Several tests start from
 * the same three questions and compare whole files, so a record moved, doubled or altered shows up
 * as well as one lost.
 */
#include "editor/authoring/level_chart.h"
#include "editor/authoring/list_session.h"
#include "editor_fixture.h"
#include "lists/list_lock.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>

#include <cstdio>

// The editor as an author uses it: nothing typed or stored is lost, undo and redo, the
// keyboard alone.
class AuthoringSessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;

    // Three questions, each with answer 1 as the right one and levels 1, 2 and 3.
    // EditorFixture::line takes the text, the right answer and the level, and supplies the answers
    // a, b, c and d when none are given.
    std::string three() const {
        return EditorFixture::line("Uno", 1, 1) + EditorFixture::line("Due", 1, 2) +
               EditorFixture::line("Tre", 1, 3);
    }
    // Makes and opens the three-question list, then forgets whatever boxes the opening put up, so
    // that a test counts or inspects only those its own steps cause.
    void openThree() {
        f->makeList(QStringLiteral("l.dom"), three());
        f->load(QStringLiteral("l.dom"));
        f->prompts.boxes.clear();
    }
    // The box that asked "salvare?", if one did.
    int askedToSave() const {
        // Counts rather than stops at the first, so a command that asks twice about the same
        // typing fails the test as surely as one that never asks.
        int asked = 0;
        for (const auto& box : f->prompts.boxes) {
            // The question is recognised by its three buttons and not by its words; a message with
            // other buttons does not count.
            asked += box.buttons == Prompts::Buttons::YesNoCancel ? 1 : 0;
        }
        return asked;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no list,
    // history, queued answer or box passes from one to the next.
    void init() { f = std::make_unique<EditorFixture>(); }

    // A session with no list open refuses every edit rather than reach for a list it lacks.
    void aSessionWithNoListRefusesEditsWithoutCrashing() {
        editor::ListSession session("chiave", std::chrono::milliseconds(0));
        // Index 0 is the lowest a caller can give, yet with no list open there is no record behind
        // it: the calls must return an error, not index into nothing.
        QVERIFY(!session.replace(0, EditorFixture::line("Uno", 1, 1)).ok());
        QVERIFY(!session.remove(0).ok());
    }

    // Every way typed work could be replaced asks first, and each answer does what it says.
    void typedWorkIsNeverDroppedUnasked_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        // Six ways of leaving the typing, each with three answers, make 18 rows. Each row gets its
        // own window, which matters because some of them close it or quit.
        for (const char* action :
             {"another entry", "Carica lista", "Nuova lista", "Nuova", "Esci", "close box"}) {
            for (const auto answer :
                 {Prompts::Answer::Cancel, Prompts::Answer::Yes, Prompts::Answer::No}) {
                const char* said = answer == Prompts::Answer::Cancel ? "Annulla"
                                   : answer == Prompts::Answer::Yes  ? "Salva"
                                                                     : "Non salvare";
                // The answer travels as an int, a type QTest's columns already know, and the test
                // casts it back to Prompts::Answer.
                QTest::addRow("%s, %s", action, said) << action << static_cast<int>(answer);
            }
        }
    }
    void typedWorkIsNeverDroppedUnasked() {
        QFETCH(QString, action);
        QFETCH(int, answer);
        const auto answered = static_cast<Prompts::Answer>(answer);
        openThree();
        f->makeList(QStringLiteral("altra.dom"), EditorFixture::line("Altra"));
        f->click(1);
        // Text put in a field without Salva is what makes the window hold unsaved work; the record
        // on disk still has its old first answer.
        f->window->Text3->setText(QStringLiteral("digitata"));
        // One answer is queued, for the one box expected. It must be in place before the command,
        // since the command asks while it runs.
        f->prompts.answers = {answered};
        if (action == QLatin1String("another entry")) {
            f->click(0);
        } else if (action == QLatin1String("Carica lista")) {
            f->prompts.files = {f->path(QStringLiteral("altra.dom"))};
            f->window->carica->trigger();
        } else if (action == QLatin1String("Nuova lista")) {
            f->prompts.files = {f->path(QStringLiteral("vuota.dom"))};
            f->window->newlist->trigger();
        } else if (action == QLatin1String("Nuova")) {
            QTest::mouseClick(f->window->Command5, Qt::LeftButton);
        } else if (action == QLatin1String("Esci")) {
            f->window->esci->trigger();
        } else {
            f->window->close();
        }
        // Exactly one question, whichever way the typing was about to be replaced: none would drop
        // it unasked, and two would nag.
        QCOMPARE(askedToSave(), 1);
        const bool saved =
            f->plainOf(QStringLiteral("l.dom")).find("digitata") != std::string::npos;
        // The word was in no record beforehand, so finding it in the file means the typing was
        // stored. That must happen for Yes, and for neither No nor Cancel.
        QCOMPARE(saved, answered == Prompts::Answer::Yes);
        if (answered == Prompts::Answer::Cancel) { // nothing happened at all
            QCOMPARE(f->window->Text3->text(), QStringLiteral("digitata"));
            QCOMPARE(f->window->selectedEntry(), 1);
            QCOMPARE(f->window->state().currentListPath, f->path(QStringLiteral("l.dom")));
            QCOMPARE(f->quits, 0);
            QVERIFY(f->window->isVisible());
            QCOMPARE(f->plainOf(QStringLiteral("l.dom")), three());
        } else if (action == QLatin1String("another entry")) {
            // Holds after Yes as well as No: the edited question was in row 1, so storing it
            // leaves "Uno" in row 0, where the click went.
            QCOMPARE(f->window->Text2->text(), QStringLiteral("Uno"));
        } else if (action == QLatin1String("Esci")) {
            QCOMPARE(f->quits, 1);
        } else if (action == QLatin1String("close box")) {
            QVERIFY(!f->window->isVisible());
        } else if (action != QLatin1String("Nuova")) {
            // Another list: the fields and the Nuova state start afresh.
            QVERIFY(f->window->Text3->text().isEmpty());
            QCOMPARE(f->window->state().nuova, QStringLiteral("no"));
        }
    }

    // With the fields emptied by Command2, Salva no longer has an entry to rewrite, so it must
    // append a fourth question and leave "Tre", the last one clicked, as it was.
    void cancellaCampiThenSalvaAddsAndNothingUntypedAsks() {
        openThree();
        f->click(0);
        f->click(2); // nothing typed: nothing asked
        QCOMPARE(askedToSave(), 0);
        QTest::mouseClick(f->window->Command2, Qt::LeftButton);
        f->window->Text2->setText(QStringLiteral("Quattro"));
        // A question is stored only when complete, so the four answers, the right answer and the
        // level all get "1", which is a valid value for each of them.
        for (QLineEdit* field : {f->window->Text3, f->window->Text4, f->window->Text5,
                                 f->window->Text6, f->window->Text7, f->window->Text8}) {
            field->setText(QStringLiteral("1"));
        }
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QCOMPARE(f->entries(), (QStringList{"Uno", "Due", "Tre", "Quattro"}));
        QCOMPARE(f->window->statusBar()->currentMessage(),
                 QStringLiteral("Domanda aggiunta in fondo alla lista, al n. 4."));
    }

    // A delete and an edit make two steps of history. Undo takes them back newest first and redo
    // repeats them oldest first, and the file is compared after each undo, not just the rows.
    void undoAndRedoWalkEveryEditAsOneWriteEach() {
        openThree();
        QVERIFY(!f->window->undoAction->isEnabled());
        f->click(0);
        QTest::mouseClick(f->window->Command3, Qt::LeftButton); // Cancella: no question asked
        QVERIFY(f->prompts.boxes.empty());
        QCOMPARE(f->entries(), (QStringList{"Due", "Tre"}));
        QCOMPARE(f->window->undoAction->text(),
                 QStringLiteral("Annulla cancellazione della domanda"));
        // Row 1 is now "Tre": with "Uno" deleted, the rows are "Due" at 0 and "Tre" at 1.
        f->click(1);
        f->window->Text2->setText(QStringLiteral("Tre rivista"));
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QCOMPARE(f->entries(), (QStringList{"Due", "Tre rivista"}));

        f->window->undoAction->trigger(); // the edit
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")),
                 EditorFixture::line("Due", 1, 2) + EditorFixture::line("Tre", 1, 3));
        f->window->undoAction->trigger(); // the delete: back at its place
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), three());
        // Text1 shows how many questions the list holds, and must follow an undo as it does an
        // edit.
        QCOMPARE(f->window->Text1->text(), QStringLiteral("3"));
        // Two edits, two undos: nothing is left to take back, so the action must be off again.
        QVERIFY(!f->window->undoAction->isEnabled());
        // The delete first, then the edit. In the other order the edit would be applied to a list
        // that still has "Uno" in it.
        f->window->redoAction->trigger();
        f->window->redoAction->trigger();
        QCOMPARE(f->entries(), (QStringList{"Due", "Tre rivista"}));
        QCOMPARE(f->window->undoAction->shortcut(), QKeySequence(QKeySequence::Undo));
        QCOMPARE(f->window->redoAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    }

    void undoOfAMergeIntoTheOpenListAndOfTheRemoval() {
        openThree();
        f->makeList(QStringLiteral("altra.dom"),
                    EditorFixture::line("Uno", 2, 9) + EditorFixture::line("Cinque"));
        // The merge asks for two files, first the list that receives and then the one that is
        // added. The first is the list already open, so the window's own rows and history must
        // take the merge in.
        f->prompts.files = {f->path(QStringLiteral("l.dom")), f->path(QStringLiteral("altra.dom"))};
        f->window->unisci->trigger();
        // Three questions and two more: a merge keeps the second "Uno", even though the text is
        // already there, and leaves duplicates to the removal.
        QCOMPARE(f->entries().size(), 5);
        f->window->dopp->trigger();
        // The removal's review is answered inside finishRemoval, so the answer can still be queued
        // after the removal has been started.
        f->prompts.answers = {Prompts::Answer::Yes};
        f->window->finishRemoval();
        // The second "Uno" differs in right answer and level but counts as a duplicate by its
        // question text, and the earlier record is the one that stays.
        QCOMPARE(f->entries(), (QStringList{"Uno", "Due", "Tre", "Cinque"}));
        f->window->undoAction->trigger(); // the copy comes back where it stood
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")),
                 three() + EditorFixture::line("Uno", 2, 9) + EditorFixture::line("Cinque"));
        f->window->undoAction->trigger();
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), three());
    }

    // Megabytes of copies, so that the removal gives memory back as it rewrites the list and
    // its undo takes the lines it lets go: undo and redo give the file back byte for byte.
    void undoAndRedoOfALargeRemovalGiveTheFileBackByteForByte() {
        // Holds 60000 records whose texts repeat every 15000, so 45000 are copies; "kept" collects
        // the first 15000, which is what the removal must leave.
        std::string plain;
        std::string kept;
        for (int k = 0; k < 60000; ++k) {
            // 15000 is a multiple of both 4 and 15, so a copy equals its first record byte for
            // byte: k = 1 and k = 15001 both give "Domanda 1", right answer 2 and level 2.
            const std::string record =
                EditorFixture::line("Domanda " + std::to_string(k % 15000), k % 4 + 1, k % 15 + 1);
            plain += record;
            if (k < 15000) {
                kept += record;
            }
        }
        f->makeList(QStringLiteral("l.dom"), plain);
        f->load(QStringLiteral("l.dom"));
        f->window->dopp->trigger();
        f->prompts.answers = {Prompts::Answer::Yes};
        f->window->finishRemoval();
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), kept);
        f->window->undoAction->trigger();
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), plain);
        f->window->redoAction->trigger();
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), kept);
        // A second undo after the redo shows that the redo left behind all that is needed to
        // restore the 45000 copies once more.
        f->window->undoAction->trigger();
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), plain);
        QCOMPARE(f->entries().size(), 60000);
    }

    // The list open is let go before another is read; when that one does not read, the list
    // comes back from its file, with its history while the file is still the one it described.
    void aListThatDoesNotReadLeavesTheOneOpen_data() {
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("as it was") << false;
        QTest::newRow("changed by another program") << true;
    }
    void aListThatDoesNotReadLeavesTheOneOpen() {
        QFETCH(bool, changedMeanwhile);
        openThree();
        f->click(0);
        // The delete gives the session one step of history, which is what the test later looks for
        // or finds gone.
        QTest::mouseClick(f->window->Command3, Qt::LeftButton);
        const std::string theirs = EditorFixture::line("Loro");
        // The file is replaced before the failed load, so by the time the window falls back on
        // l.dom, the step it remembers belongs to a list that no longer exists.
        if (changedMeanwhile) {
            f->makeList(QStringLiteral("l.dom"), theirs);
        }
        // A file of one repeated byte that cannot be read as a list, so the load fails after the
        // open list has already been let go.
        QFile noise(f->path(QStringLiteral("rumore.dom")));
        QVERIFY(noise.open(QIODevice::WriteOnly));
        noise.write(QByteArray(4096, '\x9c'));
        noise.close();
        f->load(QStringLiteral("rumore.dom"));
        QVERIFY(f->lastBox().text.startsWith(QStringLiteral("Impossibile leggere la lista")));
        QCOMPARE(f->window->state().currentListPath, f->path(QStringLiteral("l.dom")));
        QCOMPARE(f->entries(),
                 changedMeanwhile ? QStringList{"Loro"} : (QStringList{"Due", "Tre"}));
        // The delete can be undone only while the file is still the one it produced; applied to
        // another program's list, it would put "Uno" into a list it never came from.
        QCOMPARE(f->window->undoAction->isEnabled(), !changedMeanwhile);
        if (!changedMeanwhile) {
            // That the action is enabled is not enough: the step must still work on the list read
            // back from disk, and return "Uno" to its place.
            f->window->undoAction->trigger();
            QCOMPARE(f->plainOf(QStringLiteral("l.dom")), three());
        }
    }

    // An undo writes the whole effect of a step to disk, so it must first notice that the file is
    // no longer the one the step was made on.
    void anUndoRefusesAListAnotherProgramChanged() {
        openThree();
        f->click(0);
        QTest::mouseClick(f->window->Command3, Qt::LeftButton);
        const std::string theirs = EditorFixture::line("Loro");
        // Replaces the file without telling the window, which therefore learns of it only when the
        // undo goes to write.
        f->makeList(QStringLiteral("l.dom"), theirs);
        f->window->undoAction->trigger();
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), theirs); // theirs stays
        // The history was cleared with the reading: the box may not ask for the undo again.
        const QString told = f->lastBox().text;
        QVERIFY2(told.startsWith(QStringLiteral("La lista è stata modificata da un altro "
                                                "programma ed è stata riletta: l'ultima "
                                                "modifica non è stata annullata, e la cronologia "
                                                "delle modifiche riparte da qui.")),
                 qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("Dettagli tecnici: ")));
        QVERIFY(!told.contains(QStringLiteral("ripetere")));
        QCOMPARE(f->entries(), QStringList{"Loro"});
        QVERIFY(!f->window->undoAction->isEnabled()); // the old history no longer applies
    }

    // The counterpart for redo, whose message has words of its own. The delete is undone first,
    // because only an undone step can be repeated.
    void aRedoRefusesAListAnotherProgramChanged() {
        openThree();
        f->click(0);
        QTest::mouseClick(f->window->Command3, Qt::LeftButton);
        f->window->undoAction->trigger();
        const std::string theirs = EditorFixture::line("Loro");
        f->makeList(QStringLiteral("l.dom"), theirs);
        f->window->redoAction->trigger();
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), theirs);
        QVERIFY2(f->lastBox().text.contains(QStringLiteral("riletta: la modifica non è stata "
                                                           "ripetuta, e la cronologia")),
                 qPrintable(f->lastBox().text));
        QVERIFY(!f->window->redoAction->isEnabled());
    }

    void ctrlDelInATextFieldDeletesAWordNotTheQuestion() {
        openThree();
        f->click(1);
        QLineEdit* text = f->window->Text3;
        text->setText(QStringLiteral("prima seconda"));
        // The key does different things by focus: in a text field it cuts a word, while elsewhere
        // in the window Ctrl+Del deletes the selected question. The cursor at 0 makes "prima " the
        // word to go.
        text->setFocus();
        text->setCursorPosition(0);
        const std::string before = f->plainOf(QStringLiteral("l.dom"));
        QCOMPARE(f->window->focusWidget(), text);
        // Through the window, as a real key comes: the shortcuts are offered it first.
        QTest::keyClick(f->window->windowHandle(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(text->text(), QStringLiteral("seconda"));
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), before);
        QCOMPARE(f->window->selectedEntry(), 1);
        QVERIFY(f->window->fieldsChanged()); // still the author's unsaved typing
        // The filter is a text field too and needs the same protection: from the start of "Uno
        // Due" the key must take "Uno " and leave the list alone.
        f->window->filtro->setText(QStringLiteral("Uno Due"));
        f->window->filtro->setFocus();
        f->window->filtro->setCursorPosition(0);
        QTest::keyClick(f->window->windowHandle(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f->window->filtro->text(), QStringLiteral("Due"));
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), before);
    }

    // A selection is an index, and an index goes stale when records are put in before it. The
    // window must find the question again in the list it re-read, or the next Salva would rewrite
    // a neighbour.
    void afterAReloadTheSelectionStaysOnItsQuestion() {
        openThree();
        f->click(2);
        f->window->Text2->setText(QStringLiteral("Tre rivista"));
        // Another program adds a question before it: the refused Salva, repeated, edits it.
        f->makeList(QStringLiteral("l.dom"), EditorFixture::line("Zero") + three());
        // The first Salva finds a file it has not read: it stores nothing, reads the list again
        // and keeps the typing.
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QVERIFY(f->lastBox().text.contains(QStringLiteral("ricaricata")));
        // "Tre" was record 2 and is record 3 now that "Zero" stands before the others.
        QCOMPARE(f->window->selectedEntry(), 3);
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        // Four entries with the last one revised: the repeated Salva rewrote "Tre", neither adding
        // a fifth question nor touching "Due", which is at the old index.
        QCOMPARE(f->entries(), (QStringList{"Zero", "Uno", "Due", "Tre rivista"}));
    }

    void aListReplacedMeanwhileIsReadAgainAtOnceKeepingTheTyping() {
        openThree();
        f->click(1);
        f->window->Text3->setText(QStringLiteral("digitata"));
        f->makeList(QStringLiteral("l.dom"), EditorFixture::line("Zero") + three());
        f->window->listFileChanged(); // what the folder's watcher calls
        QCOMPARE(f->entries(), (QStringList{"Zero", "Uno", "Due", "Tre"}));
        QCOMPARE(f->window->selectedEntry(), 2); // still "Due"
        QCOMPARE(f->window->Text3->text(), QStringLiteral("digitata"));
        QVERIFY(f->window->statusBar()->currentMessage().contains(QStringLiteral("ricaricata")));
        // Reading again loses nothing of the author's, so a line in the status bar is enough and
        // no box interrupts the typing.
        QVERIFY(f->prompts.boxes.empty());
        // Salva must go through at the first attempt here, since the list was already read again,
        // and it must still count as an edit of an existing record.
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QCOMPARE(f->entries().size(), 4); // the edit of "Due", not a copy of it
    }

    // A list that another program turned into noise is named when the window says it is lost,
    // whether the folder's watcher or a command found it.
    void aListThatBecameNoiseBehindTheWindowIsNamed() {
        // Both passes use the same window: the first ends with no list open, and openThree then
        // writes l.dom afresh and loads it again.
        for (const bool byCommand : {false, true}) {
            openThree();
            f->click(1);
            QFile noise(f->path(QStringLiteral("l.dom")));
            QVERIFY(noise.open(QIODevice::WriteOnly | QIODevice::Truncate));
            noise.write(QByteArray(3000, '\x7f'));
            noise.close();
            if (byCommand) {
                // Nothing was typed; Salva is simply a command that has to look at the file, and
                // so finds out what the watcher did not report.
                QTest::mouseClick(f->window->Command4, Qt::LeftButton);
            } else {
                f->window->listFileChanged();
            }
            QVERIFY2(f->lastBox().text.startsWith(QStringLiteral("Impossibile leggere la lista ") +
                                                  f->path(QStringLiteral("l.dom")) +
                                                  QStringLiteral(".")),
                     qPrintable(f->lastBox().text));
            // The window must let go of the path as well, or later commands would go on treating
            // the noise as the open list.
            QVERIFY(f->window->state().currentListPath.isEmpty());
        }
    }

    // A list lost behind the window (noise, or gone) leaves the typing in the fields, and the
    // next command that would replace them says so first.
    void typingOutlivesAListLostBehindTheWindow_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("vanished");
        // The last column chooses how the list is lost, deleted (true) or overwritten with noise
        // (false). The two are spread over the commands instead of being tried with each one.
        QTest::newRow("Carica lista, kept") << "Carica lista" << int(Prompts::Answer::Yes) << false;
        QTest::newRow("Carica lista, dropped")
            << "Carica lista" << int(Prompts::Answer::No) << true;
        QTest::newRow("Carica lista, Annulla")
            << "Carica lista" << int(Prompts::Answer::Cancel) << false;
        QTest::newRow("Nuova lista, kept") << "Nuova lista" << int(Prompts::Answer::Yes) << true;
        QTest::newRow("Importa da CSV, kept")
            << "Importa da CSV" << int(Prompts::Answer::Yes) << false;
        QTest::newRow("Importa da CSV, a rule broken")
            << "Importa da CSV, no level" << int(Prompts::Answer::Yes) << false;
        // At Esci the answers mean something else, since no list is open to save into: Yes leaves
        // and loses the typing, No stays.
        QTest::newRow("Esci, lost") << "Esci" << int(Prompts::Answer::Yes) << true;
        QTest::newRow("Esci, stays") << "Esci" << int(Prompts::Answer::No) << false;
    }
    void typingOutlivesAListLostBehindTheWindow() {
        QFETCH(QString, action);
        QFETCH(int, answer);
        QFETCH(bool, vanished);
        const auto answered = static_cast<Prompts::Answer>(answer);
        openThree();
        f->makeList(QStringLiteral("altra.dom"), EditorFixture::line("Altra"));
        f->click(1);
        f->window->Text3->setText(QStringLiteral("digitata"));
        // This row runs the same import as the plain CSV row, but with the level emptied, so that
        // the question being saved breaks a rule.
        const bool noLevel = action.endsWith(QLatin1String("no level"));
        if (noLevel) {
            f->window->Text8->clear();
        }
        if (vanished) {
            QVERIFY(QFile::remove(f->path(QStringLiteral("l.dom"))));
        } else {
            // The file object lives only in this block, whose end closes it and flushes the noise
            // to disk before the window is told to look.
            QFile noise(f->path(QStringLiteral("l.dom")));
            QVERIFY(noise.open(QIODevice::WriteOnly | QIODevice::Truncate));
            noise.write(QByteArray(3000, '\x7f'));
        }
        f->window->listFileChanged();
        QVERIFY2(f->lastBox().text.contains(QStringLiteral("non è stata salvata e vi resta")),
                 qPrintable(f->lastBox().text));
        QCOMPARE(f->window->Text3->text(), QStringLiteral("digitata"));
        // The message about the lost list has been checked; clearing it makes the front box
        // further down the first one raised by the command under test.
        f->prompts.boxes.clear();
        f->prompts.answers = {answered};
        const bool csv = action.startsWith(QLatin1String("Importa da CSV"));
        // altra.dom exists and has one question; nuova.dom does not exist yet, and is created by
        // Nuova lista or as the target of the import.
        const QString next =
            f->path(action == QLatin1String("Carica lista") ? QStringLiteral("altra.dom")
                                                            : QStringLiteral("nuova.dom"));
        f->prompts.files = {next};
        if (action == QLatin1String("Carica lista")) {
            f->window->carica->trigger();
        } else if (action == QLatin1String("Nuova lista")) {
            f->window->newlist->trigger();
        } else if (csv) {
            QFile rows(f->path(QStringLiteral("righe.csv")));
            QVERIFY(rows.open(QIODevice::WriteOnly));
            rows.write("domanda,risposta1,risposta2,risposta3,risposta4,corretta,livello\r\n"
                       "Dal foglio,a,b,c,d,1,1\r\n");
            rows.close();
            // The import asks for the CSV first and for the list to create second, so the CSV goes
            // in front of the path already queued.
            f->prompts.files.push_front(rows.fileName());
            f->window->importa->trigger();
        } else {
            f->window->esci->trigger();
        }
        QVERIFY(!f->prompts.boxes.empty());
        // Looks at the first box and not the last: the warning has to come before the command does
        // anything, whatever boxes follow it.
        QVERIFY2(f->prompts.boxes.front().text.startsWith(
                     QStringLiteral("La domanda scritta nei campi non è stata salvata, e nessuna "
                                    "lista è aperta in cui salvarla")),
                 qPrintable(f->prompts.boxes.front().text));
        if (action == QLatin1String("Esci")) {
            // The default is the answer that stays, so accepting the box without choosing does not
            // lose the typing.
            QCOMPARE(f->prompts.boxes.front().defaultAnswer, Prompts::Answer::No);
            QCOMPARE(f->quits, answered == Prompts::Answer::Yes ? 1 : 0);
            QCOMPARE(f->window->Text3->text(), QStringLiteral("digitata"));
            return;
        }
        // Annulla stops the whole command: no other list is opened and the fields are as they
        // were.
        if (answered == Prompts::Answer::Cancel) {
            QVERIFY(f->window->state().currentListPath.isEmpty());
            QCOMPARE(f->window->Text3->text(), QStringLiteral("digitata"));
            return;
        }
        QCOMPARE(f->window->state().currentListPath, next);
        // Two results in one command: the CSV's row is stored, while the typed question is refused
        // for its missing level. The refusal is looked for among all the boxes, since the import's
        // own message comes last.
        if (noLevel) { // refused, and told: the typing stays, still unsaved, the rows went in
            QCOMPARE(f->lastBox().title, QStringLiteral("Importa da CSV"));
            QCOMPARE(f->entries(), QStringList{"Dal foglio"});
            QCOMPARE(f->window->Text3->text(), QStringLiteral("digitata"));
            QVERIFY(f->window->fieldsChanged());
            QVERIFY(std::any_of(f->prompts.boxes.begin(), f->prompts.boxes.end(),
                                [](const ScriptedPrompts::Box& box) {
                                    return box.icon == Prompts::Icon::Critical;
                                }));
            return;
        }
        // Dropped as the author chose: the fields are emptied and nothing is added to the list now
        // open.
        if (answered == Prompts::Answer::No) {
            QVERIFY(f->window->Text3->text().isEmpty());
            return;
        }
        // Saved into the list now open, as a question of its own (after a CSV's rows).
        const QStringList before = csv ? QStringList{"Dal foglio"}
                                   : action == QLatin1String("Carica lista") ? QStringList{"Altra"}
                                                                             : QStringList{};
        // The typed question goes in at the end, after what the list already held: "Dal foglio",
        // "Due" after a CSV, "Altra", "Due" after Carica lista, and "Due" alone in a new list.
        QCOMPARE(f->entries(), before + QStringList{"Due"});
        // "Due" was never retyped: it was in the fields from the entry clicked, so the record
        // saved joins the old question text with the new first answer.
        QVERIFY(f->plainOf(QFileInfo(next).fileName()).find("\"Due\",\"digitata\"") !=
                std::string::npos);
        QVERIFY(f->window->Text3->text().isEmpty());
        QVERIFY(!f->window->fieldsChanged());
    }

    // The folder's watcher heard while a box was up, or while duplicates were being removed,
    // is not lost: the list is read again as soon as they end, typing and selection kept.
    void aListChangedWhileABoxIsUpIsReadAgainWhenItCloses() {
        openThree();
        f->click(1);
        f->window->Text3->setText(QStringLiteral("digitata"));
        // A real modal dialog, shown and not executed: exec() would block here, while show() lets
        // the test change the file under it.
        QDialog box(f->window.get());
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        // Confirms that the application really sees a modal box; without one the list would be
        // read at once and the wait would go untested.
        QCOMPARE(QApplication::activeModalWidget(), &box);
        f->makeList(QStringLiteral("l.dom"), EditorFixture::line("Zero") + three());
        f->window->listFileChanged(); // what the folder's watcher calls
        QCOMPARE(f->entries(), (QStringList{"Uno", "Due", "Tre"})); // not under the box
        box.hide();
        // The postponed reading arrives as a posted event once the box is gone, so the queue has
        // to be delivered before the rows can be checked.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f->entries(), (QStringList{"Zero", "Uno", "Due", "Tre"}));
        QCOMPARE(f->window->selectedEntry(), 2);
        QCOMPARE(f->window->Text3->text(), QStringLiteral("digitata"));
        QVERIFY(f->window->statusBar()->currentMessage().contains(QStringLiteral("ricaricata")));
        QVERIFY(f->prompts.boxes.empty());
    }
    void aListChangedDuringTheRemovalIsReadAgainWhenItEnds() {
        // The second "Due", at level 7, gives the removal something to review; with no duplicate
        // there would be no review to interrupt.
        f->makeList(QStringLiteral("l.dom"), three() + EditorFixture::line("Due", 2, 7));
        f->load(QStringLiteral("l.dom"));
        f->click(0);
        const std::string theirs = EditorFixture::line("Zero") + three();
        // The removal holds the list's lock: a program that takes none moves its copy in.
        f->makeList(QStringLiteral("loro.dom"), theirs);
        // Runs while the review is up, which is the moment wanted: the file changes after the
        // removal has read it and before the author answers. The rename works only once, since it
        // moves loro.dom away.
        f->prompts.onBox = [&](const ScriptedPrompts::Box&) {
            QVERIFY(::rename(qPrintable(f->path(QStringLiteral("loro.dom"))),
                             qPrintable(f->path(QStringLiteral("l.dom")))) == 0);
            f->window->listFileChanged();
        };
        f->window->dopp->trigger();
        f->prompts.answers = {Prompts::Answer::Cancel}; // at the review
        f->window->finishRemoval();
        // Taken out before anything else can raise a box, which would try to move a loro.dom that
        // is no longer there.
        f->prompts.onBox = {};
        QCOMPARE(f->entries().size(), 4); // not yet: the review's end reads it
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f->entries(), (QStringList{"Zero", "Uno", "Due", "Tre"}));
        // "Uno" was record 0 and follows "Zero" to record 1, with its text still in the fields.
        QCOMPARE(f->window->selectedEntry(), 1);
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Uno"));
        QVERIFY(f->window->statusBar()->currentMessage().contains(QStringLiteral("ricaricata")));
        // The cancelled removal must not write its own copy of the list over the one moved in
        // meanwhile.
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), theirs);
    }

    void aWaitForAnotherWritersLockIsShownThenCleared() {
        f->makeList(QStringLiteral("l.dom"), three());
        // A window of its own, because this test needs a wait of one millisecond: long enough to
        // be announced, short enough that the save gives up while the test still holds the lock.
        editor::Form1 window(editor::EditorServices{
            f->prompts, std::string(EditorFixture::kKey), [] {}, {}, std::chrono::milliseconds(1)});
        window.show();
        window.openList(f->path(QStringLiteral("l.dom")));
        // Taken after the list is opened and held to the end of the test, so only the save runs
        // into it.
        auto held = lists::ListLock::acquire(f->path(QStringLiteral("l.dom")).toStdString());
        QVERIFY(held.ok());
        QSignalSpy said(window.statusBar(), &QStatusBar::messageChanged);
        // Remembers whether the busy cursor was up at any message. It cannot be checked
        // afterwards, since it is taken down again before saveCommand returns.
        bool busy = false;
        QObject::connect(window.statusBar(), &QStatusBar::messageChanged,
                         [&busy] { busy = busy || QGuiApplication::overrideCursor() != nullptr; });
        window.selectEntry(0);
        window.Text2->setText(QStringLiteral("Uno rivista"));
        window.saveCommand();
        // One message when the wait starts and an empty one when it ends: a third would mean
        // flicker, and a single one a notice left standing.
        QCOMPARE(said.size(), 2);
        QVERIFY(said[0][0].toString().contains(QStringLiteral("In attesa")));
        QVERIFY(said[1][0].toString().isEmpty());
        QVERIFY(busy);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), three()); // the lock was never given up
    }

    void aDoubleQuoteCountsAsOneCharacterEverySave() {
        openThree();
        // 27 letters and a double quote make 28, exactly the limit. The file stores the quote as
        // two apostrophes, so counted there the answer would be 29 and too long.
        const QString answer = QString(27, QLatin1Char('x')) + QLatin1Char('"');
        f->click(0);
        f->window->Text3->setText(answer);
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QCOMPARE(f->window->Text3->text(), answer); // shown as typed
        QCOMPARE(f->window->findChild<QLabel*>(QStringLiteral("Text3Count"))->text(),
                 QStringLiteral("28/28"));
        // The second save is the real test: the answer comes back from the stored form, and must
        // again count 28, or changing the level alone would be refused.
        f->window->Text8->setText(QStringLiteral("7")); // only the level changes
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QVERIFY(f->prompts.boxes.empty());
        QVERIFY(f->plainOf(QStringLiteral("l.dom")).find(std::string(27, 'x') + "''\",") !=
                std::string::npos);
    }

    void theFilterFindsTextBlindToCaseAndAccentsAndTheChartPicksALevel() {
        // The list's bytes are Windows-1252, where E9 is é and E8 is è. The word sought stands in
        // the first record's question, with its accent, and in the second record's answers, in
        // capitals.
        f->makeList(QStringLiteral("l.dom"),
                    EditorFixture::line("Perch\xE9 il cielo \xE8 blu?", 1, 2) +
                        EditorFixture::line("Chi dipinse?", 1, 2, "\"a\",\"PERCHE\",\"c\",\"d\"") +
                        EditorFixture::line("Dove?", 1, 7));
        f->load(QStringLiteral("l.dom"));
        f->click(2);
        f->window->filtro->setText(QStringLiteral("perche"));
        // Both match "perche": the first by ignoring the accent, the second by ignoring case and
        // by searching the answers as well as the question.
        QCOMPARE(f->entries(), (QStringList{"Perché il cielo è blu?", "Chi dipinse?"}));
        QCOMPARE(f->window->selectedEntry(), -1); // "Dove?" is filtered out
        f->click(1);                              // row 1 is record 1
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Chi dipinse?"));
        f->window->filtro->clear();
        // The selection belongs to the record and not to the row, so it survives the rows being
        // rebuilt without the filter.
        QCOMPARE(f->window->selectedEntry(), 1); // still selected with the filter gone
        // Escape empties the filter, as in a search field.
        f->window->filtro->setText(QStringLiteral("dove"));
        QTest::keyClick(f->window->filtro, Qt::Key_Escape);
        QCOMPARE(f->window->filtro->text(), QString());

        editor::LevelChart* chart = f->window->Image1;
        // Asks the chart where level 7 is drawn instead of assuming a position, so the test does
        // not depend on the chart's size. The click then lands two pixels inside the bar's area.
        int y = 0;
        while (y < chart->height() && chart->levelAt(y) != 7) {
            ++y;
        }
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(chart->width() / 2, y + 2));
        QCOMPARE(chart->shownLevel(), 7);
        QCOMPARE(f->entries(), QStringList{"Dove?"});
        // An edit under a filter edits the record the row shows.
        f->click(0);
        // Row 0 under this filter is the third record. Taking the row for an index would rewrite
        // the "Perché" question instead.
        f->window->Text2->setText(QStringLiteral("Dove mai?"));
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QCOMPARE(f->entries(), QStringList{"Dove mai?"});
        // A second click on the level already shown turns the filter off: the chart goes back to
        // level 0, meaning no level chosen, and all three questions return.
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(chart->width() / 2, y + 2));
        QCOMPARE(chart->shownLevel(), 0);
        QCOMPARE(f->entries().size(), 3);
    }

    void csvImportedWholeOrNotAtAllAndExportedAsTheListToolsWriteIt() {
        openThree();
        const auto writeCsv = [&](const QString& name, const QByteArray& bytes) {
            QFile file(f->path(name));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        };
        const QByteArray header =
            "domanda,risposta1,risposta2,risposta3,risposta4,corretta,livello\r\n";
        // A bad row anywhere: nothing is added, and the row is named with its line.
        writeCsv(QStringLiteral("rotto.csv"),
                 header + "Quattro,a,b,c,d,1,4\r\nCinque,a,b,c,d,9,5\r\n");
        f->prompts.files = {f->path(QStringLiteral("rotto.csv"))};
        f->window->importa->trigger();
        QCOMPARE(f->lastBox().title, QStringLiteral("Errore"));
        QVERIFY2(f->lastBox().text.contains(QStringLiteral("riga 3: ")),
                 qPrintable(f->lastBox().text));
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), three());

        // A spreadsheet's Windows-1252 is read so when the author says it is.
        writeCsv(QStringLiteral("foglio.csv"), header + "Perch\xE9?,a,b,c,d,2,6\r\n");
        f->prompts.boxes.clear();
        f->prompts.files = {f->path(QStringLiteral("foglio.csv"))};
        f->prompts.answers = {Prompts::Answer::Yes};
        f->window->importa->trigger();
        // The second box of this import is the one that asks about the encoding. A lone E9 byte
        // followed by "?" is not valid UTF-8, so the file cannot simply be read as that.
        QVERIFY(f->prompts.boxes[1].text.contains(QStringLiteral("Windows-1252")));
        QCOMPARE(f->entries().last(), QStringLiteral("Perché?"));
        // The list keeps the é as the single byte E9, appended as one more record after the three.
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")),
                 three() + "\"Perch\xE9?\",\"a\",\"b\",\"c\",\"d\",2,6\r\n");
        f->window->undoAction->trigger(); // one step, taken back whole
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), three());

        f->prompts.files = {f->path(QStringLiteral("uscita.csv"))};
        f->window->esporta->trigger();
        QFile out(f->path(QStringLiteral("uscita.csv")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        // The exported file has the same header and column order that the import takes, which is
        // what lets it be read back in further down.
        QCOMPARE(out.readAll(),
                 header + "Uno,a,b,c,d,1,1\r\nDue,a,b,c,d,1,2\r\nTre,a,b,c,d,1,3\r\n");
        // A flush of the folder that fails leaves the CSV written: told so, with the doubt.
        f->failExportAt = [](lists::AtomicStep step) {
            // Makes the export fail at the flush of the folder, when the file is already in its
            // place: neither a plain success nor a plain failure would be true, so the box has to
            // say both.
            return step == lists::AtomicStep::FlushFolder;
        };
        f->prompts.files = {f->path(QStringLiteral("dubbia.csv"))};
        f->window->esporta->trigger();
        QVERIFY(QFile::exists(f->path(QStringLiteral("dubbia.csv"))));
        QCOMPARE(f->lastBox().title, QStringLiteral("Attenzione:"));
        QVERIFY2(f->lastBox().text.startsWith(
                     QStringLiteral("Le 3 domande della lista sono state esportate in %1, ma il "
                                    "disco potrebbe non averle conservate")
                         .arg(f->path(QStringLiteral("dubbia.csv")))),
                 qPrintable(f->lastBox().text));
        QVERIFY(f->lastBox().text.contains(QStringLiteral("Dettagli tecnici: ")));
        f->failExportAt = {};
        // Exported onto the open list itself, the CSV would put it on disk in plain text and
        // leave the window over a file that is no list: refused, the list as it was.
        const QByteArray list = f->bytesOf(QStringLiteral("l.dom"));
        f->prompts.files = {f->path(QStringLiteral("l.dom"))};
        f->window->esporta->trigger();
        QCOMPARE(f->bytesOf(QStringLiteral("l.dom")), list);
        QVERIFY2(f->lastBox().text.contains(QStringLiteral("lista aperta")),
                 qPrintable(f->lastBox().text));

        // Carica lista on a CSV offers the import into a new list.
        f->prompts.files = {f->path(QStringLiteral("uscita.csv")),
                            f->path(QStringLiteral("da_csv.dom"))};
        // Yes accepts the import; the first queued path is the CSV given to Carica lista, and the
        // second is the list to create from it.
        f->prompts.answers = {Prompts::Answer::Yes};
        f->window->carica->trigger();
        QCOMPARE(f->window->state().currentListPath, f->path(QStringLiteral("da_csv.dom")));
        // A full round trip, list to CSV to list, gives back the same records.
        QCOMPARE(f->plainOf(QStringLiteral("da_csv.dom")), three());
    }

    // The removal's worker rewrites the list in memory: a filter run meanwhile would read it
    // as it moves, so the filter and the chart rest with the list box.
    void theFilterAndTheChartRestWhileDuplicatesAreRemoved() {
        f->makeList(QStringLiteral("l.dom"), three() + EditorFixture::line("Due", 2, 7));
        f->load(QStringLiteral("l.dom"));
        f->prompts.answers = {Prompts::Answer::Yes};
        f->window->dopp->trigger();
        // Makes sure the removal is still under way before the keys and the click are sent; were
        // it over, the test would prove nothing.
        QVERIFY(f->window->removalRunning());
        QTest::keyClicks(f->window->filtro, QStringLiteral("Due"));
        editor::LevelChart* chart = f->window->Image1;
        QTest::mouseClick(chart, Qt::LeftButton, {},
                          QPoint(chart->width() / 2, chart->height() / 2));
        // The three letters and the click in the middle of the chart had no effect, being sent to
        // widgets that are resting.
        QCOMPARE(f->window->filtro->text(), QString());
        QCOMPARE(chart->shownLevel(), 0);
        f->window->finishRemoval();
        QCOMPARE(f->entries(), (QStringList{"Uno", "Due", "Tre"}));
        QVERIFY(f->window->filtro->isEnabled());
        QVERIFY(chart->isEnabled());
    }

    // After Salva the cursor is in Domanda: Ctrl+Z there takes the save back once the field
    // has no typing of its own to undo (a field's typing is undone first, as in any editor).
    void ctrlZInAFieldUndoesTheListOnceItsTypingIsUndone() {
        openThree();
        // QApplication::focusWidget gives nothing unless one of the application's windows is
        // active, and the focus is checked below.
        QApplication::setActiveWindow(f->window.get());
        f->click(0);
        f->window->Text2->setFocus();
        // Moves the cursor to the end without selecting, so that " bis" is added to "Uno" and does
        // not replace it.
        f->window->Text2->end(false);
        QTest::keyClicks(f->window->Text2, QStringLiteral(" bis"));
        QTest::keyClick(f->window->Text2, Qt::Key_Return);
        // An edited question is stored at the end of the list: "Uno" was first, and its revised
        // form is now last.
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), EditorFixture::line("Due", 1, 2) +
                                                          EditorFixture::line("Tre", 1, 3) +
                                                          EditorFixture::line("Uno bis", 1, 1));
        QCOMPARE(QApplication::focusWidget(), f->window->Text2);
        QTest::keyClicks(f->window->Text2, QStringLiteral("x"));
        // The field still has typing of its own, so the key takes back the "x" and the list is not
        // touched.
        QTest::keyClick(f->window->Text2, Qt::Key_Z, Qt::ControlModifier); // the "x"
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Uno bis"));
        QCOMPARE(f->entries().size(), 3);
        QTest::keyClick(f->window->Text2, Qt::Key_Z, Qt::ControlModifier); // the save
        // Undoing the save restores the old text and the old place too, with "Uno" first again.
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), three());
        QTest::keyClick(f->window->Text2, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f->entries().last(), QStringLiteral("Uno bis"));
        // A new question saved empties the fields for good: Ctrl+Z takes back the add, and
        // after Nuova no field brings back what it held.
        QTest::mouseClick(f->window->Command5, Qt::LeftButton);
        for (QLineEdit* field :
             {f->window->Text2, f->window->Text3, f->window->Text4, f->window->Text5,
              f->window->Text6, f->window->Text7, f->window->Text8}) {
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier); // the field's own, if any
            // Text2 is exempt because Nuova puts its prompt there; the other six must stay empty,
            // or an undo in the field would bring back a question already dealt with.
            QVERIFY2(field == f->window->Text2 || field->text().isEmpty(),
                     qPrintable(field->text()));
        }
        // The list had one step of history, the save, and one of the seven presses took it back.
        // The redo that follows restores it, so the next part starts with three questions again.
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")).find("Uno bis"), std::string::npos);
        f->window->redoAction->trigger();
        QTest::mouseClick(f->window->Command5, Qt::LeftButton);
        f->window->Text2->setFocus();
        QTest::keyClicks(f->window->Text2, QStringLiteral("Quattro"));
        for (QLineEdit* field : {f->window->Text3, f->window->Text4, f->window->Text5,
                                 f->window->Text6, f->window->Text7, f->window->Text8}) {
            field->setText(QStringLiteral("1"));
        }
        QTest::keyClick(f->window->Text2, Qt::Key_Return);
        QCOMPARE(f->entries().size(), 4);
        // The save emptied the field together with its own undo history, so this press goes
        // straight to the list and removes "Quattro", leaving three.
        QTest::keyClick(f->window->Text2, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f->entries().size(), 3);
        QVERIFY(f->window->Text2->text().isEmpty());
    }

    void aPastedLineBreakBecomesABlank() {
        openThree();
        // Has both kinds of line break: \r\n must become one blank and not two, the same as a lone
        // \n.
        f->window->Text2->setText(QStringLiteral("Prima riga\r\nseconda\nterza"));
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Prima riga seconda terza"));
    }

    // Twenty questions typed with the keyboard alone, then the same list edited.
    void aKeyboardOnlySession() {
        QApplication::setActiveWindow(f->window.get());
        f->prompts.files = {f->path(QStringLiteral("k.dom"))};
        f->window->carica->trigger();
        QWidget* focus = f->window->focusWidget();
        QCOMPARE(focus, f->window->domandevecchie);
        // Keys go to whichever widget has the focus, never to a named field, so a wrong tab order
        // puts text in the wrong place and spoils the record checked at the end.
        const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
            QTest::keyClick(f->window->focusWidget(), k, m);
        };
        const auto typeText = [&](const QString& text) {
            QTest::keyClicks(f->window->focusWidget(), text);
        };
        for (int n = 1; n <= 20; ++n) {
            QTest::keyClick(f->window.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(f->window->focusWidget(), f->window->Text2);
            typeText(QStringLiteral("Domanda %1").arg(n)); // replaces Nuova's prompt
            for (int k = 0; k < 4; ++k) {
                key(Qt::Key_Tab);
                typeText(QStringLiteral("r%1").arg(k));
            }
            key(Qt::Key_Tab); // Risposta corretta
            // The first Up turns the empty field into 1 and the second makes it 2, which is the
            // right answer found in the stored record.
            key(Qt::Key_Up);  // empty: 1
            key(Qt::Key_Up);
            key(Qt::Key_Tab); // its + button
            key(Qt::Key_Tab); // its - button
            key(Qt::Key_Tab); // Difficoltà
            // Gives levels from 1 to 15 and wraps round: n = 14 gives 15, n = 15 gives 1, and n =
            // 20 gives 6, the level looked for in the last record.
            typeText(QString::number(1 + n % 15));
            key(Qt::Key_Return);
            // After the save the cursor is back on the question, so the next round needs no mouse.
            QCOMPARE(f->window->focusWidget(), f->window->Text2);
        }
        // Just one box in the whole session so far, opening included: none of the twenty saves may
        // put one up.
        QVERIFY2(f->prompts.boxes.size() == 1, qPrintable(f->lastBox().text));
        QCOMPARE(f->window->Text1->text(), QStringLiteral("20"));
        QVERIFY(f->plainOf(QStringLiteral("k.dom"))
                    .find("\"Domanda 20\",\"r0\",\"r1\",\"r2\","
                          "\"r3\",2,6") != std::string::npos);
        // Into the list, the first Down selects the first entry; Ctrl+Del deletes it.
        f->window->domandevecchie->setFocus();
        key(Qt::Key_Down);
        QCOMPARE(f->window->selectedEntry(), 0);
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Domanda 1"));
        // Here the focus is on the list and not in a text field, so the same key that cuts a word
        // there deletes the selected question.
        QTest::keyClick(f->window.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f->window->Text1->text(), QStringLiteral("19"));
        QTest::keyClick(f->window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f->window->Text1->text(), QStringLiteral("20"));
        // A refusal puts the cursor where the fault is.
        f->window->domandevecchie->setFocus();
        key(Qt::Key_Down);
        f->window->Text8->setFocus();
        // Levels run from 1 to 15, so 16 is the first value refused above the range.
        f->window->Text8->setText(QStringLiteral("16"));
        key(Qt::Key_Return);
        QCOMPARE(f->lastBox().title, QStringLiteral("Attenzione:"));
        QCOMPARE(f->window->focusWidget(), f->window->Text8);
        // Enter presses the focused button.
        f->window->Command2->setFocus();
        key(Qt::Key_Return);
        QVERIFY(f->window->Text2->text().isEmpty());
        // Access keys reach the fields by their captions, and the buttons.
        QTest::keyClick(f->window.get(), Qt::Key_3, Qt::AltModifier);
        // The first answer is in Text3, so the third, reached with Alt+3, is in Text5.
        QCOMPARE(f->window->focusWidget(), f->window->Text5);
        QTest::keyClick(f->window.get(), Qt::Key_T, Qt::AltModifier);
        QCOMPARE(f->window->focusWidget(), f->window->Text8);
        QTest::keyClick(f->window.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f->window->state().nuova, QStringLiteral("si"));
        // A click on Nuova's prompt selects it whole, so that typing replaces it.
        QTest::mouseClick(f->window->Text2, Qt::LeftButton, {}, QPoint(40, 8));
        QCOMPARE(f->window->Text2->selectedText(), f->window->Text2->text());
    }
};

// Supplies main with a QApplication and runs the private slots as tests. The .moc include is
// needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AuthoringSessionTest)
#include "authoring_session_test.moc"
