#include "editor/authoring/form1.h"

#include "editor/authoring/entry_rules.h"
#include "editor/authoring/level_chart.h"
#include "editor/authoring/list_session.h"
#include "editor/authoring/question_filter.h"
#include "editor/authoring/question_list_model.h"
#include "platform/media/svg_picture.h"
#include "platform/system/program_folder.h"
#include "platform/system/program_start.h"
#include "platform/ui/fonts.h"
#include "platform/ui/palette.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <limits>

namespace editor {

namespace {

constexpr int kClientWidth = 10740;
constexpr int kClientHeight = 7380;
// Why a command waits for the removal, said on the status line until the removal ends.
constexpr int kRefusalShownMs = 5000;

const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kButtonFace(224, 224, 224);
const QColor kPanel(255, 224, 192);

QFont verdana(qreal points, bool bold = false) {
    return fonts::named(QStringLiteral("Verdana"), points, bold);
}

} // namespace

QString Form1::windowCaption() {
    return QStringLiteral("\"Brivo - Vuoi essere Tessaro?\" 4.0 - Modalità Authoring");
}

Form1::Form1(EditorServices services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("Form1"));
    // The pictures lie in the program folder: beside the program, or in the installed data.
    setUpMainWindow(*this, windowCaption(),
                    QDir(programFolder()).filePath(QStringLiteral("pictures/editor.svg")));
    if (!m_services.quit) {
        m_services.quit = [] { QCoreApplication::exit(0); };
    }
    m_session = new ListSession(m_services.listKey, m_services.lockWait, this);
    m_session->setWaitingHook([this](bool waiting) {
        // The write blocks the window until the lock comes: say so before it does.
        if (waiting) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            statusBar()->showMessage(QStringLiteral("In attesa che un altro programma finisca "
                                                    "di scrivere la lista…"));
            statusBar()->repaint();
        } else {
            QGuiApplication::restoreOverrideCursor();
            statusBar()->clearMessage();
        }
    });
    connect(m_session, &ListSession::changed, this, &Form1::listChanged);
    // A list is replaced by a rename, so its folder is watched, not the file.
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &Form1::listFileChanged);
    buildControls();
    buildMenus();
    buildFilter();
    statusBar()->setSizeGripEnabled(false);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    rememberFields(-1);
    domandevecchie->setFocus();
}

const std::optional<lists::QuestionList>& Form1::list() const {
    return m_session->list();
}

std::size_t Form1::count() const {
    return m_session->count();
}

QString Form1::readOnlyRights(const lists::Error& error) {
    const QRegularExpressionMatch mode = QRegularExpression(QStringLiteral("mode ([0-7]+)"))
                                             .match(QString::fromStdString(error.message));
    return mode.hasMatch() ? mode.captured(1) : QString();
}

Prompts::Answer Form1::tell(const QString& text, const QString& title, Prompts::Icon icon,
                            Prompts::Buttons buttons, Prompts::Answer defaultAnswer) {
    return m_services.prompts.message(text, title.isEmpty() ? windowCaption() : title, icon,
                                      buttons, defaultAnswer);
}

Form1::~Form1() {
    // A removal still running reads the list this window owns: it stops first.
    m_stopRemoval = true;
    m_removalWork.waitForFinished();
    // The session outlives this window's own members: what it says while it goes is not heard.
    m_session->history().disconnect(this);
    m_session->disconnect(this);
    m_watcher->disconnect(this);
}

// Without a parent the label goes on the central widget, so setCentralWidget() must have run
// before the first call. The position is relative to whichever parent is used.
QLabel* Form1::makeLabel(const QString& name, const QString& text, const QColor& colour, int left,
                         int top, int width, int height, QWidget* parent) {
    auto* label = new QLabel(text, parent ? parent : centralWidget());
    label->setObjectName(name);
    // Qt's automatic format detection could take a text such as Label5's "<Confronto>" for markup
    // and not show it as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(verdana(9.75));
    setColours(*label, {{QPalette::WindowText, colour}});
    label->setGeometry(twips::rect(left, top, width, height));
    return label;
}

QLineEdit* Form1::makeField(const QString& name, int left, int top, int width, int height) {
    auto* field = new QLineEdit(centralWidget());
    field->setObjectName(name);
    // A question has no length limit; a field would cut what it is given at 32767 characters.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setGeometry(twips::rect(left, top, width, height));
    field->setFont(verdana(9.75));
    setColours(*field, {{QPalette::Base, kWhite}, {QPalette::Text, kBlue}});
    return field;
}

// Follows makeLabel() in falling back to the central widget as parent. An empty `tip` leaves the
// button without a tool tip, as for the steppers, whose tips are set later or not at all.
QPushButton* Form1::makeButton(const QString& name, const QString& caption, const QString& tip,
                               int left, int top, int width, int height, QWidget* parent) {
    auto* button = new QPushButton(caption, parent ? parent : centralWidget());
    button->setObjectName(name);
    button->setGeometry(twips::rect(left, top, width, height));
    button->setFont(verdana(9.75));
    button->setToolTip(tip);
    setColours(*button, {{QPalette::Button, kButtonFace}});
    button->setAutoDefault(false);
    return button;
}

