#include "editor/authoring/form1.h"

#include "editor/authoring/entry_rules.h"
#include "editor/authoring/level_chart.h"
#include "editor/authoring/question_list_model.h"
#include "lists/shipped_list.h"
#include "platform/fonts.h"
#include "platform/palette.h"
#include "platform/program_folder.h"
#include "platform/program_start.h"
#include "platform/prompts.h"
#include "platform/svg_picture.h"
#include "platform/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <limits>

namespace editor {

namespace {

constexpr int kClientWidth = 10740;
constexpr int kClientHeight = 7380;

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
    buildControls();
    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Form1::~Form1() = default;

QLabel* Form1::makeLabel(const QString& name, const QString& text, const QColor& colour, int left,
                         int top, int width, int height, QWidget* parent) {
    auto* label = new QLabel(text, parent ? parent : centralWidget());
    label->setObjectName(name);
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
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Domanda:"), kYellow, 240, 5100,
                       1320, 270);
    constexpr int answerTops[4] = {5535, 5970, 6435, 6885};
    for (std::size_t k = 0; k < 4; ++k) {
        Label2[k] = makeLabel(QStringLiteral("Label2(%1)").arg(k),
                              QStringLiteral("Possibilità %1:").arg(k + 1), kYellow, 240,
                              answerTops[k], 1320, 270);
    }
    Label2[4] = makeLabel(QStringLiteral("Label2(4)"), QStringLiteral("Risposta corretta:"), kGreen,
                          7710, 5550, 1905, 225);
    Label2[5] = makeLabel(QStringLiteral("Label2(5)"), QStringLiteral("Difficoltà domanda:"),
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
    m_model = new QuestionListModel(m_list, this);
    domandevecchie->setModel(m_model);
    connect(domandevecchie->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_selecting) {
            questionSelected();
        }
    });
    // A click on the entry already selected reads its record again too, undoing what was typed.
    domandevecchie->viewport()->installEventFilter(this);
    connect(domandevecchie, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() == m_rowBeforePress) {
            questionSelected();
        }
    });

    // The caption wraps onto the button's two lines, as the desktop it was made for wraps it.
    Command2 = makeButton(QStringLiteral("Command2"), QStringLiteral("Cancella\nCampi"),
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
    for (QPushButton* stepper : {Command7, Command8, Command9, Command10}) {
        stepper->setFocusPolicy(Qt::NoFocus); // the field itself takes the keyboard
    }

    Command5 = makeButton(QStringLiteral("Command5"), QStringLiteral("Nuova"),
                          QStringLiteral("Crea nuova domanda"), 7680, 6420, 1410, 375);
    Command3 = makeButton(QStringLiteral("Command3"), QStringLiteral("Cancella"),
                          QStringLiteral("Cancella la domanda"), 9140, 6420, 1410, 375);
    Command4 = makeButton(QStringLiteral("Command4"), QStringLiteral("Salva"),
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
    Picture1->hide();

    // Tab order along the window: the list, the question, its answers, the numbers, the buttons.
    QWidget::setTabOrder(domandevecchie, Text2);
    QWidget::setTabOrder(Text2, Text3);
    QWidget::setTabOrder(Text3, Text4);
    QWidget::setTabOrder(Text4, Text5);
    QWidget::setTabOrder(Text5, Text6);
    QWidget::setTabOrder(Text6, Text7);
    QWidget::setTabOrder(Text7, Text8);
    QWidget::setTabOrder(Text8, Command5);
    QWidget::setTabOrder(Command5, Command3);
    QWidget::setTabOrder(Command3, Command4);
    QWidget::setTabOrder(Command4, Command2);

    setNumericOnly(Text7);
    setNumericOnly(Text8);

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
    stampas = entry(fileMenu, QStringLiteral("stampas"), QStringLiteral("Stampa lista"),
                    QKeySequence::Print, &Form1::printCommand);
    stampas->setEnabled(false);
    esci = entry(fileMenu, QStringLiteral("esci"), QStringLiteral("Esci"), QKeySequence::Quit,
                 &Form1::exitProgram);

    toolsMenu = menuBar()->addMenu(QStringLiteral("&Strumenti"));
    toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    unisci = entry(toolsMenu, QStringLiteral("unisci"), QStringLiteral("Unisci liste"),
                   QKeySequence::UnknownKey, &Form1::mergeCommand);
    dopp = entry(toolsMenu, QStringLiteral("dopp"), QStringLiteral("Elimina doppioni"),
                 QKeySequence::UnknownKey, &Form1::removeDuplicatesCommand);
    ttt = entry(toolsMenu, QStringLiteral("ttt"), QStringLiteral("Trova"), QKeySequence::Find,
                &Form1::findCommand);
}

std::array<QLineEdit*, 7> Form1::fields() const {
    return {Text2, Text3, Text4, Text5, Text6, Text7, Text8};
}

void Form1::enableQuestionButtons() {
    for (QPushButton* button : {Command5, Command3, Command4, Command1}) {
        button->setEnabled(true);
    }
}

void Form1::showCount() {
    if (!m_list) { // a list dropped since: the window shows none, as at start-up
        Text1->clear();
        Image1->setCounts(std::nullopt);
        return;
    }
    Text1->setText(QString::number(count()));
    LevelChart::Counts levels{};
    for (int level = 1; level <= 15; ++level) {
        levels[static_cast<std::size_t>(level - 1)] = m_list->levelCounts()[level];
    }
    Image1->setCounts(levels);
}

void Form1::reportFailure(const QString& what, const lists::Error& error) {
    if (error.kind == lists::ErrorKind::NotDurable) {
        // The write landed: saying it failed would have the author write it twice.
        m_services.prompts.message(
            QStringLiteral("La lista %1 è stata scritta, ma il disco potrebbe non averla "
                           "conservata: controllare il disco.\n(%2)")
                .arg(QFile::decodeName(error.path.c_str()), QString::fromStdString(error.message)),
            QStringLiteral("Attenzione:"), Prompts::Icon::Warning, Prompts::Buttons::Ok);
        return;
    }
    // The library's sentence says what and where; the kinds an author can act on are told in
    // the author's own words first.
    QString why;
    switch (error.kind) {
    case lists::ErrorKind::Locked:
        why = QStringLiteral("Un altro programma sta scrivendo la lista: riprovare tra poco.");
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
    default:
        break;
    }
    const QString detail = QString::fromStdString(error.message);
    m_services.prompts.message(
        what + QStringLiteral("\n\n") +
            (why.isEmpty() ? detail : why + QStringLiteral("\n(") + detail + QLatin1Char(')')),
        QStringLiteral("Errore"), Prompts::Icon::Critical, Prompts::Buttons::Ok);
}

void Form1::reportWriteFailure(const QString& what, const lists::Error& error) {
    if (error.kind == lists::ErrorKind::ChangedOnDisk) {
        listChangedBehindOurBack();
        return;
    }
    reportFailure(what, error);
}

bool Form1::requireList() {
    if (!m_state.currentListPath.isEmpty()) {
        return true;
    }
    m_services.prompts.message(QStringLiteral("Nessuna lista di domande aperta: crea una nuova "
                                              "lista o caricane una dal menu File."),
                               QStringLiteral("Attenzione:"), Prompts::Icon::Information,
                               Prompts::Buttons::Ok);
    return false;
}

bool Form1::refuseDuringRemoval() {
    if (!m_removing) {
        return false;
    }
    m_services.prompts.message(QStringLiteral("Attendere la fine dell'eliminazione dei doppioni, "
                                              "oppure annullarla."),
                               QStringLiteral("Attenzione:"), Prompts::Icon::Information,
                               Prompts::Buttons::Ok);
    return true;
}

bool Form1::listChangedBehindOurBack() {
    if (!m_list || !m_list->changedOnDisk()) {
        return false;
    }
    // A list removed or damaged meanwhile is not made afresh: the author loads one again.
    if (!readList(m_state.currentListPath, false)) {
        m_list.reset();
        m_state.currentListPath.clear();
        reloadQuestionList();
        return true;
    }
    reloadQuestionList();
    m_services.prompts.message(QStringLiteral("La lista è stata modificata da un altro programma "
                                              "ed è stata ricaricata: controllare e ripetere "
                                              "l'operazione."),
                               QStringLiteral("Attenzione:"), Prompts::Icon::Information,
                               Prompts::Buttons::Ok);
    return true;
}

void Form1::newListCommand() {
    if (refuseDuringRemoval()) {
        return;
    }
    stampas->setEnabled(true);
    // The save dialog asks before an existing file is replaced: emptying a list loses it.
    const QString path =
        m_services.prompts.saveFile(QStringLiteral("Crea lista domande:"), kListFilter, QString());
    if (path.isEmpty()) {
        return;
    }
    auto made = lists::QuestionList::create(path.toStdString(), m_services.listKey, writeOptions());
    if (!made) {
        reportFailure(QStringLiteral("Impossibile creare la lista %1.").arg(path), made.error());
        return;
    }
    m_list = std::move(made).value();
    m_state.currentListPath = path;
    reloadQuestionList();
    enableQuestionButtons();
}

void Form1::loadListCommand() {
    if (refuseDuringRemoval()) {
        return;
    }
    stampas->setEnabled(true);
    const QString path = m_services.prompts.openOrNewFile(QStringLiteral("Carica lista domande:"),
                                                          kListFilter, QString());
    if (path.isEmpty()) {
        return;
    }
    openList(path);
}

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
    lists::ListWriteOptions options;
    options.lock.wait = m_services.lockWait;
    return options;
}

