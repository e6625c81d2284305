#pragma once

#include "lists/file_io.h"
#include "lists/question_list.h"
#include "platform/ui/prompts.h"

#include <QFuture>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FilledShape;
class QAction;
class QFileSystemWatcher;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;

namespace editor {

struct DuplicateGroups;
class LevelChart;

inline const QString kWaitForRemoval =
    QStringLiteral("Attendere la fine dell'eliminazione dei doppioni, oppure annullarla.");
class ListSession;
class QuestionListModel;

// What the editor window works with, handed in so that tests can give it doubles.
struct EditorServices {
    Prompts& prompts;
    std::string listKey; // Windows-1252 bytes of ListCipherKey
    // Ends the program; the default quits the application's event loop.
    std::function<void()> quit;
    // Opens the print dialog for the current list, which it prints from memory; none: printing
    // is not offered.
    std::function<void(QWidget& parent, const QString& listPath, int questionCount,
                       const lists::QuestionList& list)>
        print;
    // How long a write waits for another program that is writing the same list.
    std::chrono::milliseconds lockWait = std::chrono::seconds(5);
    // Test hook: the steps of the CSV export's write that fail, as the system would fail them.
    std::function<bool(lists::AtomicStep)> failExportAt = {};
};

// The editor's state besides its controls; `nuova` and `annulla` are the window's hidden
// labels, whose texts are their values.
struct EditorState {
    QString currentListPath;                // empty until a list is created or loaded
    QString nuova = QStringLiteral("no");   // "si" while a new question is typed
    QString annulla = QStringLiteral("no"); // "si" once a duplicate removal is to stop
};

// The authoring window: the questions of the current list in `domandevecchie`, the seven
// fields of one question below it, and the list tools. Every control is a real child widget
// named as the editor names it, placed in twips (15 to a pixel).
//
// The list is held by a ListSession, which writes every change to the list file at once, in
// one atomic replacement under the list's lock, and keeps the history that "Annulla" and
// "Ripeti" walk; a list changed on disk by another program is read again before a record of it
// is shown or rewritten. What the author typed is never dropped without asking: fields that
// differ from what they were filled with ask "salvare?" before anything replaces them.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(EditorServices services, QWidget* parent = nullptr);
    ~Form1() override;

    static QString windowCaption();

    EditorState& state() { return m_state; }
    const std::optional<lists::QuestionList>& list() const;
    ListSession& session() { return *m_session; }

    // The list lifecycle.
    void newListCommand();
    void loadListCommand();
    void reloadQuestionList();
    void questionSelected();
    void printCommand();
    void exitProgram();
    // Opens `path` at start-up, as "Carica lista" would after choosing it.
    void openList(const QString& path);
    // The list's folder changed: a list another program replaced is read again at once, the
    // typed fields and the selection kept, and the status line says so.
    void listFileChanged();

    // Question entry.
    static void setNumericOnly(QLineEdit* field);
    bool addStep();
    void saveCommand();
    void deleteCommand();
    void newQuestionCommand();
    void clearFieldsCommand();
    void stepField(QLineEdit* field, int by, int low, int high);
    void undoCommand();
    void redoCommand();
    // Whether the fields hold typing that differs from what they were filled with.
    bool fieldsChanged() const;

    // CSV: the rows of `csv` added to the open list, or to a new one (when none is open, or
    // `intoNewList`), all of them or none.
    void importCsvCommand();
    void importCsv(const QString& csv, bool intoNewList = false);
    void exportCsvCommand();

    // The list tools.
    void findCommand();
    void mergeCommand();
    void removeDuplicatesCommand();
    void cancelRemoval();
    bool removalRunning() const { return m_removing; }
    // Waits for a running removal to end, the window's part of it included (tests, benchmarks).
    void finishRemoval();