void Form1::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twips::px(kClientWidth), twips::px(kClientHeight));
    client->setAutoFillBackground(true);
    setColours(*client, {{QPalette::Window, Qt::black}});
    setCentralWidget(client);

    // Windowless controls first (the picture, the shape, the labels): on the desktop the
    // editor was made for they always lie beneath fields, lists and buttons.
    Image1 = new LevelChart(client);
    Image1->setGeometry(twips::rect(0, -120, 1800, 4500));
    Image1->setCounts(std::nullopt);

    Shape1 = new FilledShape(client);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(twips::rect(120, 4920, 1530, 2295));
    Shape1->setColours(Qt::transparent, kGreen);

    Label3 = makeLabel(QStringLiteral("Label3"),
                       QStringLiteral("Numero corrente di domande presenti nell'archivio:"), kWhite,
                       1845, 120, 5745, 330);
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("&Domanda:"), kYellow, 240, 5100,
                       1320, 270);
    constexpr int answerTops[4] = {5535, 5970, 6435, 6885};
    for (std::size_t k = 0; k < 4; ++k) {
        Label2[k] = makeLabel(QStringLiteral("Label2(%1)").arg(k),
                              QStringLiteral("Possibilità &%1:").arg(k + 1), kYellow, 240,
                              answerTops[k], 1320, 270);
    }
    Label2[4] = makeLabel(QStringLiteral("Label2(4)"), QStringLiteral("&Risposta corretta:"),
                          kGreen, 7710, 5550, 1905, 225);
    Label2[5] = makeLabel(QStringLiteral("Label2(5)"), QStringLiteral("Difficol&tà domanda:"),
                          kGreen, 7695, 6000, 1965, 225);

    Text1 = makeField(QStringLiteral("Text1"), 6900, 90, 1185, 315);
    Text1->setFont(fonts::named(QStringLiteral("Times New Roman"), 9));
    Text1->setReadOnly(true);
    Text1->setAccessibleName(QStringLiteral("Numero di domande"));
    Label3->setBuddy(Text1);

    domandevecchie = new QListView(client);
    domandevecchie->setObjectName(QStringLiteral("domandevecchie"));
    domandevecchie->setGeometry(twips::rect(1755, 555, 8850, 4350));
    domandevecchie->setFont(verdana(8.25));
    domandevecchie->setUniformItemSizes(true);
    domandevecchie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    domandevecchie->setSelectionMode(QAbstractItemView::SingleSelection);
    domandevecchie->setAccessibleName(QStringLiteral("Domande della lista"));
    setColours(*domandevecchie, {{QPalette::Base, kWhite}, {QPalette::Text, kBlue}});
    m_model = new QuestionListModel(m_session->list(), this);
    domandevecchie->setModel(m_model);
    connect(domandevecchie->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_selecting) {
            questionSelected();
        }
    });
    // A click on the entry already selected reads its record again too, undoing what was typed.
    domandevecchie->viewport()->installEventFilter(this);
    domandevecchie->installEventFilter(this);
    connect(domandevecchie, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (m_model->recordAt(index.row()) == m_rowBeforePress) {
            questionSelected();
        }
    });

    // The caption wraps onto the button's two lines, as the desktop it was made for wraps it.
    Command2 = makeButton(QStringLiteral("Command2"), QStringLiteral("Cancella\nCam&pi"),
                          QStringLiteral("Cancella i campi di immissione domanda e risposte"), 120,
                          4320, 1530, 645);
    Command2->setAccessibleName(QStringLiteral("Cancella Campi"));

    Text2 = makeField(QStringLiteral("Text2"), 1710, 5040, 8910, 345);
    Label1->setBuddy(Text2);
    Text2->setAccessibleName(QStringLiteral("Domanda"));
    constexpr int fieldTops[4] = {5520, 5970, 6420, 6870};
    std::array<QLineEdit**, 4> answers = {&Text3, &Text4, &Text5, &Text6};
    for (std::size_t k = 0; k < 4; ++k) {
        *answers[k] = makeField(QStringLiteral("Text%1").arg(k + 3), 1695, fieldTops[k], 5760, 315);
        Label2[k]->setBuddy(*answers[k]);
        (*answers[k])->setAccessibleName(QStringLiteral("Possibilità %1").arg(k + 1));
    }

    Text7 = makeField(QStringLiteral("Text7"), 9720, 5490, 445, 375);
    Text7->setFont(fonts::named(QStringLiteral("Times New Roman"), 11.25));
    Text7->setAccessibleName(QStringLiteral("Risposta corretta"));
    Label2[4]->setBuddy(Text7);
    Command7 = makeButton(QStringLiteral("Command7"), QStringLiteral("+"), QString(), 10190, 5520,
                          225, 335);
    Command8 = makeButton(QStringLiteral("Command8"), QStringLiteral("-"), QString(), 10410, 5520,
                          225, 335);
    Command7->setAccessibleName(QStringLiteral("Risposta corretta: aumenta"));
    Command8->setAccessibleName(QStringLiteral("Risposta corretta: diminuisci"));

    Text8 = makeField(QStringLiteral("Text8"), 9720, 5920, 445, 375);
    Text8->setFont(fonts::named(QStringLiteral("Times New Roman"), 11.25));
    Text8->setAccessibleName(QStringLiteral("Difficoltà domanda"));
    Label2[5]->setBuddy(Text8);
    Command9 = makeButton(QStringLiteral("Command9"), QStringLiteral("+"), QString(), 10190, 5955,
                          225, 335);
    Command10 = makeButton(QStringLiteral("Command10"), QStringLiteral("-"), QString(), 10410, 5955,
                           225, 335);
    Command9->setAccessibleName(QStringLiteral("Difficoltà: aumenta"));
    Command10->setAccessibleName(QStringLiteral("Difficoltà: diminuisci"));

    Command5 = makeButton(QStringLiteral("Command5"), QStringLiteral("&Nuova"),
                          QStringLiteral("Crea nuova domanda"), 7680, 6420, 1410, 375);
    Command3 = makeButton(QStringLiteral("Command3"), QStringLiteral("&Cancella"),
                          QStringLiteral("Cancella la domanda"), 9140, 6420, 1410, 375);
    Command4 = makeButton(QStringLiteral("Command4"), QStringLiteral("Sal&va"),
                          QStringLiteral("Salva la domanda"), 7680, 6840, 2865, 375);
    Command4->setShortcut(QKeySequence::Save);
    Command1 = makeButton(QStringLiteral("Command1"), QStringLiteral("Aggiungi"), QString(), 9240,
                          4800, 1305, 375);
    Command1->hide();
    for (QPushButton* button : {Command5, Command3, Command4, Command1}) {
        button->setEnabled(false);
    }

    Picture1 = new QFrame(client);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twips::rect(2115, 1800, 8100, 2505));
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    setColours(*Picture1, {{QPalette::Window, kPanel}});
    Label4 = makeLabel(QStringLiteral("Label4"),
                       QStringLiteral("Attendere prego... questa operazione potrebbe richiedere "
                                      "diversi minuti."),
                       Qt::black, 495, 345, 7140, 1470, Picture1);
    Label4->setFont(verdana(12, true));
    Label4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label4->setWordWrap(true);
    Label5 = makeLabel(QStringLiteral("Label5"), QStringLiteral("<Confronto>"), Qt::black, 75, 1200,
                       8025, 300, Picture1);
    Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Command6 = makeButton(QStringLiteral("Command6"), QStringLiteral("Annulla"),
                          QStringLiteral("Annulla l'eliminazione dei doppioni"), 3000, 1800, 2145,
                          495, Picture1);
    Command6->installEventFilter(this); // Escape
    Picture1->hide();

    // Tab order along the window: the list, the question, its answers, the numbers, the buttons.
    QWidget::setTabOrder(domandevecchie, Text2);
    QWidget::setTabOrder(Text2, Text3);
    QWidget::setTabOrder(Text3, Text4);
    QWidget::setTabOrder(Text4, Text5);
    QWidget::setTabOrder(Text5, Text6);
    QWidget::setTabOrder(Text6, Text7);
    QWidget::setTabOrder(Text7, Command7);
    QWidget::setTabOrder(Command7, Command8);
    QWidget::setTabOrder(Command8, Text8);
    QWidget::setTabOrder(Text8, Command9);
    QWidget::setTabOrder(Command9, Command10);
    QWidget::setTabOrder(Command10, Command5);
    QWidget::setTabOrder(Command5, Command3);
    QWidget::setTabOrder(Command3, Command4);
    QWidget::setTabOrder(Command4, Command2);

    setNumericOnly(Text7);
    setNumericOnly(Text8);
    watchTyping();
    // The count is read, not typed: the keyboard starts in the list.
    Text1->setFocusPolicy(Qt::ClickFocus);
    for (QLineEdit* field : fields()) {
        // Enter saves from any field, as "Salva" does.
        connect(field, &QLineEdit::returnPressed, this, &Form1::saveCommand);
        field->installEventFilter(this);
    }
    for (QPushButton* button : {Command2, Command3, Command4, Command5, Command6, Command7,
                                Command8, Command9, Command10}) {
        button->setAutoDefault(true); // Enter presses the focused button
    }

    connect(Command1, &QPushButton::clicked, this, [this] { addStep(); });
    connect(Command4, &QPushButton::clicked, this, &Form1::saveCommand);
    connect(Command5, &QPushButton::clicked, this, &Form1::newQuestionCommand);
    connect(Command3, &QPushButton::clicked, this, &Form1::deleteCommand);
    connect(Command2, &QPushButton::clicked, this, &Form1::clearFieldsCommand);
    connect(Command7, &QPushButton::clicked, this, [this] { stepField(Text7, +1, 1, 4); });
    connect(Command8, &QPushButton::clicked, this, [this] { stepField(Text7, -1, 1, 4); });
    connect(Command9, &QPushButton::clicked, this, [this] { stepField(Text8, +1, 1, 15); });
    connect(Command10, &QPushButton::clicked, this, [this] { stepField(Text8, -1, 1, 15); });
    connect(Text8, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString tip = prizeToolTip(text);
        for (QWidget* widget : {static_cast<QWidget*>(Text8), static_cast<QWidget*>(Command9),
                                static_cast<QWidget*>(Command10)}) {
            widget->setToolTip(tip);
        }
    });
    connect(Command6, &QPushButton::clicked, this, &Form1::cancelRemoval);
}

