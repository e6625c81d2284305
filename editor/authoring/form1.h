#pragma once

#include "lists/question_list.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class FilledShape;
class Prompts;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;

namespace editor {

class LevelChart;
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
// The list is held in memory as a lists::QuestionList (its plain text and where each record
// starts); every change is written to the list file at once, in one atomic replacement under
// the list's lock, and a list changed on disk by another program is read again before a record
// of it is shown or rewritten.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(EditorServices services, QWidget* parent = nullptr);
    ~Form1() override;

    static QString windowCaption();

    EditorState& state() { return m_state; }
    const std::optional<lists::QuestionList>& list() const { return m_list; }

    // The list lifecycle.
    void newListCommand();
    void loadListCommand();
    void reloadQuestionList();
    void questionSelected();
    void printCommand();
    void exitProgram();
    // Opens `path` at start-up, as "Carica lista" would after choosing it.
    void openList(const QString& path);

    // Question entry.
    static void setNumericOnly(QLineEdit* field);
    bool addStep();
    void saveCommand();
    void deleteCommand();
    void newQuestionCommand();
    void clearFieldsCommand();
    void stepField(QLineEdit* field, int by, int low, int high);

    // The list tools.
    void findCommand();
    void mergeCommand();
    void removeDuplicatesCommand();
    void cancelRemoval();
    bool removalRunning() const { return m_removing; }

    // The selected entry, -1 for none.
    int selectedEntry() const;
    void selectEntry(int n);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    QLabel* makeLabel(const QString& name, const QString& text, const QColor& colour, int left,
                      int top, int width, int height, QWidget* parent = nullptr);
    QLineEdit* makeField(const QString& name, int left, int top, int width, int height);
    QPushButton* makeButton(const QString& name, const QString& caption, const QString& tip,
                            int left, int top, int width, int height, QWidget* parent = nullptr);
    void enableQuestionButtons();
    void showCount();
    void fillFields(int n);
    bool requireList();
    bool refuseDuringRemoval();
    // A list changed on disk is read again; true when the author must be told and the
    // command stop, since the selection no longer names the record it named.
    bool listChangedBehindOurBack();
    void reportFailure(const QString& what, const lists::Error& error);
    // The record line the fields hold, or nothing when a rule refuses it (the author was told).
    std::optional<std::string> recordFromFields();
    // Appends `line`, or replaces entry `replacing` with it; false when nothing was written.
    bool writeRecord(const std::string& line, int replacing);
    // Reads `path` as the current list (a missing one is made empty when `createMissing`);
    // false, with the reason told, when it cannot be.
    bool readList(const QString& path, bool createMissing);
    // Reports a failed write; a list changed behind the editor's back is read again.
    void reportWriteFailure(const QString& what, const lists::Error& error);
    std::size_t count() const { return m_list ? m_list->count() : 0; }
    lists::ListWriteOptions writeOptions() const;
    std::array<QLineEdit*, 7> fields() const;

    EditorServices m_services;
    EditorState m_state;
    std::optional<lists::QuestionList> m_list;
    QuestionListModel* m_model = nullptr;
    bool m_removing = false;
    bool m_ending = false;
    bool m_selecting = false;  // the program itself is changing the selection
    int m_rowBeforePress = -1; // the entry selected when the list box was last pressed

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
    QAction* stampas = nullptr;
    QAction* esci = nullptr;
    QMenu* toolsMenu = nullptr;
    QAction* unisci = nullptr;
    QAction* dopp = nullptr;
    QAction* ttt = nullptr;
};

} // namespace editor
