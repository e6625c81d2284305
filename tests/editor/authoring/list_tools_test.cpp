/*
 * Runs the search, the merge and the removal of duplicates against enciphered list files and a
 * live window, checking boxes, entries and bytes on disk. The removal works in two stages:
 * triggering dopp starts it and returns, and finishRemoval() carries it through the review to its
 * end. Tests act between the two stages to stop it or try other commands, or use prompts.onBox to
 * change the file while a box stands. Answers are taken in order, so they must be queued before
 * the step that asks.
 */
#include "editor_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <cstdio>

// The list tools: "Trova", "Unisci liste" and "Elimina doppioni".
class ListToolsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;

    // Clearing the boxes after the load makes box counts and indexes in the tests start at the
    // command being tested. The list is always l.dom and is written over when called again, so a
    // loop can reuse it.
    void openList(const std::string& plain) {
        f->makeList(QStringLiteral("l.dom"), plain);
        f->load(QStringLiteral("l.dom"));
        f->prompts.boxes.clear();
    }
    // Runs `during` while the removal runs, then confirms the review and waits for the end.
    void removeDuplicates(std::function<void()> during = {}) {
        // The trigger returns with the removal still under way, which leaves room for `during` to
        // act. An empty function tests false and is skipped.
        f->window->dopp->trigger();
        if (during) {
            during();
        }
        // Set after `during` has run, replacing whatever was queued before. If `during` stopped
        // the removal, no review appears and the Yes is left unused.
        f->prompts.answers = {Prompts::Answer::Yes};
        f->window->finishRemoval();
    }