void Form1::buildMenus() {
    fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    const auto entry = [this](QMenu* menu, const QString& name, const QString& caption,
                              QKeySequence::StandardKey key, void (Form1::*command)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        if (key != QKeySequence::UnknownKey) {
            action->setShortcut(key);
        }
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    newlist = entry(fileMenu, QStringLiteral("newlist"), QStringLiteral("Nuova lista"),
                    QKeySequence::New, &Form1::newListCommand);
    carica = entry(fileMenu, QStringLiteral("carica"), QStringLiteral("Carica lista"),
                   QKeySequence::Open, &Form1::loadListCommand);
    fileMenu->addSeparator();
    importa = entry(fileMenu, QStringLiteral("importa"), QStringLiteral("Importa da CSV…"),
                    QKeySequence::UnknownKey, &Form1::importCsvCommand);
    importa->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    esporta = entry(fileMenu, QStringLiteral("esporta"), QStringLiteral("Esporta in CSV…"),
                    QKeySequence::UnknownKey, &Form1::exportCsvCommand);
    esporta->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    fileMenu->addSeparator();
    stampas = entry(fileMenu, QStringLiteral("stampas"), QStringLiteral("Stampa lista"),
                    QKeySequence::Print, &Form1::printCommand);
    stampas->setEnabled(false);
    esci = entry(fileMenu, QStringLiteral("esci"), QStringLiteral("Esci"), QKeySequence::Quit,
                 &Form1::exitProgram);

    editMenu = menuBar()->addMenu(QStringLiteral("&Modifica"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    undoAction = entry(editMenu, QStringLiteral("undoAction"), QStringLiteral("Annulla"),
                       QKeySequence::Undo, &Form1::undoCommand);
    redoAction = entry(editMenu, QStringLiteral("redoAction"), QStringLiteral("Ripeti"),
                       QKeySequence::UnknownKey, &Form1::redoCommand);
    redoAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    undoAction->setEnabled(false);
    redoAction->setEnabled(false);
    // The history says what an undo or a redo would do.
    connect(&m_session->history(), &QUndoStack::undoTextChanged, this, [this](const QString& what) {
        undoAction->setText(what.isEmpty() ? QStringLiteral("Annulla")
                                           : QStringLiteral("Annulla ") + what);
    });
    connect(&m_session->history(), &QUndoStack::redoTextChanged, this, [this](const QString& what) {
        redoAction->setText(what.isEmpty() ? QStringLiteral("Ripeti")
                                           : QStringLiteral("Ripeti ") + what);
    });
    connect(&m_session->history(), &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(&m_session->history(), &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    editMenu->addSeparator();
    newQuestionAction =
        entry(editMenu, QStringLiteral("newQuestionAction"), QStringLiteral("Nuova domanda"),
              QKeySequence::UnknownKey, &Form1::newQuestionCommand);
    newQuestionAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    deleteAction =
        entry(editMenu, QStringLiteral("deleteAction"), QStringLiteral("Cancella domanda"),
              QKeySequence::UnknownKey, &Form1::deleteCommand);
    deleteAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Del")));
    clearAction = entry(editMenu, QStringLiteral("clearAction"), QStringLiteral("Cancella campi"),
                        QKeySequence::UnknownKey, &Form1::clearFieldsCommand);
    clearAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    for (QAction* action : {newQuestionAction, deleteAction, clearAction}) {
        action->setEnabled(false); // as their buttons, until a list is open
    }

    toolsMenu = menuBar()->addMenu(QStringLiteral("&Strumenti"));
    toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    unisci = entry(toolsMenu, QStringLiteral("unisci"), QStringLiteral("Unisci liste"),
                   QKeySequence::UnknownKey, &Form1::mergeCommand);
    unisci->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    dopp = entry(toolsMenu, QStringLiteral("dopp"), QStringLiteral("Elimina doppioni"),
                 QKeySequence::UnknownKey, &Form1::removeDuplicatesCommand);
    dopp->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    ttt = entry(toolsMenu, QStringLiteral("ttt"), QStringLiteral("Trova"), QKeySequence::Find,
                &Form1::findCommand);
}

// The order is that of a record's items, since fillFields() pairs field k with items[k]: the
// question, the four answers, the correct answer, the level. Reordering this array would show
// values in the wrong fields.
std::array<QLineEdit*, 7> Form1::fields() const {
    return {Text2, Text3, Text4, Text5, Text6, Text7, Text8};
}

void Form1::enableQuestionButtons() {
    for (QPushButton* button : {Command5, Command3, Command4, Command1}) {
        button->setEnabled(true);
    }
    for (QAction* action : {newQuestionAction, deleteAction, clearAction}) {
        action->setEnabled(true);
    }
}

void Form1::showCount() {
    const auto& list = m_session->list();
    if (!list) { // a list dropped since: the window shows none, as at start-up
        Text1->clear();
        Image1->setCounts(std::nullopt);
        return;
    }
    Text1->setText(QString::number(count()));
    LevelChart::Counts levels{};
    for (int level = 1; level <= 15; ++level) {
        levels[static_cast<std::size_t>(level - 1)] = list->levelCounts()[level];
    }
    Image1->setCounts(levels);
}

void Form1::reportFailure(const QString& what, const lists::Error& error) {
    if (error.kind == lists::ErrorKind::NotDurable) {
        // The write landed: saying it failed would have the author write it twice.
        tell(QStringLiteral("La lista %1 è stata scritta, ma il disco potrebbe non averla "
                            "conservata: controllare il disco.\n\nDettagli tecnici: %2")
                 .arg(QFile::decodeName(error.path.c_str()), QString::fromStdString(error.message)),
             QStringLiteral("Attenzione:"), Prompts::Icon::Warning);
        return;
    }
    // The library's sentence says what and where, in the list tools' own words; the author is
    // told first, in Italian, what happened and what to do.
    QString why;
    switch (error.kind) {
    case lists::ErrorKind::Locked:
        why = error.owner.empty()
                  ? QStringLiteral("Un altro programma sta scrivendo la lista: riprovare tra poco.")
                  : QStringLiteral("La lista è in uso da %1: riprovare quando avrà finito.")
                        .arg(QString::fromStdString(error.owner));
        if (!error.marker.empty()) {
            // A writer stopped on another computer never finishes: say how to free the list.
            why += QStringLiteral(" Se nessun programma la sta scrivendo (per esempio dopo "
                                  "un'interruzione su un altro computer), eliminare il file %1.")
                       .arg(QFile::decodeName(error.marker.c_str()));
        }
        break;
    case lists::ErrorKind::ReadOnly:
        why = QStringLiteral("La lista è di sola lettura%1: i suoi permessi non ne consentono la "
                             "scrittura.")
                  .arg(readOnlyRights(error).isEmpty()
                           ? QString()
                           : QStringLiteral(" (permessi %1)").arg(readOnlyRights(error)));
        break;
    case lists::ErrorKind::Damaged:
    case lists::ErrorKind::FieldTooLong:
        why = QStringLiteral("Il file è danneggiato, oppure la lista è stata cifrata con "
                             "un'altra chiave.");
        break;
    case lists::ErrorKind::NotAList:
        why = QStringLiteral("Il file non è una lista di domande: probabilmente la lista è stata "
                             "cifrata con un'altra chiave.");
        break;
    case lists::ErrorKind::TooLarge:
        why = QStringLiteral("Il file è troppo grande per essere una lista di domande.");
        break;
    case lists::ErrorKind::Io:
        why = QStringLiteral("Il file non si può leggere o scrivere: controllare che esista, "
                             "i permessi e lo spazio sul disco.");
        break;
    case lists::ErrorKind::ChangedOnDisk:
        why = QStringLiteral("Un altro programma ha modificato la lista, o la sta scrivendo, nel "
                             "frattempo.");
        break;
    case lists::ErrorKind::InPackage:
        // A plain copy would not read once the key is changed; a merge reads the list under
        // the key it was shipped with and writes it under the key in use.
        why = QStringLiteral("La lista fa parte del programma installato, che un aggiornamento "
                             "sostituisce: per modificarla, creare una lista nuova (File, Nuova "
                             "lista) e unirvi questa (Strumenti, Unisci liste).");
        break;
    default:
        why = QStringLiteral("L'operazione non è riuscita.");
        break;
    }
    tell(what + QStringLiteral("\n\n") + why + QStringLiteral("\n\nDettagli tecnici: ") +
             QString::fromStdString(error.message),
         QStringLiteral("Errore"), Prompts::Icon::Critical);
}

void Form1::reportWriteFailure(const QString& what, const lists::Error& error) {
    // A list as it was, though the write was refused as changed (another writer is at it, or
    // removed this one's files): told below like any failure, never passed over in silence.
    if (error.kind == lists::ErrorKind::ChangedOnDisk && listChangedBehindOurBack()) {
        return;
    }
    if (error.kind == lists::ErrorKind::Cancelled) {
        return; // the author chose it, and knows
    }
    reportFailure(what, error);
}

void Form1::reportHistoryFailure(const QString& what, const QString& notDone,
                                 const lists::Error& error) {
    if (error.kind == lists::ErrorKind::ChangedOnDisk) {
        // Reading the list again clears its history: there is nothing left to undo or redo.
        if (listChangedBehindOurBack(
                QStringLiteral("La lista è stata modificata da un altro programma ed è stata "
                               "riletta: %1, e la cronologia delle modifiche riparte da qui."
                               "\n\nDettagli tecnici: %2")
                    .arg(notDone, QString::fromStdString(error.message)))) {
            return;
        }
    }
    reportWriteFailure(what, error);
}

bool Form1::requireList() {
    if (!m_state.currentListPath.isEmpty()) {
        return true;
    }
    tell(QStringLiteral("Nessuna lista di domande aperta: crea una nuova lista o caricane una "
                        "dal menu File."),
         QStringLiteral("Attenzione:"), Prompts::Icon::Information);
    return false;
}

bool Form1::refuseDuringRemoval() {
    if (!m_removing) {
        return false;
    }
    // On the status line, beside the removal's panel: a box would run the rest of the removal
    // inside its own loop, and stand on after the removal ended.
    statusBar()->showMessage(kWaitForRemoval, kRefusalShownMs);
    return true;
}

bool Form1::listChangedBehindOurBack(const QString& told) {
    if (!m_session->changedOnDisk()) {
        return false;
    }
    // The question the fields came from is found again in the list as it is now, so that a
    // repeated Salva or Cancella acts on it rather than on whatever took its place.
    const std::optional<std::string> shown =
        m_shownRow >= 0 && static_cast<std::size_t>(m_shownRow) < count()
            ? std::optional<std::string>(
                  m_session->list()->line(static_cast<std::size_t>(m_shownRow)))
            : std::nullopt;
    const int wasRow = m_shownRow;
    // A list removed or damaged meanwhile is not made afresh: the author loads one again.
    const QString path = m_session->path(); // the session forgets it when the read fails
    if (const auto read = m_session->reload(); !read) {
        listLost(path, read.error());
        return true;
    }
    const int found = findRecord(shown, wasRow);
    markSelected(found);
    m_shownRow = found;
    tell(told.isEmpty() ? QStringLiteral("La lista è stata modificata da un altro programma ed è "
                                         "stata ricaricata: controllare e ripetere l'operazione.")
                        : told,
         QStringLiteral("Attenzione:"), Prompts::Icon::Information);
    return true;
}

void Form1::listChanged() {
    refreshEntries();
    showCount();
    const QString folder =
        m_session->isOpen() ? QFileInfo(m_session->path()).absolutePath() : QString();
    if (m_watcher->directories() != QStringList(folder)) {
        if (!m_watcher->directories().isEmpty()) {
            m_watcher->removePaths(m_watcher->directories());
        }
        if (!folder.isEmpty()) {
            m_watcher->addPath(folder);
        }
    }
}

void Form1::listFileChanged() {
    // While a box is up or a removal runs, the list is read again once they end: the command
    // they belong to may still act on the list as it was shown.
    if (m_removing || QApplication::activeModalWidget() != nullptr) {
        listFileChangedLater();
        return;
    }
    m_changeHeard = false;
    // Our own writes leave the stamp the session knows.
    if (!m_session->changedOnDisk()) {
        return;
    }
    const int was = m_shownRow;
    const std::optional<std::string> shown =
        was >= 0 && static_cast<std::size_t>(was) < count()
            ? std::optional<std::string>(m_session->list()->line(static_cast<std::size_t>(was)))
            : std::nullopt;
    const QString path = m_session->path(); // the session forgets it when the read fails
    if (const auto read = m_session->reload(); !read) {
        listLost(path, read.error());
        return;
    }
    const int found = findRecord(shown, was);
    markSelected(found);
    m_shownRow = found;
    statusBar()->showMessage(QStringLiteral("La lista è stata modificata da un altro programma ed "
                                            "è stata ricaricata."),
                             10000);
}

void Form1::listFileChangedLater() {
    m_changeHeard = true;
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr || box == m_boxUp) {
        return; // a removal: its end hears it
    }
    if (m_boxUp) {
        m_boxUp->removeEventFilter(this);
    }
    m_boxUp = box;
    box->installEventFilter(this);                   // its Hide
    connect(box, &QObject::destroyed, this, [this] { // gone without being hidden
        QMetaObject::invokeMethod(this, &Form1::listFileChanged, Qt::QueuedConnection);
    });
}

namespace {

// Said where the open list is lost: the typing is not.
QString keptTypingNote(bool kept) {
    return kept ? QStringLiteral(" La domanda scritta nei campi non è stata salvata e vi resta: "
                                 "caricare o creare una lista per salvarla.")
                : QString();
}

} // namespace

void Form1::listLost(const QString& path, const lists::Error& error) {
    m_state.currentListPath.clear();
    m_shownRow = -1; // its record is gone; what the fields were filled with stays, so
                     // the typing still counts as unsaved
    reportFailure(QStringLiteral("Impossibile leggere la lista %1.").arg(path) +
                      keptTypingNote(fieldsChanged()),
                  error);
}

int Form1::findRecord(const std::optional<std::string>& line, int near) const {
    if (!line || !m_session->isOpen()) {
        return -1;
    }
    const auto& list = *m_session->list();
    const std::size_t from =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(near, 0)), count());
    // Nearest first: the record is usually where it was, or close by.
    for (std::size_t d = 0; from + d < count() || d <= from; ++d) {
        if (from + d < count() && list.line(from + d) == *line) {
            return static_cast<int>(from + d);
        }
        if (d > 0 && d <= from && list.line(from - d) == *line) {
            return static_cast<int>(from - d);
        }
    }
    return -1;
}

void Form1::refreshEntries() {
    m_selecting = true;
    const auto& list = m_session->list();
    m_model->refresh(list ? filterRecords(*list, filtro ? filtro->text() : QString(), filteredLevel)
                          : std::nullopt);
    m_selecting = false;
}

void Form1::buildFilter() {
    // Above the list, where a desktop program keeps its search: the entries holding what is
    // typed, and the level picked on the chart.
    auto* bar = new QToolBar(QStringLiteral("Filtro"), this);
    bar->setObjectName(QStringLiteral("filterBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);
    auto* caption = new QLabel(QStringLiteral("F&iltra l'elenco:"), bar);
    caption->setContentsMargins(6, 0, 6, 0);
    filtro = new QLineEdit(bar);
    filtro->setObjectName(QStringLiteral("filtro"));
    filtro->setPlaceholderText(
        QStringLiteral("testo di domande e risposte (maiuscole e accenti non contano)"));
    filtro->setClearButtonEnabled(true);
    filtro->setAccessibleName(QStringLiteral("Filtra l'elenco"));
    caption->setBuddy(filtro);
    filtro->installEventFilter(this);
    bar->addWidget(caption);
    bar->addWidget(filtro);
    addToolBar(Qt::TopToolBarArea, bar);
    QWidget::setTabOrder(filtro, domandevecchie);
    const auto apply = [this] {
        const int shown = m_shownRow;
        refreshEntries();
        markSelected(shown); // still selected when it passes the filter
        if (selectedEntry() < 0) {
            domandevecchie->scrollToTop(); // the old offset means nothing in other entries
        }
        Image1->setShownLevel(filteredLevel);
    };
    connect(filtro, &QLineEdit::textChanged, this, apply);
    connect(Image1, &LevelChart::levelClicked, this, [this, apply](int level) {
        filteredLevel = level == filteredLevel ? 0 : level; // a second click shows all again
        apply();
    });
}

bool Form1::fieldsChanged() const {
    const auto all = fields();
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (all[k]->text() != m_shown[k]) {
            return true;
        }
    }
    return false;
}

void Form1::rememberFields(int row) {
    const auto all = fields();
    for (std::size_t k = 0; k < all.size(); ++k) {
        m_shown[k] = all[k]->text();
    }
    m_shownRow = row;
}

bool Form1::keepTypedWork(bool intoNextList) {
    m_carryFields = false;
    if (!fieldsChanged()) {
        return true;
    }
    if (!m_session->isOpen()) {
        // The list the typing was for could not be read again (or none was open yet): there is
        // nowhere to save it, but the list about to be opened can take it.
        const QString unsaved = QStringLiteral("La domanda scritta nei campi non è stata "
                                               "salvata, e nessuna lista è aperta in cui salvarla");
        if (!intoNextList) {
            if (tell(unsaved + QStringLiteral(": andrà persa. Continuare comunque?"), QString(),
                     Prompts::Icon::Question, Prompts::Buttons::YesNo,
                     Prompts::Answer::No) == Prompts::Answer::Yes) {
                return true;
            }
            Text2->setFocus();
            return false;
        }
        switch (tell(unsaved + QStringLiteral(". Salvarla nella lista che si apre?"), QString(),
                     Prompts::Icon::Question, Prompts::Buttons::YesNoCancel)) {
        case Prompts::Answer::Yes:
            m_carryFields = true;
            return true;
        case Prompts::Answer::No:
            return true;
        default:
            Text2->setFocus();
            return false;
        }
    }
    switch (tell(QStringLiteral("La domanda è stata modificata e non è stata salvata: salvare?"),
                 QString(), Prompts::Icon::Question, Prompts::Buttons::YesNoCancel)) {
    case Prompts::Answer::Yes:
        return saveFields();
    case Prompts::Answer::No:
        return true;
    default:
        Text2->setFocus();
        return false;
    }
}

void Form1::newListCommand() {
    if (refuseDuringRemoval() || !keepTypedWork(true)) {
        return;
    }
    const auto carried = qScopeGuard([this] { m_carryFields = false; }); // for this list only
    stampas->setEnabled(true);
    // The save dialog asks before an existing file is replaced: emptying a list loses it.
    const QString path =
        m_services.prompts.saveFile(QStringLiteral("Crea lista domande:"), kListFilter, QString());
    if (path.isEmpty()) {
        return;
    }
    if (const auto made = m_session->create(path); !made) {
        reportFailure(QStringLiteral("Impossibile creare la lista %1.").arg(path), made.error());
        return;
    }
    m_state.currentListPath = path;
    reloadQuestionList();
    enableQuestionButtons();
}

void Form1::loadListCommand() {
    if (refuseDuringRemoval() || !keepTypedWork(true)) {
        return;
    }
    const auto carried = qScopeGuard([this] { m_carryFields = false; }); // for this list only
    stampas->setEnabled(true);
    const QString path = m_services.prompts.openOrNewFile(
        QStringLiteral("Carica lista domande:"),
        kListFilter + QStringLiteral(";;Foglio CSV (*.csv)"), QString());
    if (path.isEmpty()) {
        return;
    }
    // A spreadsheet is no list, but its questions can become one.
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        if (tell(QStringLiteral("Il file %1 è un foglio CSV, non una lista di domande. Importarne "
                                "le domande in una nuova lista?")
                     .arg(path),
                 QStringLiteral("Carica lista"), Prompts::Icon::Question, Prompts::Buttons::YesNo,
                 Prompts::Answer::Yes) == Prompts::Answer::Yes) {
            importCsv(path, true);
        }
        return;
    }
    openList(path);
}

// The path is stored once the read has succeeded. After a failure the former list stays open under
// its own path.
void Form1::openList(const QString& path) {
    stampas->setEnabled(true);
    if (!readList(path, true)) {
        return;
    }
    m_state.currentListPath = path;
    reloadQuestionList();
    enableQuestionButtons();
}

lists::ListWriteOptions Form1::writeOptions() const {
    return m_session->writeOptions();
}

bool Form1::readList(const QString& path, bool createMissing) {
    const bool wasOpen = m_session->isOpen();
    if (const auto read = m_session->open(path, createMissing); !read) {
        const bool lost = wasOpen && !m_session->isOpen();
        if (lost) { // the list open before did not read back either
            m_state.currentListPath.clear();
            m_shownRow = -1;
        }
        reportFailure(QStringLiteral("Impossibile leggere la lista %1.").arg(path) +
                          keptTypingNote(lost && fieldsChanged()),
                      read.error());
        return false;
    }
    return true;
}

void Form1::reloadQuestionList() {
    // Another list, or the same one read afresh: what the fields held belongs to none of it.
    refreshEntries();
    m_selecting = true;
    domandevecchie->scrollToTop();
    m_selecting = false;
    showCount();
    m_state.nuova = QStringLiteral("no");
    if (!m_carryFields) {
        fillFields(-1);
        return;
    }
    // The author chose to save the typing into this list: a new question of it. A rule it
    // breaks is told, and the typing stays in the fields.
    m_carryFields = false;
    m_shownRow = -1;
    saveFields();
}

int Form1::selectedEntry() const {
    const QModelIndexList rows = domandevecchie->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : m_model->recordAt(rows.front().row());
}

void Form1::markSelected(int n) {
    m_selecting = true;
    const int row = m_model->rowOf(n);
    if (row < 0) {
        domandevecchie->selectionModel()->clear();
    } else {
        const QModelIndex index = m_model->index(row);
        domandevecchie->selectionModel()->setCurrentIndex(index,
                                                          QItemSelectionModel::ClearAndSelect);
        domandevecchie->scrollTo(index);
    }
    m_selecting = false;
}

void Form1::selectEntry(int n) {
    markSelected(n);
    questionSelected();
}

void Form1::questionSelected() {
    int row = selectedEntry();
    if (row != m_shownRow || fieldsChanged()) {
        const int edited = m_state.nuova == QStringLiteral("no") ? m_shownRow : -1;
        const int stepsBefore = m_session->history().index();
        if (!keepTypedWork()) {
            markSelected(m_shownRow); // Annulla: the selection goes back to what is typed
            return;
        }
        // An edit saved on the way moved its question to the end: the entry chosen moved too.
        if (m_session->history().index() != stepsBefore && edited >= 0 && row >= 0) {
            row = row == edited ? static_cast<int>(count()) - 1 : row - (row > edited ? 1 : 0);
        }
        markSelected(row);
    }
    m_state.nuova = QStringLiteral("no");
    if (listChangedBehindOurBack()) {
        fillFields(-1);
        return;
    }
    fillFields(selectedEntry());
}

void Form1::fillFields(int n) {
    const auto all = fields();
    if (n < 0 || static_cast<std::size_t>(n) >= count()) {
        for (QLineEdit* field : all) {
            // Not clear(), which a field can undo: Ctrl+Z would bring back into it what was
            // just saved or dropped, rather than reach the list's history.
            field->setText(QString());
        }
        rememberFields(-1);
        return;
    }
    const lists::QuestionRecord record = m_session->list()->record(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < all.size(); ++k) {
        const lists::Item& item = record.items[k];
        // Two apostrophes are the double quote the author typed: shown and measured as one.
        QString text = QString::fromStdString(lists::restoreDoubleQuotes(item.text));
        if (k >= lists::CorrectAnswer && item.kind == lists::ItemKind::Number) {
            if (const auto value = record.number(static_cast<lists::Field>(k))) {
                text = QString::number(*value);
            }
        }
        all[k]->setText(text);
    }
    rememberFields(n);
}

void Form1::printCommand() {
    // The dialog is told the count on show: it must be the count of the list it will print.
    if (refuseDuringRemoval() || !requireList() || listChangedBehindOurBack()) {
        return;
    }
    if (m_services.print && m_session->isOpen()) {
        m_services.print(*this, m_state.currentListPath, Text1->text().toInt(), *m_session->list());
    }
}

void Form1::exitProgram() {
    if (!m_removing && !keepTypedWork()) {
        return;
    }
    m_ending = true;
    m_state.annulla = QStringLiteral("si");
    m_stopRemoval = true;
    m_services.quit();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_boxUp && event->type() == QEvent::Hide) {
        m_boxUp->removeEventFilter(this);
        m_boxUp->disconnect(this);
        m_boxUp = nullptr;
        // After the command that showed it has gone on: it may read the list again itself.
        QMetaObject::invokeMethod(this, &Form1::listFileChanged, Qt::QueuedConnection);
    }
    if (watched == domandevecchie->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_rowBeforePress = selectedEntry();
    }
    if (watched == Command6 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Command6->click(); // the key that stops a long wait, where the keyboard is meanwhile
        return true;
    }
    if (watched == filtro && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !filtro->text().isEmpty()) {
        filtro->clear(); // as a search field does
        return true;
    }
    if (watched == domandevecchie && event->type() == QEvent::KeyPress && selectedEntry() < 0 &&
        m_model->rowCount() > 0) {
        // With nothing selected yet, the first step down lands on the first entry, not past it.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            domandevecchie->selectionModel()->setCurrentIndex(m_model->index(0),
                                                              QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit*>(watched) &&
        QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()) ==
            deleteAction->shortcut()) {
        // In a text field Ctrl+Del deletes a word: "Cancella domanda" is for the list box.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // A field claims Ctrl+Z even with no typing of its own to undo, and the cursor is in
        // Domanda after every Salva: then the list's history has it. Ctrl+U and Ctrl+E, which
        // a field takes to erase itself and to go to its end, are "Unisci liste" and "Esporta".
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto all = fields();
        const auto at = std::find(all.begin(), all.end(), watched);
        if (at != all.end() && ((key->matches(QKeySequence::Undo) && !(*at)->isUndoAvailable()) ||
                                (key->matches(QKeySequence::Redo) && !(*at)->isRedoAvailable()) ||
                                QKeySequence(key->keyCombination()) == unisci->shortcut() ||
                                QKeySequence(key->keyCombination()) == esporta->shortcut())) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && (watched == Text7 || watched == Text8)) {
        // Up and Down step the numbers, as their + and - buttons do.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const bool level = watched == Text8;
            stepField(static_cast<QLineEdit*>(watched), key == Qt::Key_Up ? +1 : -1, 1,
                      level ? 15 : 4);
            return true;
        }
    }
    if (watched == Text2 && event->type() == QEvent::MouseButtonRelease &&
        m_state.nuova == QStringLiteral("si") && Text2->text() == m_shown[0] &&
        !Text2->hasSelectedText()) {
        Text2->selectAll(); // a click on Nuova's prompt still lets typing replace it
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event) {
    if (!m_removing && !m_ending && !keepTypedWork()) {
        event->ignore();
        return;
    }
    m_ending = true;
    m_state.annulla = QStringLiteral("si");
    m_stopRemoval = true;
    QMainWindow::closeEvent(event);
}

} // namespace editor