    // The selected entry, -1 for none.
    int selectedEntry() const;
    void selectEntry(int n);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    // Counts the characters of each text field as it is typed; line breaks become blanks.
    void watchTyping();
    QLabel* makeLabel(const QString& name, const QString& text, const QColor& colour, int left,
                      int top, int width, int height, QWidget* parent = nullptr);
    QLineEdit* makeField(const QString& name, int left, int top, int width, int height);
    QPushButton* makeButton(const QString& name, const QString& caption, const QString& tip,
                            int left, int top, int width, int height, QWidget* parent = nullptr);
    void enableQuestionButtons();
    void showCount();
    // Fills the fields from entry n (none: blank) and remembers it as what they show.
    void fillFields(int n);
    void rememberFields(int row);
    // Asks "salvare?" when the fields were changed; false when the author chose Annulla, or
    // the save failed, and what was about to replace the fields must not. With no list open
    // to save them into, the author is told so; where a list is about to be opened
    // (`intoNextList`), they may be saved into it once it is.
    bool keepTypedWork(bool intoNextList = false);
    // Whether a list refused as read-only is to be written all the same (the author is asked).
    bool writeReadOnlyAnyway(const lists::Error& refusal);
    // Runs `write`; a list refused as read-only is written when the author says so.
    lists::Result<void> writeAllowingReadOnly(const std::function<lists::Result<void>()>& write);
    // Saves the fields; false when nothing was written (the author was told why).
    bool saveFields();
    // Selects entry n without reading its record into the fields.
    void markSelected(int n);
    void listChanged();
    // The record whose line is `line`, looked for from `near` outwards; -1 when none is.
    int findRecord(const std::optional<std::string>& line, int near) const;
    // The list box anew from the list, through the filter of text and level.
    void refreshEntries();
    void buildFilter();
    void restEverything(bool resting);
    // The scan for repeats on a worker, then the review; the author's checks are done.
    void startRemoval();
    void reviewDuplicates(DuplicateGroups found);
    void endRemoval();
    // One place for every box: an empty title shows the program's name.
    Prompts::Answer tell(const QString& text, const QString& title, Prompts::Icon icon,
                         Prompts::Buttons buttons = Prompts::Buttons::Ok,
                         Prompts::Answer defaultAnswer = Prompts::Answer::Yes);
    bool requireList();
    bool refuseDuringRemoval();
    // A list changed on disk is read again; true when the author must be told and the
    // command stop, since the selection no longer names the record it named.
    bool listChangedBehindOurBack(const QString& told = {});
    void reportFailure(const QString& what, const lists::Error& error);
    // The rights a read-only list was refused with ("0444"), empty when not told.
    static QString readOnlyRights(const lists::Error& error);
    // The record line the fields hold, or nothing when a rule refuses it (the author was told,
    // and the cursor is in the field the refusal is about).
    std::optional<std::string> recordFromFields();
    // Reads `path` as the current list (a missing one is made empty when `createMissing`);
    // false, with the reason told, when it cannot be.
    bool readList(const QString& path, bool createMissing);
    // The open list could not be read again: the window shows none, and the fields keep
    // what was typed, unsaved.
    void listLost(const QString& path, const lists::Error& error);
    // Hears the folder watcher again once the box up, or the removal, has ended.
    void listFileChangedLater();
    // Reports a failed write; a list changed behind the editor's back is read again.
    void reportWriteFailure(const QString& what, const lists::Error& error);
    void reportHistoryFailure(const QString& what, const QString& notDone,
                              const lists::Error& error);
    std::size_t count() const;
    lists::ListWriteOptions writeOptions() const;
    std::array<QLineEdit*, 7> fields() const;

    EditorServices m_services;
    EditorState m_state;
    ListSession* m_session = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    QuestionListModel* m_model = nullptr;
    std::array<QString, 7> m_shown; // what the fields were last filled with
    int m_shownRow = -1;            // the entry they were filled from, -1 for none
    bool m_removing = false;
    std::atomic<bool> m_stopRemoval = false;
    std::atomic<std::size_t> m_compared = 0;
    QFuture<void> m_removalWork;
    QPointer<QWidget> m_focusBeforeRemoval;
    std::vector<std::pair<QWidget*, bool>> m_resting;
    bool m_ending = false;
    bool m_selecting = false;   // the program itself is changing the selection
    int m_rowBeforePress = -1;  // the entry selected when the list box was last pressed
    bool m_carryFields = false; // the typed fields are saved into the list opened next
    bool m_changeHeard = false; // the folder changed while a box was up or a removal ran
    QPointer<QWidget> m_boxUp;  // the box whose end reads the list again

public:
    // Controls, by the editor's own names.
    LevelChart* Image1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QListView* domandevecchie = nullptr;
    QPushButton* Command2 = nullptr;
    FilledShape* Shape1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text2 = nullptr;
    std::array<QLabel*, 6> Label2{};
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* Text7 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QLineEdit* Text8 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command10 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command1 = nullptr;
    QFrame* Picture1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* Command6 = nullptr;

    QMenu* fileMenu = nullptr;
    QAction* newlist = nullptr;
    QAction* carica = nullptr;
    QAction* importa = nullptr;
    QAction* esporta = nullptr;
    QAction* stampas = nullptr;
    QAction* esci = nullptr;
    QLineEdit* filtro = nullptr; // find as you type, over the list box
    int filteredLevel = 0;       // the level the chart shows alone, 0 for all

    QMenu* editMenu = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* newQuestionAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* clearAction = nullptr;
    QMenu* toolsMenu = nullptr;
    QAction* unisci = nullptr;
    QAction* dopp = nullptr;
    QAction* ttt = nullptr;
};

} // namespace editor