private Q_SLOTS:
    // Runs before each test function and again for each data row, so a row never sees the files or
    // permissions of the one before.
    void init() { f = std::make_unique<EditorFixture>(); }

    void findIgnoresCaseAndNoEndsTheSearchAtOnce() {
        openList(EditorFixture::line("Chi scrisse la Divina Commedia?") +
                 EditorFixture::line("Quale fiume attraversa Roma?") +
                 EditorFixture::line("Chi dipinse la Gioconda?"));
        // "CHI" matches entries 0 and 2. The No after the first hit must end the search there,
        // which gives three boxes (input, hit, end) and leaves entry 0 selected, not 2.
        f->prompts.inputs = {QStringLiteral("CHI")};
        f->prompts.answers = {Prompts::Answer::No};
        f->window->ttt->trigger();
        QCOMPARE(f->prompts.boxes.size(), std::size_t(3));
        QCOMPARE(
            f->prompts.boxes[0].text,
            QStringLiteral("Immetti qua sotto la stringa da cercare all'interno della lista."));
        QCOMPARE(f->prompts.boxes[0].title, QStringLiteral("Trova:"));
        QCOMPARE(f->prompts.boxes[1].text,
                 QStringLiteral("Risultato trovato! Proseguo con la ricerca?"));
        QCOMPARE(f->prompts.boxes[1].title, QStringLiteral("Trovato!"));
        QCOMPARE(f->prompts.boxes[1].icon, Prompts::Icon::Critical);
        QCOMPARE(f->prompts.boxes[1].buttons, Prompts::Buttons::YesNo);
        QCOMPARE(f->prompts.boxes[2].text, QStringLiteral("Ricerca terminata."));
        QCOMPARE(f->prompts.boxes[2].title, QStringLiteral("Trova:"));
        QCOMPARE(f->prompts.boxes[2].buttons, Prompts::Buttons::Ok);
        QCOMPARE(f->window->selectedEntry(), 0);
        QCOMPARE(f->window->Text2->text(), QStringLiteral("Chi scrisse la Divina Commedia?"));
    }

    void findGoesOnWithYesAndKeepsTheLastHit() {
        // The upper-case "E" used below is found in "due" and "tre" but not in "uno". Two hits,
        // both answered Yes, lead to the end and leave row 2 selected.
        openList(EditorFixture::line("uno") + EditorFixture::line("due") +
                 EditorFixture::line("tre"));
        f->prompts.inputs = {QString()}; // Annulla: nothing is searched, nothing said
        f->window->ttt->trigger();
        QCOMPARE(f->prompts.boxes.size(), std::size_t(1));
        QCOMPARE(f->window->selectedEntry(), -1);

        f->prompts.boxes.clear();
        f->prompts.inputs = {QStringLiteral("E")};
        f->prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Yes};
        f->window->ttt->trigger();
        QCOMPARE(f->prompts.boxes.size(), std::size_t(4)); // the prompt, two hits, the end
        QCOMPARE(f->window->selectedEntry(), 2);

        f->prompts.boxes.clear();
        // "nessuno" contains the entry "uno", but no entry contains "nessuno". The search looks
        // for the typed text inside the questions, not the reverse, so the two boxes are the input
        // and the end.
        f->prompts.inputs = {QStringLiteral("nessuno")};
        f->window->selectEntry(1);
        f->window->ttt->trigger();
        QCOMPARE(f->prompts.boxes.size(), std::size_t(2));
        QCOMPARE(f->window->selectedEntry(), 1); // nothing found: the selection stays
    }

    void aSearchNeverOffersAHitOfAListChangedOnDisk() {
        openList(EditorFixture::line("uno") + EditorFixture::line("due"));
        // Replaced before the search, and during it at its first hit.
        f->makeList(QStringLiteral("l.dom"),
                    EditorFixture::line("tre") + EditorFixture::line("cinque"));
        // This first search finds the file changed, so it warns and reloads without asking for a
        // text. That is why no input needs to be queued yet, and why the titles below start with
        // one "Attenzione:".
        f->window->ttt->trigger();
        f->prompts.inputs = {QStringLiteral("e")};
        f->prompts.answers = {Prompts::Answer::Yes};
        // onBox runs while the box stands. It acts on the hit box alone, so the file changes after
        // "tre" was found and before the Yes is handled. The search must then warn and reload
        // instead of going on through the old entries, and it shows no final "Trova:" box.
        f->prompts.onBox = [&](const ScriptedPrompts::Box& box) {
            if (box.title == QStringLiteral("Trovato!")) {
                f->makeList(QStringLiteral("l.dom"), EditorFixture::line("quattro"));
            }
        };
        f->window->ttt->trigger();
        QStringList titles;
        for (const auto& box : f->prompts.boxes) {
            titles << box.title;
        }
        QCOMPARE(titles, (QStringList{"Attenzione:", "Trova:", "Trovato!", "Attenzione:"}));
        QCOMPARE(f->entries(), QStringList{"quattro"});
    }

    void mergingAppendsTheSecondListAndMakesTheFirstCurrent() {
        std::string five, three;
        for (int k = 0; k < 5; ++k) {
            five += EditorFixture::line("prima " + std::to_string(k));
        }
        for (int k = 0; k < 3; ++k) {
            three += EditorFixture::line("seconda " + std::to_string(k));
        }
        f->makeList(QStringLiteral("prima.dom"), five);
        f->makeList(QStringLiteral("seconda.dom"), three);
        // The second list is a source only. Its enciphered bytes are kept so that any rewrite of
        // it shows up, even one with the same questions.
        const QByteArray second = f->bytesOf(QStringLiteral("seconda.dom"));
        // Order matters: the first path is the list written to and made current, the second is
        // appended to it.
        f->prompts.files = {f->path(QStringLiteral("prima.dom")),
                            f->path(QStringLiteral("seconda.dom"))};
        f->window->unisci->trigger();
        QCOMPARE(f->prompts.boxes[0].title, QStringLiteral("Carica prima lista domande:"));
        QCOMPARE(f->prompts.boxes[1].title, QStringLiteral("Carica seconda lista domande:"));
        QCOMPARE(f->lastBox().text,
                 QStringLiteral("La lista ") + f->path(QStringLiteral("seconda.dom")) +
                     QStringLiteral(" è stata inserita all'interno della lista ") +
                     f->path(QStringLiteral("prima.dom")) + QStringLiteral("."));
        QCOMPARE(f->lastBox().title, QStringLiteral("Operazione Riuscita!"));
        QCOMPARE(f->lastBox().icon, Prompts::Icon::Warning);
        // The result is the plain text of both lists joined, order kept and nothing rewritten: 5
        // records and then 3, which Text1 shows as 8.
        QCOMPARE(f->plainOf(QStringLiteral("prima.dom")), five + three);
        QCOMPARE(f->bytesOf(QStringLiteral("seconda.dom")), second);
        QCOMPARE(f->window->state().currentListPath, f->path(QStringLiteral("prima.dom")));
        QCOMPARE(f->window->Text1->text(), QStringLiteral("8"));
        QVERIFY(!f->window->Command4->isEnabled()); // the buttons' states are not changed
        QVERIFY(QDir(f->scratch()).isEmpty());
    }

    void aListOfOneByteMergesAsTheEmptyListItLoadsAs() {
        const std::string two = EditorFixture::line("uno") + EditorFixture::line("due");
        // Both orders are tried because the short list goes through different roles: as the target
        // it is replaced by the merged result, as the source it must add nothing. Either way the
        // expected plain text is exactly the two records.
        for (const bool oneByteFirst : {true, false}) {
            // Both files are written afresh in each pass, since the first pass turns uno.dom into
            // a merged list of two questions.
            f->makeList(QStringLiteral("due.dom"), two);
            QFile one(f->path(QStringLiteral("uno.dom")));
            QVERIFY(one.open(QIODevice::WriteOnly) && one.write("X", 1) == 1);
            one.close();
            const QString first =
                oneByteFirst ? one.fileName() : f->path(QStringLiteral("due.dom"));
            const QString second =
                oneByteFirst ? f->path(QStringLiteral("due.dom")) : one.fileName();
            f->prompts.files = {first, second};
            f->window->unisci->trigger();
            QCOMPARE(f->lastBox().title, QStringLiteral("Operazione Riuscita!"));
            // plainOf takes a name within the fixture's folder, so the full path of the target is
            // cut down to its file name.
            QCOMPARE(f->plainOf(QFileInfo(first).fileName()), two);
            QCOMPARE(f->window->Text1->text(), QStringLiteral("2"));
        }
    }

    // After a key change the shipped default list still reads under the key it was shipped
    // with, merged into the list open here or into one on disk.
    void theDefaultListMergesIntoAListOfANewKey_data() {
        // Each row runs the test once, with a fresh fixture. They differ in whether the target is
        // already held by the window or is read from disk during the merge.
        QTest::addColumn<bool>("intoOpenList");
        QTest::newRow("into the open list") << true;
        QTest::newRow("into a list on disk") << false;
    }
    void theDefaultListMergesIntoAListOfANewKey() {
        QFETCH(bool, intoOpenList);
        constexpr std::string_view kNewKey = "NuovaChiave-42";
        // Replaces the fixture from init, whose window works under kKey. makeList and plainOf keep
        // using kKey whatever key the window has, so this test stores and reads its list directly
        // with kNewKey.
        f = std::make_unique<EditorFixture>(std::string(kNewKey));
        const std::string mine = EditorFixture::line("mia");
        const QString first = f->path(QStringLiteral("mia.dom"));
        QVERIFY(lists::storePlainBytesAsList(mine, first.toStdString(), kNewKey).ok());
        if (intoOpenList) {
            f->load(QStringLiteral("mia.dom"));
        }
        const QString shipped =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("domande.dom"));
        // Returns an empty array when the file cannot be opened. The check that follows turns that
        // into a failure, which keeps the final comparison from passing on two empty results.
        const auto bytesOfShipped = [&] {
            QFile file(shipped);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = bytesOfShipped();
        QVERIFY(!before.isEmpty());
        f->prompts.files = {first, shipped};
        f->window->unisci->trigger();
        QCOMPARE(f->lastBox().title, QStringLiteral("Operazione Riuscita!"));
        const auto merged = lists::readListPlain(first.toStdString(), kNewKey);
        QVERIFY(merged.ok());
        QVERIFY(merged->starts_with(mine));
        // A rough lower bound rather than an exact size: 300 records of at least 40 bytes make
        // 12000 bytes on top of the author's own. It shows that the whole default list arrived,
        // readable under the new key.
        QVERIFY(merged->size() > mine.size() + 300 * 40);
        QVERIFY(f->window->Text1->text().toInt() > 300);
        // The default list lies beside the test program, outside the temporary folder. A merge
        // that wrote to it would change it for later runs too.
        QCOMPARE(bytesOfShipped(), before);
    }

    void aCancelledMergeChangesNothing() {
        f->makeList(QStringLiteral("prima.dom"), EditorFixture::line("x"));
        const QByteArray before = f->bytesOf(QStringLiteral("prima.dom"));
        // One path for two dialogs: the first is answered and the second comes back as cancelled.
        // Both boxes are recorded, but nothing may be written or made current on the strength of
        // the first choice.
        f->prompts.files = {f->path(QStringLiteral("prima.dom"))};
        f->window->unisci->trigger();
        QCOMPARE(f->prompts.boxes.size(), std::size_t(2));
        QCOMPARE(f->bytesOf(QStringLiteral("prima.dom")), before);
        QVERIFY(f->window->state().currentListPath.isEmpty());
    }

    void duplicatesAreRemovedKeepingTheFirstOfEachText() {
        const std::string first = EditorFixture::line("Stessa", 1, 3, "\"a\",\"b\",\"c\",\"d\"");
        // Records 1, 3 and 6 share the exact text "Stessa", though their answers and levels
        // differ. "stessa" and "Stessa " differ by case and by a trailing blank, so they count as
        // other questions. Of 6 records 2 go and 4 stay.
        openList(first + EditorFixture::line("Altra") +
                 EditorFixture::line("Stessa", 2, 9, "\"e\",\"f\",\"g\",\"h\"") +
                 EditorFixture::line("stessa") + EditorFixture::line("Stessa ") +
                 EditorFixture::line("Stessa", 4, 15, "\"i\",\"j\",\"k\",\"l\""));
        bool panelShown = false;
        // Looks at the window between start and finish: the progress panel is up at question 1 of
        // 6, and the fields and the list box are locked so that nothing can be edited under the
        // removal. The result leaves the lambda in a flag, because a failed QVERIFY inside it
        // would return from the lambda alone.
        removeDuplicates([&] {
            panelShown = f->window->Picture1->isVisible() && !f->window->Text2->isEnabled() &&
                         !f->window->domandevecchie->isEnabled() &&
                         f->window->Label5->text() == QStringLiteral("<Confronto domanda 1 di 6>");
        });
        QVERIFY(panelShown);
        // What goes is shown first, with the copy that stays.
        const auto& review = f->prompts.boxes[f->prompts.boxes.size() - 2];
        QCOMPARE(review.title, QStringLiteral("Elimina doppioni"));
        QCOMPARE(review.buttons, Prompts::Buttons::YesCancel);
        QVERIFY2(review.text.contains(QStringLiteral("«Stessa»: 3 volte, resta la n. 1")),
                 qPrintable(review.text));
        QCOMPARE(f->lastBox().text, QStringLiteral("Sono stati trovati 2 doppioni, che sono stati "
                                                   "eliminati, ovviamente!"));
        QCOMPARE(f->lastBox().title, QStringLiteral("Operazione eseguita correttamente!!"));
        QCOMPARE(f->lastBox().icon, Prompts::Icon::Warning);
        // The first copy stays in its old place with its own answers and level, and the order of
        // the rest is unchanged.
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), first + EditorFixture::line("Altra") +
                                                          EditorFixture::line("stessa") +
                                                          EditorFixture::line("Stessa "));
        QCOMPARE(f->entries().size(), 4);
        QVERIFY(f->window->Picture1->isHidden());
        QVERIFY(f->window->Text2->isEnabled() && f->window->Command4->isEnabled());
    }

    // A list its owner made read-only is written by any command only when the author says
    // so, the removal of duplicates as every other write; No leaves it byte for byte.
    void everyWriteOffersToWriteAReadOnlyList_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("yes");
        // Three commands with two answers each give six rows, named after the command and the
        // answer.
        for (const char* command : {"Salva", "Cancella", "Elimina doppioni"}) {
            QTest::addRow("%s, Sì", command) << command << true;
            QTest::addRow("%s, No", command) << command << false;
        }
    }
    void everyWriteOffersToWriteAReadOnlyList() {
        QFETCH(QString, command);
        QFETCH(bool, yes);
        openList(EditorFixture::line("a") + EditorFixture::line("b") + EditorFixture::line("a"));
        const QString list = f->path(QStringLiteral("l.dom"));
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(list, readOnly));
        const QByteArray before = f->bytesOf(QStringLiteral("l.dom"));
        // Selects "b", the record that the save and the delete act on. The removal of duplicates
        // works on the whole list and ignores the selection.
        f->click(1);
        const Prompts::Answer answer = yes ? Prompts::Answer::Yes : Prompts::Answer::No;
        if (command == QLatin1String("Elimina doppioni")) {
            f->window->dopp->trigger();
            // Both answers are needed in this order: the question about the read-only file comes
            // before the review.
            f->prompts.answers = {answer, Prompts::Answer::Yes}; // then the review
            f->window->finishRemoval();
        } else {
            const bool save = command == QLatin1String("Salva");
            f->window->Text2->setText(QStringLiteral("b bis"));
            f->prompts.answers = {answer};
            if (!save) {
                // The changed text in Text2 is unsaved, so deleting first asks whether to drop it.
                // That answer has to come ahead of the one about the read-only file, hence
                // push_front.
                f->prompts.answers.push_front(Prompts::Answer::Yes); // the edits go with it
            }
            QTest::mouseClick(save ? f->window->Command4 : f->window->Command3, Qt::LeftButton);
        }
        // The question's place among the boxes depends on the command, so it is found by the end
        // of its text rather than by an index.
        const auto asked = std::find_if(
            f->prompts.boxes.begin(), f->prompts.boxes.end(), [](const ScriptedPrompts::Box& box) {
                return box.text.endsWith(QStringLiteral("Scriverla comunque?"));
            });
        QVERIFY(asked != f->prompts.boxes.end());
        QVERIFY2(asked->text.contains(QStringLiteral("di sola lettura (permessi 0440)")),
                 qPrintable(asked->text));
        // No is the default, so pressing Return without reading does not write to a protected
        // list.
        QCOMPARE(asked->defaultAnswer, Prompts::Answer::No);
        // Compares two booleans: the bytes must differ exactly when the author said yes.
        QCOMPARE(f->bytesOf(QStringLiteral("l.dom")) != before, yes);
        // The condition groups as (yes and not "Salva"). Starting from 3 records, a confirmed
        // delete drops "b" and a confirmed removal drops the second "a", both leaving 2. Saving
        // rewrites a record in place, so 3 remain, as they do after a No.
        QCOMPARE(f->entries().size(), yes && command != QLatin1String("Salva") ? 2 : 3);
        // Its rights stay as the owner set them.
        QCOMPARE(QFile::permissions(list) & 0x7077, readOnly);
        QVERIFY(f->window->domandevecchie->isEnabled());
    }

    // The review may stand for as long as the author reads it: a list its owner made read-only
    // meanwhile is not replaced on Sì, nor given its old rights back, and the author is told.
    void aListMadeReadOnlyDuringTheReviewIsNotReplaced() {
        openList(EditorFixture::line("a") + EditorFixture::line("b") + EditorFixture::line("a"));
        const QString list = f->path(QStringLiteral("l.dom"));
        const QByteArray before = f->bytesOf(QStringLiteral("l.dom"));
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        // The rights are changed when the review appears, so the list was still writable when the
        // removal began. A check made only at the start would miss this.
        f->prompts.onBox = [&](const ScriptedPrompts::Box& box) {
            if (box.title == QStringLiteral("Elimina doppioni")) {
                QVERIFY(QFile::setPermissions(list, readOnly));
            }
        };
        removeDuplicates();
        // The hook holds references to locals of this test, while the fixture lives on until the
        // next init. Resetting it keeps a later box from calling it with dead references.
        f->prompts.onBox = {};
        QCOMPARE(f->bytesOf(QStringLiteral("l.dom")), before);
        // Qt reports rights for owner, current user, group and others, one hexadecimal digit each.
        // The mask drops the digit for the current user, which setPermissions was not given, so
        // the other three can be compared.
        QCOMPARE(QFile::permissions(list) & 0x7077, readOnly);
        QCOMPARE(f->entries().size(), 3);
        QCOMPARE(f->lastBox().icon, Prompts::Icon::Critical);
        QVERIFY2(f->lastBox().text.contains(QStringLiteral("non è stata modificata")),
                 qPrintable(f->lastBox().text));
    }

    // Another program that takes no lock may put its own list in place while the review stands,
    // by a rename or by writing the file over: Sì must not put the list read over theirs.
    void aListReplacedDuringTheReviewIsNotOverwritten() {
        // The two ways look different from outside. A rename puts another file under the name,
        // while writing in place keeps the same file and changes its content. Checking the file's
        // identity alone would miss the second.
        for (const bool inPlace : {false, true}) {
            openList(EditorFixture::line("a") + EditorFixture::line("b") +
                     EditorFixture::line("a"));
            const QString list = f->path(QStringLiteral("l.dom"));
            f->makeList(QStringLiteral("theirs.dom"), EditorFixture::line("loro"));
            const QByteArray theirs = f->bytesOf(QStringLiteral("theirs.dom"));
            f->prompts.onBox = [&](const ScriptedPrompts::Box& box) {
                // Other boxes may follow the review, and the replacement must happen once, at the
                // review itself.
                if (box.title != QStringLiteral("Elimina doppioni")) {
                    return;
                }
                if (inPlace) {
                    QFile file(list);
                    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    QCOMPARE(file.write(theirs), theirs.size());
                } else {
                    // On POSIX systems rename() replaces an existing target in one step, so l.dom
                    // becomes the other program's file with no gap between.
                    QVERIFY(std::rename(qPrintable(f->path(QStringLiteral("theirs.dom"))),
                                        qPrintable(list)) == 0);
                }
            };
            removeDuplicates();
            f->prompts.onBox = {};
            // The message names the variant, since both run in the same test function and a
            // failure would otherwise not say which one it was.
            QVERIFY2(f->bytesOf(QStringLiteral("l.dom")) == theirs,
                     inPlace ? "written over in place" : "replaced by a rename");
            // After the rename this file no longer exists and the call has nothing to do. The
            // in-place pass leaves it behind.
            QFile::remove(f->path(QStringLiteral("theirs.dom")));
        }
    }

    void aListWithoutRepeatsReportsNoneAndKeepsItsContent() {
        const std::string plain = EditorFixture::line("a") + EditorFixture::line("b");
        openList(plain);
        removeDuplicates();
        // Finding nothing still ends with the usual message, with a count of 0. The content is
        // compared as plain text, so the test does not depend on whether the file was written
        // again.
        QCOMPARE(f->lastBox().text, QStringLiteral("Sono stati trovati 0 doppioni, che sono stati "
                                                   "eliminati, ovviamente!"));
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), plain);
    }

    void annullaInTheReviewChangesNothing() {
        const std::string plain = EditorFixture::line("a") + EditorFixture::line("a");
        openList(plain);
        f->window->dopp->trigger();
        // removeDuplicates would queue a Yes, so the two stages are run by hand here to cancel at
        // the review.
        f->prompts.answers = {Prompts::Answer::Cancel};
        f->window->finishRemoval();
        // The review is the single box: a cancelled removal gives no closing message. The list box
        // must be unlocked again all the same, and undo stays disabled because there is no change
        // to take back.
        QCOMPARE(f->prompts.boxes.size(), std::size_t(1));
        QCOMPARE(f->plainOf(QStringLiteral("l.dom")), plain);
        QVERIFY(f->window->Picture1->isHidden() && f->window->domandevecchie->isEnabled());
        QVERIFY(!f->window->undoAction->isEnabled());
    }

    void annullaLeavesTheListByteForByteAndTheWindowUsable() {
        openList(EditorFixture::line("a") + EditorFixture::line("a"));
        const QByteArray before = f->bytesOf(QStringLiteral("l.dom"));
        // The button is pressed before the review is reached, so the removal must end without any
        // box. finishRemoval() still runs afterwards and has to cope with a removal that was
        // already stopped.
        removeDuplicates([&] { QTest::mouseClick(f->window->Command6, Qt::LeftButton); });
        QVERIFY(f->prompts.boxes.empty());
        QCOMPARE(f->bytesOf(QStringLiteral("l.dom")), before);
        QCOMPARE(f->window->state().annulla, QStringLiteral("si"));
        QVERIFY(f->window->Picture1->isHidden());
        QVERIFY(f->window->domandevecchie->isEnabled() && f->window->Command3->isEnabled());
        QCOMPARE(f->entries().size(), 2);
    }

    void annullaHasTheKeyboardWhileTheRemovalRunsAndTheFieldGetsItBack() {
        openList(EditorFixture::line("a") + EditorFixture::line("a"));
        // A widget gets keyboard focus only in the active window, so the window is activated
        // before Text4 is given the focus.
        QApplication::setActiveWindow(f->window.get());
        f->window->Text4->setFocus();
        // The key goes to whichever widget holds the focus, not to Command6 by name. Space stops
        // the removal only if the focus really moved to that button when the removal started.
        removeDuplicates([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); });
        QCOMPARE(f->window->state().annulla, QStringLiteral("si"));
        QCOMPARE(f->entries().size(), 2);
        // Locking the fields takes the focus away from Text4, so it has to be given back once they
        // are enabled again, or the author would have to click to go on typing.
        QCOMPARE(QApplication::focusWidget(), f->window->Text4);
        // Escape stops it too, as it stops any long wait.
        removeDuplicates([&] { QTest::keyClick(f->window->windowHandle(), Qt::Key_Escape); });
        QVERIFY(f->prompts.boxes.empty());
        QCOMPARE(f->entries().size(), 2);
    }

    // Refused on the status line: a box would run the rest of the removal (its review, its
    // write, its last message) inside its own loop, and still stand after the removal ended.
    void commandsThatWouldRewriteTheListWaitForTheRemoval() {
        openList(EditorFixture::line("a") + EditorFixture::line("a"));
        // Starts at 1 so that the check for 0 fails if the lambda never stores its count.
        std::size_t boxesDuring = 1;
        QString said;
        removeDuplicates([&] {
            for (QAction* command : {f->window->carica, f->window->newlist, f->window->unisci,
                                     f->window->dopp, f->window->ttt}) {
                command->trigger();
            }
            // Both values are taken while the removal is under way. Later the review and the
            // closing message add boxes, and the status line is cleared, so reading them
            // afterwards would prove nothing.
            boxesDuring = f->prompts.boxes.size();
            said = f->window->statusBar()->currentMessage();
        });
        QCOMPARE(boxesDuring, std::size_t(0));
        QVERIFY2(said.contains(QStringLiteral("eliminazione dei doppioni")), qPrintable(said));
        QCOMPARE(f->entries().size(), 1); // the removal itself went on to its end
        // The refusal applies only as long as the removal runs, so its message has to leave the
        // status line when the removal ends.
        QVERIFY(f->window->statusBar()->currentMessage().isEmpty());
    }

    void esciOrTheCloseBoxDuringTheRemovalStopItAndLeaveTheList_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Esci") << false;
        QTest::newRow("the close box") << true;
    }
    void esciOrTheCloseBoxDuringTheRemovalStopItAndLeaveTheList() {
        QFETCH(bool, closeBox);
        openList(EditorFixture::line("a") + EditorFixture::line("a"));
        const QByteArray before = f->bytesOf(QStringLiteral("l.dom"));
        // Both ways out are taken before the review, and neither may ask anything. finishRemoval()
        // is still called after the window has closed and must find nothing left to do.
        removeDuplicates([&] {
            if (closeBox) {
                f->window->close();
            } else {
                f->window->esci->trigger();
            }
        });
        // Esci calls the quit callback once. The close box just closes the window and leaves the
        // counter at 0.
        QCOMPARE(f->quits, closeBox ? 0 : 1);
        QVERIFY(f->prompts.boxes.empty());
        QCOMPARE(f->bytesOf(QStringLiteral("l.dom")), before);
        // Nothing but the list and its lock file, which stays beside it by design.
        QCOMPARE(QDir(f->folder.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".l.dom.brivo-lock"), QStringLiteral("l.dom")}));
    }

    // The same window runs two removals, so whatever the first collected must be gone before the
    // second starts. The first list leaves one "uno", and any leftover of it would show up in
    // altra.dom.
    void removingFromTwoListsInTurnKeepsOnlyTheSecondsRecords() {
        openList(EditorFixture::line("uno") + EditorFixture::line("uno"));
        removeDuplicates();
        f->makeList(QStringLiteral("altra.dom"),
                    EditorFixture::line("due") + EditorFixture::line("due"));
        f->load(QStringLiteral("altra.dom"));
        removeDuplicates();
        // Comparing the whole plain text catches both a foreign record and a wrong number of
        // copies: exactly one "due" may remain.
        QCOMPARE(f->plainOf(QStringLiteral("altra.dom")), EditorFixture::line("due"));
    }
};

// Gives these tests a main() of their own, so they build as a separate program from the other
// window tests. The moc include comes last because the generated code needs the complete class
// above it.
QTEST_MAIN(ListToolsTest)
#include "list_tools_test.moc"