bool Form1::readList(const QString& path, bool createMissing) {
    const std::filesystem::path file = path.toStdString();
    std::error_code error;
    // The default list under the key it was shipped with, as the game reads it; its saves keep it.
    auto read = !createMissing || std::filesystem::exists(file, error)
                    ? lists::QuestionList::load(file, lists::keyForList(file, m_services.listKey))
                    : lists::QuestionList::create(file, m_services.listKey, writeOptions());
    if (!read) {
        reportFailure(QStringLiteral("Impossibile leggere la lista %1.").arg(path), read.error());
        return false;
    }
    m_list = std::move(read).value();
    return true;
}

void Form1::reloadQuestionList() {
    m_selecting = true;
    m_model->refresh();
    domandevecchie->scrollToTop();
    m_selecting = false;
    showCount();
}

int Form1::selectedEntry() const {
    const QModelIndexList rows = domandevecchie->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void Form1::selectEntry(int n) {
    m_selecting = true;
    if (n < 0) {
        domandevecchie->selectionModel()->clear();
    } else {
        const QModelIndex index = m_model->index(n);
        domandevecchie->selectionModel()->setCurrentIndex(index,
                                                          QItemSelectionModel::ClearAndSelect);
        domandevecchie->scrollTo(index);
    }
    m_selecting = false;
    questionSelected();
}

void Form1::questionSelected() {
    m_state.nuova = QStringLiteral("no");
    if (listChangedBehindOurBack()) {
        clearFieldsCommand();
        return;
    }
    fillFields(selectedEntry());
}

void Form1::fillFields(int n) {
    if (n < 0 || static_cast<std::size_t>(n) >= count()) {
        clearFieldsCommand();
        return;
    }
    const lists::QuestionRecord record = m_list->record(static_cast<std::size_t>(n));
    const auto all = fields();
    for (std::size_t k = 0; k < all.size(); ++k) {
        const lists::Item& item = record.items[k];
        QString text = QString::fromStdString(item.text);
        if (k >= lists::CorrectAnswer && item.kind == lists::ItemKind::Number) {
            if (const auto value = record.number(static_cast<lists::Field>(k))) {
                text = QString::number(*value);
            }
        }
        all[k]->setText(text);
    }
}

void Form1::printCommand() {
    // The dialog is told the count on show: it must be the count of the list it will print.
    if (refuseDuringRemoval() || !requireList() || listChangedBehindOurBack()) {
        return;
    }
    if (m_services.print && m_list) {
        m_services.print(*this, m_state.currentListPath, Text1->text().toInt(), *m_list);
    }
}

void Form1::exitProgram() {
    m_ending = true;
    m_state.annulla = QStringLiteral("si");
    m_services.quit();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == domandevecchie->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_rowBeforePress = selectedEntry();
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event) {
    m_ending = true;
    m_state.annulla = QStringLiteral("si");
    QMainWindow::closeEvent(event);
}

} // namespace editor
