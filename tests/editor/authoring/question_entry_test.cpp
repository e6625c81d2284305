/*
 * Drives the editor window through its fields and buttons, then checks three things against each
 * other: the message boxes recorded by the fixture, the state of the window and the list file on
 * disk. Each test starts from a new fixture; most then load a list, select an entry, fill the
 * fields and press a button. The recurring rule is that a refused save leaves both the file and
 * the typing as they were, while a successful one rewrites the list and moves an edited question
 * to the end. Answers to questions the editor asks are queued in the fixture before the click that
 * needs them.
 */
#include "editor/authoring/entry_rules.h"
#include "editor/authoring/level_chart.h"
#include "editor/authoring/list_session.h"
#include "editor_fixture.h"
#include "lists/list_lock.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

// Question entry: the validation table, the add step, "Salva", "Cancella", "Nuova",
// "Cancella Campi", the steppers and the prize tool tip.
class QuestionEntryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;

    // Fills the seven fields in record order: question, four answers, number of the correct
    // answer, level. A list shorter than seven clears the remaining fields, because
    // QStringList::value gives an empty string past the end.
    void type(const QStringList& texts) {
        const std::array<QLineEdit*, 7> fields = {
            f->window->Text2, f->window->Text3, f->window->Text4, f->window->Text5,
            f->window->Text6, f->window->Text7, f->window->Text8};
        for (std::size_t k = 0; k < fields.size(); ++k) {
            fields[k]->setText(texts.value(static_cast<int>(k)));
        }
    }
    // Leaves a list of five questions loaded with none selected. "Domanda k" has correct answer 1
    // and level k + 1, so "Domanda 3" shows level 4; tests rely on these numbers to tell which
    // record they got. Loading raises a dialog of its own, which stays in the recorded boxes.
    void openFive() {
        std::string plain;
        for (int k = 0; k < 5; ++k) {
            plain += EditorFixture::line("Domanda " + std::to_string(k), 1, k + 1);
        }
        f->makeList(QStringLiteral("l.dom"), plain);
        f->load(QStringLiteral("l.dom"));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the list or fields of the one before. The new fixture is built before the assignment
    // destroys the old one, so two exist for a moment.
    void init() { f = std::make_unique<EditorFixture>(); }

    void aRuleBrokenStopsTheSaveWithItsMessageAndWritesNothing_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString correct = QStringLiteral("In questo campo devi inserire un numero da 1 a 4, "
                                               "corrispondente alla domanda esatta.");
        const QString level = QStringLiteral("In questo campo devi inserire un numero da 1 a 15, "
                                             "corrispondente alla difficoltà della domanda.");
        // The %1 is filled with the position of the answer, 1 to 4, not with its text.
        const QString tooLong = QStringLiteral("La possibilità %1 è troppo lunga, non verrebbe "
                                               "visualizzata in modo corretto dal gioco. "
                                               "Modificarla e riprovare.");
        // One character over the longest answer accepted; the test for 28 characters covers the
        // other side of the limit.
        const QString a29(29, QLatin1Char('x'));
        const QString title = QStringLiteral("Attenzione:");
        QTest::newRow("empty correct answer")
            << QStringList{"q", "a", "b", "c", "d", "", "3"} << title << correct;
        QTest::newRow("correct answer 0")
            << QStringList{"q", "a", "b", "c", "d", "0", "3"} << title << correct;
        QTest::newRow("correct answer 5")
            << QStringList{"q", "a", "b", "c", "d", "5", "3"} << title << correct;
        // Both 9 and 0 are out of range, yet one box is expected and it speaks of the correct
        // answer: that number is judged before the level.
        QTest::newRow("both numbers wrong: the first")
            << QStringList{"q", "a", "b", "c", "d", "9", "0"} << title << correct;
        QTest::newRow("level 0") << QStringList{"q", "a", "b", "c", "d", "1", "0"} << title
                                 << level;
        QTest::newRow("level 16") << QStringList{"q", "a", "b", "c", "d", "1", "16"} << title
                                  << level;
        // An empty title stands for a box that sets none. The message counts answers from 1, and
        // since the question is at index 0 of the typed list, index 3 is answer 3.
        QTest::newRow("answer 3 of 29")
            << QStringList{"q", "a", "b", a29, "d", "1", "3"} << QString() << tooLong.arg(3);
        // Answers 2, 3 and 4 are all 29 long; the check stops at the first, so the message names 2
        // and no further box follows.
        QTest::newRow("several too long: the first")
            << QStringList{"q", "a", a29, a29, a29, "1", "3"} << QString() << tooLong.arg(2);
        // U+1F600 takes two UTF-16 units in a QString, so the message must be built from the whole
        // code point: reporting a single unit would give a surrogate value and no visible
        // character.
        QTest::newRow("an emoji") << QStringList{"q \U0001F600", "a", "b", "c", "d", "1", "3"}
                                  << title
                                  << QStringLiteral("Il campo \"Domanda\" contiene il carattere "
                                                    "«\U0001F600» (U+1F600), che una lista di "
                                                    "domande non può contenere. Modificarlo e "
                                                    "riprovare.");
        QTest::newRow("a Greek letter")
            << QStringList{"q", "a", "b", "c", "Ωmega", "1", "3"} << title
            << QStringLiteral("Il campo \"Possibilità 4\" contiene il "
                              "carattere «Ω» (U+03A9), che una lista "
                              "di domande non può contenere. "
                              "Modificarlo e riprovare.");
        // A control character has no glyph to show, so this message gives the code alone, without
        // the «» part of the other two rows.
        QTest::newRow("a control character")
            << QStringList{"q", "a\x1b", "b", "c", "d", "1", "3"} << title
            << QStringLiteral("Il campo \"Possibilità 1\" contiene il carattere (U+001B), che "
                              "una lista di domande non può contenere. Modificarlo e riprovare.");
    }
    // Runs once per row. Entry 2 is selected before typing, so a save let through by mistake would
    // move that record and show up in the byte comparison.
    void aRuleBrokenStopsTheSaveWithItsMessageAndWritesNothing() {
        QFETCH(QStringList, typed);
        QFETCH(QString, title);
        QFETCH(QString, message);
        openFive();
        const QByteArray before = f->bytesOf(QStringLiteral("l.dom"));
        f->click(2);
        type(typed);
        // Drops the dialog left by loading the list, so that the count of one below concerns the
        // save alone.
        f->prompts.boxes.clear();
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QCOMPARE(f->prompts.boxes.size(), std::size_t(1));
        QCOMPARE(f->lastBox().text, message);
        // A box with no title of its own shows the program's name.
        QCOMPARE(f->lastBox().title, title.isEmpty() ? editor::Form1::windowCaption() : title);
        QCOMPARE(f->lastBox().icon, Prompts::Icon::Critical);
        QCOMPARE(f->lastBox().buttons, Prompts::Buttons::Ok);
        QCOMPARE(f->bytesOf(QStringLiteral("l.dom")), before);
        QCOMPARE(f->window->Text3->text(), typed[1]); // the typed fields stay
        QCOMPARE(f->window->selectedEntry(), 2);
    }

    // The accepted edge of the rules in one question: an answer of 28 characters, an empty answer,
    // correct answer 4 and level 15. With nothing selected the step adds a question, so the count
    // goes from 5 to 6.
    void answersOfExactly28CharactersAndEmptyAnswersPass() {
        openFive();
        type({QStringLiteral("q"), QString(28, QLatin1Char('y')), QString(), QStringLiteral("c"),
              QStringLiteral("d"), QStringLiteral("4"), QStringLiteral("15")});
        QVERIFY(f->window->addStep());
        QVERIFY(f->prompts.boxes.size() == 1); // only the load's dialog
        QCOMPARE(f->window->Text1->text(), QStringLiteral("6"));
    }

    // The double quote delimits texts in a record, so one inside a text is written as two
    // apostrophes. The field turns them back into a double quote, whereas the entry list shows the
    // stored form. The list is not made beforehand, so the added question is the whole file.
    void doubleQuotesAreStoredAsTwoApostrophesAndTheFieldShowsThem() {
        f->load(QStringLiteral("nuova.dom"));
        type({QStringLiteral("Quale pianeta è detto \"pianeta rosso\"?"), QStringLiteral("Venere"),
              QStringLiteral("Marte"), QStringLiteral("Giove"), QStringLiteral("Saturno"),
              QStringLiteral("2"), QStringLiteral("003")});
        QVERIFY(f->window->addStep());
        f->click(0); // shown as typed, and measured so when saved again
        QCOMPARE(f->window->Text2->text(),
                 QStringLiteral("Quale pianeta è detto \"pianeta rosso\"?"));
        // The accented letter is stored as the single byte E8, not as UTF-8, and the level typed
        // as "003" is written as the number 3. Each record ends with CR LF.
        QCOMPARE(f->plainOf(QStringLiteral("nuova.dom")),
                 std::string("\"Quale pianeta \xE8 detto ''pianeta rosso''?\",\"Venere\",\"Marte\","
                             "\"Giove\",\"Saturno\",2,3\r\n"));
        QCOMPARE(f->entries().last(), QStringLiteral("Quale pianeta è detto ''pianeta rosso''?"));
    }

    // An edited question is taken out of its place and appended: entry 2 of five becomes entry 4,
    // and those after it move up by one. The selection has to follow it to its new index, or the
    // next save would act on a different question.
    void savingAnEditedQuestionMovesItToTheEndInOneWrite() {
        openFive();
        f->click(2);
        QCOMPARE(f->window->state().nuova, QStringLiteral("no"));
        f->window->Text2->setText(QStringLiteral("Domanda 2 corretta"));
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QCOMPARE(f->entries(), (QStringList{"Domanda 0", "Domanda 1", "Domanda 3", "Domanda 4",
                                            "Domanda 2 corretta"}));
        // The moved record keeps correct answer 1 and level 3, since the edit touched the question
        // text alone.
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")),
                 EditorFixture::line("Domanda 0", 1, 1) + EditorFixture::line("Domanda 1", 1, 2) +
                     EditorFixture::line("Domanda 3", 1, 4) +
                     EditorFixture::line("Domanda 4", 1, 5) +
                     EditorFixture::line("Domanda 2 corretta", 1, 3));
        // The edited question stays selected, in view, with its fields.
        QCOMPARE(f->window->selectedEntry(), 4);
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Domanda 2 corretta"));
        // Being selected is not enough: row 4 must also overlap the visible part of the list,
        // which requires scrolling if it lies below.
        QVERIFY(f->window->domandevecchie->viewport()->rect().intersects(
            f->window->domandevecchie->visualRect(
                f->window->domandevecchie->model()->index(4, 0))));
        QCOMPARE(f->window->focusWidget(), f->window->Text2);
        // No working file may remain in the scratch directory once the save is done.
        QVERIFY(QDir(f->scratch()).isEmpty());
    }

    // QLineEdit cuts text at 32767 characters unless its limit is raised. With 40,000 the
    // shortened text would otherwise be written back on saving, losing the rest of the question.
    // As the list has one record, moving it to the end leaves the file identical.
    void aQuestionOfAnyLengthIsShownAndSavedWhole() {
        const std::string longest(40'000, 'q'); // beyond what a text field holds by default
        f->makeList(QStringLiteral("l.dom"), EditorFixture::line(longest, 2, 5));
        f->load(QStringLiteral("l.dom"));
        f->click(0);
        QCOMPARE(f->window->Text2->text().size(), qsizetype(longest.size()));
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), EditorFixture::line(longest, 2, 5));
    }

    // Clicking the current entry does not change the selection, so the reload cannot depend on a
    // selection change. The unsaved typing makes the editor ask first; answering No discards it
    // and the fields come from the record again.
    void clickingTheSelectedQuestionAgainReadsItsRecordAgain() {
        openFive();
        f->click(3);
        f->window->Text3->setText(QStringLiteral("digitata"));
        f->prompts.answers = {Prompts::Answer::No}; // "Non salvare"
        f->click(3);
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Domanda 3"));
        QCOMPARE(f->window->Text3->text(), QStringLiteral("a"));
        QCOMPARE(f->window->Text8->text(), QStringLiteral("4"));
    }

    // Nuova drops the selection and sets the state to "si", which makes the next save append
    // instead of replacing entry 1. The invitation text is ordinary field content and can be saved
    // as a question; the two numbers start invalid or empty, so the test supplies them.
    void aNewQuestionIsAppendedAndTheOldOneStays() {
        openFive();
        f->click(1);
        QTest::mouseClick(f->window->Command5, Qt::LeftButton);
        QCOMPARE(f->window->state().nuova, QStringLiteral("si"));
        QCOMPARE(f->window->selectedEntry(), -1);
        QCOMPARE(f->window->Text2->text(),
                 QStringLiteral("Inserisci qui la domanda e sotto le risposte, poi clicca Salva."));
        QVERIFY(f->window->Text7->text().isEmpty());
        f->window->Text7->setText(QStringLiteral("1"));
        f->window->Text8->setText(QStringLiteral("1"));
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QCOMPARE(f->entries().size(), 6);
        QCOMPARE(f->entries().last(),
                 QStringLiteral("Inserisci qui la domanda e sotto le risposte, poi clicca Salva."));
        QCOMPARE(f->window->state().nuova, QStringLiteral("no"));
    }

    // One button, three outcomes depending on state: with a new question begun it abandons that
    // and clears the fields, with nothing selected it leaves the file alone, and with an entry
    // selected it deletes the record but keeps the fields filled.
    void cancellaAbandonsANewQuestionOrDeletesTheSelectedOne() {
        openFive();
        QTest::mouseClick(f->window->Command5, Qt::LeftButton);
        const QByteArray before = f->bytesOf(QStringLiteral("l.dom"));
        QTest::mouseClick(f->window->Command3, Qt::LeftButton);
        QCOMPARE(f->window->state().nuova, QStringLiteral("no"));
        QVERIFY(f->window->Text2->text().isEmpty());
        QCOMPARE(f->bytesOf(QStringLiteral("l.dom")), before);

        QTest::mouseClick(f->window->Command3, Qt::LeftButton); // nothing selected
        QCOMPARE(f->bytesOf(QStringLiteral("l.dom")), before);

        f->click(3);
        QTest::mouseClick(f->window->Command3, Qt::LeftButton);
        QCOMPARE(f->entries(), (QStringList{"Domanda 0", "Domanda 1", "Domanda 2", "Domanda 4"}));
        QCOMPARE(f->window->Text1->text(), QStringLiteral("4"));
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Domanda 3")); // the fields stay
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")).find("Domanda 3"), std::string::npos);
        QVERIFY(QDir(f->scratch()).isEmpty());
    }

    // Edits to the question Cancella deletes go with it, as the box says, in one write and
    // undoable; typing into a new question is still asked about.
    void cancellaOnAnEditedQuestionSaysTheEditsGoWithIt() {
        openFive();
        const std::string before = f->plainOf(QStringLiteral("l.dom"));
        f->click(3);
        f->window->Text3->setText(QStringLiteral("corretta"));
        f->prompts.answers = {Prompts::Answer::No};
        QTest::mouseClick(f->window->Command3, Qt::LeftButton);
        QCOMPARE(f->lastBox().text,
                 QStringLiteral("Cancellare la domanda selezionata? Le modifiche non salvate nei "
                                "campi andranno perse con essa; Modifica > Annulla riporterà la "
                                "domanda com'era salvata."));
        QCOMPARE(f->lastBox().defaultAnswer, Prompts::Answer::No);
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), before); // kept, typing and all
        QCOMPARE(f->window->Text3->text(), QStringLiteral("corretta"));
        QCOMPARE(f->window->selectedEntry(), 3);
        // setText resets a QLineEdit's undo history, so a real key press is needed to give the
        // field something of its own to undo. That makes the Ctrl+Z below a true choice between
        // the field's typing and the deletion.
        QTest::keyClicks(f->window->Text3, QStringLiteral("!")); // typing of the field's own
        f->prompts.answers = {Prompts::Answer::Yes};
        QTest::mouseClick(f->window->Command3, Qt::LeftButton);
        QCOMPARE(f->entries(), (QStringList{"Domanda 0", "Domanda 1", "Domanda 2", "Domanda 4"}));
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")).find("corretta"), std::string::npos);
        // Saving the edits before deleting would have left two steps in the history, and undoing
        // one would bring back the edited text instead of the saved question.
        QCOMPARE(f->window->session().history().count(), 1); // one write: no save first
        QVERIFY(f->window->statusBar()->currentMessage().startsWith(
            QStringLiteral("Domanda cancellata")));
        // Ctrl+Z in a field takes back the delete, not typing for the question gone.
        QApplication::setActiveWindow(f->window.get());
        // Keyboard focus takes effect only in the active window, hence the activation just before.
        // The undo must then restore the file exactly, with the original answer and not
        // "corretta".
        f->window->Text3->setFocus();
        QTest::keyClick(f->window->Text3, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), before);

        QTest::mouseClick(f->window->Command5, Qt::LeftButton);
        type({QStringLiteral("Digitata"), "a", "b", "c", "d", "1", "1"});
        f->prompts.answers = {Prompts::Answer::Yes};
        QTest::mouseClick(f->window->Command3, Qt::LeftButton);
        QCOMPARE(f->lastBox().text,
                 QStringLiteral("La domanda è stata modificata e non è stata salvata: salvare?"));
        // Answering Yes saves the new question: the five restored by the undo plus this one make
        // six.
        QCOMPARE(f->entries().last(), QStringLiteral("Digitata"));
        QCOMPARE(f->entries().size(), 6);
    }

    // The lock is taken by the test's own process, and the save must still be refused. The
    // variable has to live to the end of the test, because it is what keeps the list held.
    // Selecting and typing still work meanwhile; writing is what is refused.
    void anotherWriterOfTheListStopsTheSaveWithAClearMessage() {
        openFive();
        const QByteArray before = f->bytesOf(QStringLiteral("l.dom"));
        auto held = lists::ListLock::acquire(f->path(QStringLiteral("l.dom")).toStdString());
        QVERIFY(held.ok());
        f->click(1);
        f->window->Text2->setText(QStringLiteral("Modificata"));
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QCOMPARE(f->lastBox().title, QStringLiteral("Errore"));
        // Who holds the list is named, in the author's words.
        QVERIFY2(f->lastBox().text.contains(QStringLiteral("La lista è in uso da ")),
                 qPrintable(f->lastBox().text));
        QCOMPARE(f->bytesOf(QStringLiteral("l.dom")), before);
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Modificata")); // nothing typed is lost
        QCOMPARE(f->entries().size(), 5);
    }

    // No lock is held here; a marker file beside the lock mechanism is enough to stop the save.
    // The message repeats the marker's first line as the holder's name and gives the full path to
    // delete, since a stopped program cannot remove it itself.
    void aWriterStoppedOnAnotherComputerIsNamedWithTheFileThatFreesTheList() {
        openFive();
        const QByteArray before = f->bytesOf(QStringLiteral("l.dom"));
        const auto marker =
            lists::WritingMarker::of(f->path(QStringLiteral("l.dom")).toStdString());
        {
            // The inner block closes the stream, so the marker's content is on disk before the
            // save reads it.
            std::ofstream out(marker);
            out << "maestro@altro-pc, process 9\nhost altro-pc\nprocess 9\nstarted 5\n";
        }
        f->click(1);
        f->window->Text2->setText(QStringLiteral("Modificata"));
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QVERIFY2(f->lastBox().text.contains(
                     QStringLiteral("La lista è in uso da maestro@altro-pc, process 9: riprovare "
                                    "quando avrà finito. Se nessun programma la sta scrivendo")),
                 qPrintable(f->lastBox().text));
        QVERIFY2(
            f->lastBox().text.contains(
                QStringLiteral("eliminare il file %1.").arg(QFile::decodeName(marker.c_str()))),
            qPrintable(f->lastBox().text));
        QCOMPARE(f->bytesOf(QStringLiteral("l.dom")), before);
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Modificata"));
        std::filesystem::remove(marker);
        // The refused save kept the typing, so the same click succeeds with nothing entered again.
        QTest::mouseClick(f->window->Command4, Qt::LeftButton); // freed, it saves
        QVERIFY(f->entries().contains(QStringLiteral("Modificata")));
    }

    // Where no lock excludes anyone, a writer whose marker is removed while it writes writes
    // nothing (another may be writing too); the list itself is as it was, and the author is told.
    void aSaveWhoseMarkerWasRemovedMeanwhileIsToldAndKeepsTheTyping() {
        openFive();
        const auto marker =
            lists::WritingMarker::of(f->path(QStringLiteral("l.dom")).toStdString());
        bool refused = false;
        // The marker goes at once when it appears, which is before the write's last check
        // unless the remover is late: then the save lands, and the next try is another.
        for (int attempt = 0; attempt < 20 && !refused; ++attempt) {
            // Read anew each round, because a save that landed in the previous round changed the
            // file and moved its question to the end; entry 1 is then another question.
            const QByteArray before = f->bytesOf(QStringLiteral("l.dom"));
            std::atomic<bool> stop{false};
            // Tries to delete the marker until one unlink succeeds, so it removes a single marker
            // per round. The atomic flag ends the loop when the save finishes without the marker
            // being caught.
            std::thread remover([&] {
                while (!stop && ::unlink(marker.c_str()) != 0) {
                }
            });
            f->click(1);
            const QString typed = QStringLiteral("Modificata %1").arg(attempt);
            f->window->Text2->setText(typed);
            const auto told = f->prompts.boxes.size();
            QTest::mouseClick(f->window->Command4, Qt::LeftButton);
            stop = true;
            // Joined before the checks on purpose: a failing QCOMPARE returns from the function,
            // and destroying a thread still joinable would terminate the whole program.
            remover.join();
            if (f->bytesOf(QStringLiteral("l.dom")) != before) {
                continue;
            }
            refused = true;
            QCOMPARE(f->prompts.boxes.size(), told + 1);
            QVERIFY2(f->lastBox().text.contains(QStringLiteral("non è stata modificata")),
                     qPrintable(f->lastBox().text));
            QCOMPARE(f->window->Text2->text(), typed);
        }
        // Fails if the remover was late in all 20 rounds, so the test cannot pass without having
        // seen a refusal.
        QVERIFY(refused);
    }

    // The save identifies its question by more than its index: replacing entry 1 blindly would
    // overwrite "Nuova B". Instead the file is left alone, the entries are reloaded from it and
    // the typing stays for the author to use.
    void aListReplacedBehindTheEditorsBackIsNeverEditedBlind() {
        openFive();
        f->click(1);
        f->window->Text2->setText(QStringLiteral("Modificata"));
        // Another program rewrites the list: entry 1 is now another question.
        f->makeList(QStringLiteral("l.dom"),
                    EditorFixture::line("Nuova A") + EditorFixture::line("Nuova B"));
        const QByteArray before = f->bytesOf(QStringLiteral("l.dom"));
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QVERIFY(f->lastBox().text.contains(QStringLiteral("modificata da un altro programma")));
        QCOMPARE(f->bytesOf(QStringLiteral("l.dom")), before);
        QCOMPARE(f->entries(), (QStringList{"Nuova A", "Nuova B"}));
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Modificata"));
    }

    // Saving must not recreate a list that has gone, which would yield a file holding the edited
    // question at most. The editor drops to having no list open, but the text typed survives.
    void aListDeletedBehindTheEditorsBackIsNotMadeAfresh() {
        openFive();
        f->click(1);
        f->window->Text2->setText(QStringLiteral("Modificata"));
        QVERIFY(QFile::remove(f->path(QStringLiteral("l.dom"))));
        QTest::mouseClick(f->window->Command4, Qt::LeftButton);
        QCOMPARE(f->lastBox().title, QStringLiteral("Errore"));
        QVERIFY(!QFile::exists(f->path(QStringLiteral("l.dom"))));
        QVERIFY(f->window->state().currentListPath.isEmpty());
        QVERIFY(f->entries().isEmpty());
        QVERIFY(f->window->Text1->text().isEmpty()); // no list, rather than an empty one
        QVERIFY(!f->window->Image1->counts());
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Modificata"));
    }

    void cancellaCampiEmptiesTheFieldsOnly() {
        openFive();
        f->click(0);
        QTest::mouseClick(f->window->Command2, Qt::LeftButton);
        QVERIFY(f->window->Text2->text().isEmpty() && f->window->Text8->text().isEmpty());
        QCOMPARE(f->window->selectedEntry(), -1); // the next Salva adds a question
    }

    // Keys are judged one at a time, so "1a2" loses just the letter, while a paste is judged whole
    // and "3x" is refused entirely. The result "12" also shows that the range 1 to 4 is not
    // enforced while typing; the save checks it.
    void theNumberFieldsTakeDigitsOnly() {
        QLineEdit* field = f->window->Text7;
        QTest::keyClicks(field, QStringLiteral("1a2"));
        QCOMPARE(field->text(), QStringLiteral("12"));
        field->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("3x"));
        field->paste();
        QCOMPARE(field->text(), QString());
    }

    void theSteppersActWithinTheirRanges_data() {
        QTest::addColumn<QString>("stepper");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("+ on 3") << "Command7"
                                << "3"
                                << "4";
        QTest::newRow("+ on 4") << "Command7"
                                << "4"
                                << "4";
        QTest::newRow("- on 1") << "Command8"
                                << "1"
                                << "1";
        // A number above the range steps down by one, to 6, rather than jumping to the limit of 4.
        QTest::newRow("- on 7") << "Command8"
                                << "7"
                                << "6";
        // An empty field counts up to 1 but is left empty by the minus stepper.
        QTest::newRow("+ on empty") << "Command7"
                                    << ""
                                    << "1";
        QTest::newRow("- on empty") << "Command8"
                                    << ""
                                    << "";
        QTest::newRow("level + on 14") << "Command9"
                                       << "14"
                                       << "15";
        QTest::newRow("level + on 15") << "Command9"
                                       << "15"
                                       << "15";
        QTest::newRow("level - on 2") << "Command10"
                                      << "2"
                                      << "1";
    }
    void theSteppersActWithinTheirRanges() {
        QFETCH(QString, stepper);
        QFETCH(QString, before);
        QFETCH(QString, after);
        // Command9 and Command10 work on the level; the other two work on the correct answer. The
        // buttons are looked up by object name, so the strings in the rows must match those names.
        const bool level =
            stepper == QLatin1String("Command9") || stepper == QLatin1String("Command10");
        QLineEdit* field = level ? f->window->Text8 : f->window->Text7;
        field->setText(before);
        QTest::mouseClick(f->window->findChild<QPushButton*>(stepper), Qt::LeftButton);
        QCOMPARE(field->text(), after);
    }

    // The prize follows the level field as its text changes, on the field and on both of its
    // steppers. The casts give the braced list a single element type, which the loop needs.
    void theLevelShowsItsPrizeAsAToolTip() {
        editor::Form1& w = *f->window;
        w.Text8->setText(QStringLiteral("7"));
        for (QWidget* widget : {static_cast<QWidget*>(w.Text8), static_cast<QWidget*>(w.Command9),
                                static_cast<QWidget*>(w.Command10)}) {
            QCOMPARE(widget->toolTip(), QStringLiteral("2.000 Euro"));
        }
        // The tool tip goes by the text as written, so "07" gives none, although a level typed
        // with leading zeros is accepted when saving.
        w.Text8->setText(QStringLiteral("07"));
        QVERIFY(w.Text8->toolTip().isEmpty());
        QCOMPARE(editor::prizeToolTip(QStringLiteral("15")), QStringLiteral("1.000.000 Euro"));
        QCOMPARE(editor::prizeToolTip(QStringLiteral("1")), QStringLiteral("50 Euro"));
        w.Text8->clear();
        QVERIFY(w.Command10->toolTip().isEmpty());
    }
};

// Creates the QApplication that widgets need and runs the private slots, except init and the _data
// functions, which Qt Test calls itself. As the class with Q_OBJECT is declared in a .cpp, its moc
// output has to be included below.
QTEST_MAIN(QuestionEntryTest)
#include "question_entry_test.moc"
