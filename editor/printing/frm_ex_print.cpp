/*
 * Runs the dialog that chooses how much of a question list to print, foretells the number of pages
 * and the questions too long for a line, and hands the sheet to a preview or a print job. Changes
 * to the count, levels, versions or answer key pass through describeSheet, which takes a snapshot
 * of the controls from quizSheet and, when no stored result fits it, has a zero-interval timer
 * scan for cut questions in short slices. printSheet makes its checks and then startJob creates
 * the job, whose signals drive the progress bar and end in jobFinished. A non-null m_job means
 * that printing is under way, and the entry points test it before acting. The random seed is drawn
 * once per dialog, so scan, preview and printout shuffle alike.
 */
#include "editor/printing/frm_ex_print.h"

#include "editor/printing/easy_print.h"
#include "editor/printing/quiz_sheet.h"
#include "editor/printing/sheet_job.h"
#include "editor/printing/sheet_preview.h"
#include "lists/question_list.h"
#include "platform/media/svg_picture.h"
#include "platform/system/program_folder.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace editor {

namespace {

// More sheets than any class test takes: such a printout is asked about before it starts.
constexpr long long kAskAbovePages = 1000;

// The number at the start of a text, as the dialog reads its count: leading blanks skipped,
// 0 for empty or non-numeric text; too many digits read as the largest number.
long long leadingNumber(const QString& text) {
    // Reading stops at the first character that is not a digit: "  12 a" gives 12, and "-3" gives
    // 0 because the sign is not accepted.
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'))) {
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
         ++i) {
        const int digit = text.at(i).unicode() - '0';
        // Tested before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a next digit 7 gives exactly LLONG_MAX and is taken, while 8 lowers the
        // limit to 922337203685477579 and returns LLONG_MAX early.
        if (value > (LLONG_MAX - digit) / 10) {
            return LLONG_MAX;
        }
        value = value * 10 + digit;
    }
    return value;
}

// A control under its own name, where the dialog's layout puts it.
void place(QWidget* control, const char* name, QRect where) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(where);
}

} // namespace

// Gives null when no printer is installed at all. The dialog's constructor reads a null from its
// printer source as "no printer" and sets up a PDF printer instead.
std::unique_ptr<QPrinter> systemPrinter() {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // Printers found on the network are often installed without a default among them; a
        // Qt printer then takes the first there is, and so does the sheet.
        const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
        if (installed.isEmpty()) {
            return nullptr;
        }
        info = installed.front();
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

// The run of blanks is the gap over which buildControls lays Text3, so the caption's spacing and
// that field's position have to change together.
QString frmExPrint::firstQuestionsCaption(long long pages) {
    return QStringLiteral("Le prime              domande (%1 pagine)").arg(pages);
}

QString frmExPrint::allQuestionsCaption(int questionCount, long long pages) {
    return QStringLiteral("Tutte le %1 domande (%2 pagine)").arg(questionCount).arg(pages);
}

// Counts with the measured line step once there is one; without a positive step it falls back to
// printPages, which needs no measurement.
long long frmExPrint::pagesFor(long long questions) const {
    return m_lineStep > 0 ? sheetPages(questions, m_lineStep) : printPages(questions);
}

QString frmExPrint::tooManyText(int questionCount) {
    return QStringLiteral("Il numero massimo di domande disponibili per questa lista di domande "
                          "è %1.")
        .arg(questionCount);
}

QString frmExPrint::noPrinterText() {
    return QStringLiteral("Su questo computer non è installata nessuna stampante.\n"
                          "Salvare il foglio come documento PDF?");
}

// The timers and controls come first because the later steps write to them; the printer and
// m_sheetPrinter must then exist before the closing describeSheet, which returns without doing
// anything while m_sheetPrinter is null. The list is held by the caller's object and its count is
// capped at INT_MAX.
frmExPrint::frmExPrint(Prompts& prompts, const QString& listPath, const lists::QuestionList& list,
                       const PrinterSource& printerSource, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_list(list),
      m_questionCount(static_cast<int>(std::min<std::size_t>(list.count(), INT_MAX))),
      m_printCount(m_questionCount), m_seed(QRandomGenerator::global()->generate64()) {
    rescanPause = new QTimer(this);
    rescanPause->setSingleShot(true);
    // Starting a running timer sets it back to its full interval, so quick changes one after
    // another lead to a single scan, 300 ms after the last of them.
    rescanPause->setInterval(300);
    // Passes true for scanNow: with false, describeSheet would just start the pause again and the
    // scan would never begin.
    connect(rescanPause, &QTimer::timeout, this, [this] { describeSheet(true); });
    cutScan = new QTimer(this);
    // A zero interval fires whenever the event loop has dealt with its waiting events, so the scan
    // goes on in the background between clicks and keys.
    cutScan->setInterval(0);
    connect(cutScan, &QTimer::timeout, this, &frmExPrint::scanSomeCuts);
    buildControls(listPath);

    m_printer = printerSource ? printerSource() : nullptr;
    // Remembered apart from the pointer, because m_printer is filled in either way from here on;
    // printSheet uses the flag to decide whether to ask for a file name.
    m_hasPrinter = m_printer != nullptr;
    if (!m_hasPrinter) {
        // Kept for the preview and for saving the sheet as PDF.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    }
    // Kept for as long as the dialog, to count pages and to measure questions in the cut scans.
    m_sheetPrinter = std::make_unique<EasyPrint>(*m_printer, m_prompts);
    try {
        // 9 is A4 and 1 is portrait. Both calls share one try, so a printer that refuses the paper
        // keeps its own orientation too.
        m_sheetPrinter->setPaperSize(9);
        m_sheetPrinter->setOrientation(1);
    } catch (const PrinterError&) {
        // A printer without A4 portrait prints the sheet on the paper it has.
    }
    // The pages as they will print, with the font this machine has for the sheet.
    {
        // A separate object in its own block, so that the font set for measuring does not stay
        // behind in m_sheetPrinter.
        EasyPrint measure(*m_printer, m_prompts);
        measure.setFontName(QStringLiteral("Tahoma"));
        measure.setFontSize(8);
        m_lineStep = measure.TextWidth(QStringLiteral("Abc"));
    }
    // buildControls wrote this caption before the line step was known; now the page count can use
    // the measured step.
    Option2->setText(allQuestionsCaption(m_questionCount, pagesFor(m_questionCount)));
    // Without a printer the sheet goes to a PDF file, so the box stays disabled at 1, the bottom
    // of its range.
    Copie->setEnabled(m_hasPrinter);
    describeSheet();
}

frmExPrint::~frmExPrint() = default;

// The signals are connected after the controls have their starting values, so checking Option2 or
// filling in the fields here does not run the handlers.
void frmExPrint::buildControls(const QString& listPath) {
    setObjectName(QStringLiteral("frmExPrint"));
    setWindowTitle(windowCaption());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(twips::px(5865), twips::px(4785));
    QFont textFont(QStringLiteral("Arial"));
    textFont.setPointSizeF(8.25);
    setFont(textFont);
    QFont buttonFont(QStringLiteral("MS Sans Serif"));
    buttonFont.setPointSizeF(8.25);

    Label1 = new QLabel(QStringLiteral("Lista da Stampare:"), this);
    place(Label1, "Label1", twips::rect(240, 405, 1410, 210));
    Text1 = new QLineEdit(listPath, this);
    place(Text1, "Text1", twips::rect(1695, 360, 3945, 315));
    Text1->setReadOnly(true);
    Text1->setToolTip(listPath);
    Label1->setBuddy(Text1);
    Label3 = new QLabel(QStringLiteral("Intestazione foglio:"), this);
    place(Label3, "Label3", twips::rect(255, 810, 1410, 210));
    Text2 = new QLineEdit(defaultTitle(), this);
    place(Text2, "Text2", twips::rect(1695, 765, 3945, 315));
    Label3->setBuddy(Text2);

    Frame2 = new QGroupBox(QStringLiteral("Stampa..."), this);
    place(Frame2, "Frame2", twips::rect(210, 1320, 4050, 1035));
    Option1 = new QRadioButton(firstQuestionsCaption(2), Frame2);
    place(Option1, "Option1", twips::rect(135, 255, 3390, 255));
    Option2 =
        new QRadioButton(allQuestionsCaption(m_questionCount, printPages(m_questionCount)), Frame2);
    place(Option2, "Option2", twips::rect(135, 570, 3660, 225));
    Option2->setChecked(true);
    // The count sits in the gap the first choice's caption leaves for it.
    Text3 = new QLineEdit(QStringLiteral("15"), Frame2);
    place(Text3, "Text3", twips::rect(1095, 225, 435, 315));
    Text3->setEnabled(false);
    Text3->setAccessibleName(QStringLiteral("Numero di domande da stampare"));
    // The field lies within the rectangle of Option1, its sibling in the same frame; on top, it is
    // drawn over the caption and receives the clicks.
    Text3->raise();

    cmdAnteprima = new QPushButton(QStringLiteral("Anteprima..."), this);
    place(cmdAnteprima, "cmdAnteprima", twips::rect(4485, 1095, 1125, 375));
    cmdStampa = new QPushButton(QStringLiteral("Stampa"), this);
    place(cmdStampa, "cmdStampa", twips::rect(4485, 1500, 1125, 405));
    Command1 = new QPushButton(QStringLiteral("Annulla"), this);
    place(Command1, "Command1", twips::rect(4485, 1935, 1125, 405));
    for (QPushButton* button : {cmdAnteprima, cmdStampa, Command1}) {
        button->setFont(buttonFont);
        // Buttons in a QDialog are auto-default unless told otherwise, and the focused one would
        // then take over the Enter key. Switched off, Enter stays with cmdStampa.
        button->setAutoDefault(false);
    }
    cmdStampa->setDefault(true);

    // It only holds the picture that is printed.
    imglogo = new SvgPicture(this);
    place(imglogo, "imglogo", twips::rect(1020, 4200, 1500, 1500));
    imglogo->hide();
    imglogo->setFile(QDir(programFolder()).filePath(QStringLiteral("pictures/stampa_logo.svg")));

    // Each call puts its second control straight after its first, so the pairs form a chain and
    // must stay in this order. buildOptions carries it on from Text1.
    setTabOrder(cmdStampa, Command1);
    setTabOrder(Command1, cmdAnteprima);
    setTabOrder(cmdAnteprima, Text2);
    setTabOrder(Text2, Option1);
    setTabOrder(Option1, Text3);
    setTabOrder(Text3, Option2);
    setTabOrder(Option2, Text1);
    buildOptions();
    cmdStampa->setFocus();

    connect(cmdStampa, &QPushButton::clicked, this, &frmExPrint::printSheet);
    connect(Command1, &QPushButton::clicked, this, &frmExPrint::reject);
    connect(cmdAnteprima, &QPushButton::clicked, this, &frmExPrint::showPreview);
    // Switching between the two choices emits toggled from both buttons, once with false and once
    // with true. Handling only true runs one handler per change.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            // Must come before the focus is set, as it enables Text3 and a disabled field cannot
            // take the focus.
            option1Chosen();
            // Ready for the count to be typed over.
            Text3->setFocus();
            Text3->selectAll();
        }
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            option2Chosen();
        }
    });
    // textChanged also fires for text set by the program, and text3Changed relies on that when it
    // corrects the count.
    connect(Text3, &QLineEdit::textChanged, this, &frmExPrint::text3Changed);
}

// Called from buildControls once the controls above exist, since the tab order here starts from
// Text1.
void frmExPrint::buildOptions() {
    Label4 = new QLabel(this);
    place(Label4, "Label4", twips::rect(240, 2430, 5400, 450));
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Frame3 = new QGroupBox(QStringLiteral("Per l'insegnante"), this);
    place(Frame3, "Frame3", twips::rect(210, 2910, 5430, 1380));
    Check1 = new QCheckBox(QStringLiteral("Stampa anche le soluzioni"), Frame3);
    place(Check1, "Check1", twips::rect(135, 270, 2655, 255));
    Check2 = new QCheckBox(QStringLiteral("Numeri di pagina (pag. 2 di 22)"), Frame3);
    place(Check2, "Check2", twips::rect(135, 600, 2655, 255));
    Check3 = new QCheckBox(QStringLiteral("Riga Nome / Classe / Data"), Frame3);
    place(Check3, "Check3", twips::rect(135, 930, 2655, 255));
    const auto label = [&](const QString& text, const char* name, int top, QWidget* buddy) {
        auto* caption = new QLabel(text, Frame3);
        place(caption, name, twips::rect(2880, top, 1050, 210));
        caption->setBuddy(buddy);
    };
    Text4 = new QLineEdit(Frame3);
    place(Text4, "Text4", twips::rect(3990, 225, 1290, 315));
    Text4->setPlaceholderText(QStringLiteral("tutti"));
    Text4->setToolTip(QStringLiteral("Per esempio: 1-5, 8"));
    label(QStringLiteral("Solo i livelli:"), "Label5", 270, Text4);
    Versioni = new QSpinBox(Frame3);
    place(Versioni, "Versioni", twips::rect(3990, 555, 690, 315));
    // The upper end matches the letters describeSheet gives the versions, 'A' plus the index:
    // version 26 has index 25 and is Z. Setting the range also lifts the box's initial 0 to 1.
    Versioni->setRange(1, 26);
    Versioni->setToolTip(QStringLiteral("Più versioni: domande e risposte mescolate, "
                                        "versione A, B, ..."));
    label(QStringLiteral("Versioni:"), "Label6", 600, Versioni);
    Copie = new QSpinBox(Frame3);
    place(Copie, "Copie", twips::rect(3990, 885, 690, 315));
    Copie->setRange(1, 99);
    label(QStringLiteral("Copie:"), "Label7", 930, Copie);

    avanzamento = new QProgressBar(this);
    place(avanzamento, "avanzamento", twips::rect(210, 4380, 5430, 285));
    // %v and %m are filled in by QProgressBar itself with its value and maximum.
    avanzamento->setFormat(QStringLiteral("Stampa: pagina %v di %m"));
    avanzamento->hide();

    setTabOrder(Text1, Check1);
    setTabOrder(Check1, Check2);
    setTabOrder(Check2, Check3);
    setTabOrder(Check3, Text4);
    setTabOrder(Text4, Versioni);
    setTabOrder(Versioni, Copie);
    // These lambdas drop the arguments of the signals. Connected directly, the true of a ticked
    // box would arrive as scanNow and skip the pause.
    connect(Text4, &QLineEdit::textChanged, this, [this] { describeSheet(); });
    connect(Check1, &QCheckBox::toggled, this, [this] { describeSheet(); });
    connect(Versioni, &QSpinBox::valueChanged, this, [this] { describeSheet(); });
}

void frmExPrint::done(int result) {
    if (m_job) {
        // Closed while printing: the printout is dropped, nothing is sent.
        m_job->cancel();
    }
    // The timer is stopped before its data goes: scanSomeCuts dereferences m_pendingCuts without a
    // test, so it must not run once that is empty.
    cutScan->stop();
    m_pendingCuts.reset();
    QDialog::done(result);
}

// Reached from "Annulla" and from Escape. During a printout it cancels the job and leaves the
// dialog open; with no job it closes the dialog.
void frmExPrint::reject() {
    if (m_job) {
        m_job->cancel();
        return;
    }
    QDialog::reject();
}

// The base handler calls reject() and ignores the event if the dialog is still visible afterwards,
// so the window closes at once only if cancel() has already led to m_job being cleared.
void frmExPrint::closeEvent(QCloseEvent* event) {
    if (m_job) {
        m_job->cancel();
    }
    QDialog::closeEvent(event);
}

// Text3 keeps its text while disabled, so coming back to this choice takes up the number last
// typed, or the initial 15.
void frmExPrint::option1Chosen() {
    Text3->setEnabled(true);
    m_printCount = leadingNumber(Text3->text());
    describeSheet();
}

void frmExPrint::option2Chosen() {
    Text3->setEnabled(false);
    m_printCount = m_questionCount;
    describeSheet();
}

// Text3 is enabled only while Option1 is chosen, so the count can be stored here without asking
// which option is on. Empty text counts as 0 and passes the limit.
void frmExPrint::text3Changed() {
    const long long wanted = leadingNumber(Text3->text());
    if (m_questionCount >= wanted) {
        Option1->setText(firstQuestionsCaption(pagesFor(wanted)));
    } else {
        m_prompts.message(tooManyText(m_questionCount), tooManyTitle(), Prompts::Icon::Critical,
                          Prompts::Buttons::Ok);
        Option1->setText(firstQuestionsCaption(pagesFor(m_questionCount)));
        // Emits textChanged and so runs this method again, nested. With 40 questions and 50 typed,
        // the inner call reads 40, shows no message and sets the caption; the outer one then goes
        // on and reads the corrected 40 as well.
        Text3->setText(QString::number(m_questionCount));
    }
    m_printCount = leadingNumber(Text3->text());
    describeSheet();
}

// Takes a snapshot of the controls, shared by the description, the preview and the job so that
// they work from the same settings. It points to the list and to the logo rather than copying
// them, so both must outlive the sheet.
QuizSheet frmExPrint::quizSheet() const {
    QuizSheet sheet{&m_list,      Text2->text(), sheetDate(QDate::currentDate(), QLocale()),
                    m_printCount, imglogo,       {}};
    sheet.options.answerKey = Check1->isChecked();
    sheet.options.pageNumbers = Check2->isChecked();
    sheet.options.nameLine = Check3->isChecked();
    // Text that cannot be read as levels becomes an empty set here. describeSheet and printSheet
    // therefore test the text themselves and stop with a message.
    sheet.options.levels = levelsFromText(Text4->text()).value_or(std::bitset<16>());
    sheet.options.versions = Versioni->value();
    sheet.options.seed = m_seed;
    return sheet;
}

// The key that tells whether two sheets need the same scan. With one version the count is left out
// as -1, so 15 and 20 questions share a key; with three versions they do not, because the shuffle
// covers just the questions printed.
frmExPrint::CutsOf frmExPrint::cutsOf(const QuizSheet& sheet) {
    const int versions = std::max(1, sheet.options.versions);
    return {sheet.options.levels, versions > 1 ? sheet.printCount : -1, versions};
}

bool frmExPrint::cutsScannedFor(const QuizSheet& sheet) const {
    if (sheet.options.versions > 1) {
        return m_shuffledCutsOf == cutsOf(sheet);
    }
    // The count is not compared: this result covers the whole list, and describeSheet trims it to
    // the number asked for.
    return m_cutOfAll && m_cutLevels == sheet.options.levels;
}

// Replaces a scan still running for other settings, dropping what it had found. The sheet is
// copied into the pending object and its count widened before the first CutScan is built on it, so
// later changes in the controls do not reach a scan halfway.
void frmExPrint::startCutScan(const QuizSheet& sheet) {
    auto pending = std::make_unique<PendingCuts>();
    pending->sheet = sheet;
    pending->of = cutsOf(sheet);
    if (std::get<1>(pending->of) < 0) {
        // The first N questions of the chosen levels are numbered alike whatever N is, so the
        // whole list is measured once for its levels and each N takes the cut ones up to it.
        pending->sheet.printCount = m_questionCount;
    }
    pending->scan = std::make_unique<CutScan>(*m_sheetPrinter, pending->sheet, 0);
    m_pendingCuts = std::move(pending);
    cutScan->start();
}

// One turn of the cutScan timer: continues the current version's scan, moves on to the next
// version when it is complete, and stores the results after the last. It needs m_pendingCuts to be
// set.
void frmExPrint::scanSomeCuts() {
    // About as long as a slice of a printout keeps the window from its events.
    constexpr qint64 kSliceMs = 15;
    // The clock is read only between batches, so a slice can overrun its 15 ms by the time one
    // batch takes.
    constexpr std::size_t kQuestionsAtATime = 64;
    QElapsedTimer slice;
    slice.start();
    PendingCuts& pending = *m_pendingCuts;
    const int versions = std::get<2>(pending.of);
    do {
        if (!pending.scan->scanSome(kQuestionsAtATime)) {
            // In a do-while loop this jumps to the condition, so the time limit is still checked
            // after an incomplete batch.
            continue;
        }
        pending.found.push_back(pending.scan->takeCut());
        // The number of finished versions is also the index of the next one. For three versions,
        // sizes 1 and 2 start scans 1 and 2, and size 3 ends the loop.
        const int version = static_cast<int>(pending.found.size());
        if (version == versions) {
            break;
        }
        // Each version is shuffled as a whole, with the seed the printout uses: scanned as
        // each one prints, numbers and answers in their places.
        pending.scan = std::make_unique<CutScan>(*m_sheetPrinter, pending.sheet, version);
    } while (slice.elapsed() < kSliceMs);
    // Time ran out with versions still to do; the timer is still running and the next turn resumes
    // from the same pending object.
    if (static_cast<int>(pending.found.size()) < versions) {
        return;
    }
    cutScan->stop();
    if (versions == 1) {
        m_cutOfAll = std::move(pending.found.front());
        m_cutLevels = std::get<0>(pending.of);
        m_shuffledCutsOf.reset();
    } else {
        m_cuts = std::move(pending.found);
        m_shuffledCutsOf = pending.of;
    }
    // `pending` refers to this object and must not be read any more. If the controls changed
    // during the scan, its result does not fit them, and the call below begins the next scan
    // without a pause.
    m_pendingCuts.reset();
    describeSheet(true);
}

QString frmExPrint::pagesText(const QuizSheet& sheet) const {
    const long long pages = printoutPages(*m_sheetPrinter, sheet);
    return pages == 1 ? QStringLiteral("Si stampa 1 pagina.")
                      : QStringLiteral("Si stampano %1 pagine.").arg(pages);
}

// Rewrites Label4 for the present controls. Unreadable levels give an error text. Without a
// matching scan it starts the pause, leaving the old text, or with scanNow starts scanning and
// shows the page count alone. With one it names the questions that will be cut.
void frmExPrint::describeSheet(bool scanNow) {
    if (!m_sheetPrinter || !Label4) {
        return;
    }
    const QuizSheet sheet = quizSheet();
    if (!levelsFromText(Text4->text())) {
        Label4->setText(QStringLiteral("Livelli non validi: scrivere per esempio 1-5, 8."));
        return;
    }
    if (!cutsScannedFor(sheet)) {
        // The first description, on opening, is never left waiting.
        const bool first = m_cuts.empty() && !m_pendingCuts;
        if (!scanNow && !first) {
            rescanPause->start();
            return;
        }
        rescanPause->stop();
        // A scan already under way for the same key is left to finish. With one version, changing
        // the count from 15 to 20 keeps the key and loses no work.
        if (!m_pendingCuts || m_pendingCuts->of != cutsOf(sheet)) {
            startCutScan(sheet);
        }
        Label4->setText(pagesText(sheet) +
                        QStringLiteral(" Si cercano le domande più lunghe della riga..."));
        return;
    }
    rescanPause->stop();
    const int versions = std::max(1, sheet.options.versions);
    if (versions == 1) {
        // The numbers are in ascending order, as upper_bound requires, and the count itself is
        // included: from 4, 18 and 31, a count of 20 keeps 4 and 18, and a count of 18 keeps the
        // same two.
        m_cuts.assign(
            1, std::vector<long long>(
                   m_cutOfAll->begin(),
                   std::upper_bound(m_cutOfAll->begin(), m_cutOfAll->end(), sheet.printCount)));
    }
    // Lists at most `most` numbers and marks the rest with dots: 3, 7 and 9 with a limit of 2 give
    // "3, 7, ...".
    const auto numbers = [](const std::vector<long long>& cut, std::size_t most) {
        QStringList listed;
        for (std::size_t k = 0; k < cut.size() && k < most; ++k) {
            listed << QString::number(cut[k]);
        }
        if (cut.size() > most) {
            listed << QStringLiteral("...");
        }
        return listed.join(QStringLiteral(", "));
    };
    const bool anyCut =
        std::any_of(m_cuts.begin(), m_cuts.end(), [](const auto& cut) { return !cut.empty(); });
    QString text = pagesText(sheet);
    if (!anyCut) {
        text += QStringLiteral(" Nessuna domanda supera i 130 mm della riga.");
    } else if (versions > 1) {
        // Each version's numbers, as few of them as the caption's room holds.
        const auto fits = [this](const QString& caption) {
            // Lays the caption out word-wrapped at the label's width and compares its height with
            // the label's, which is fixed.
            return Label4->fontMetrics()
                       .boundingRect(Label4->contentsRect(), Qt::TextWordWrap, caption)
                       .height() <= Label4->contentsRect().height();
        };
        QString caption;
        // Starts with up to 12 numbers per version and takes one away at each pass until the
        // caption fits, so the label shows as many as it has room for.
        for (std::size_t most = 12; most > 0; --most) {
            QStringList each;
            int cutVersions = 0;
            for (int version = 0; version < versions; ++version) {
                const auto& cut = m_cuts[static_cast<std::size_t>(version)];
                cutVersions += cut.empty() ? 0 : 1;
                each << QStringLiteral("versione %1: %2")
                            .arg(QChar(u'A' + version))
                            .arg(cut.empty() ? QStringLiteral("nessuna") : numbers(cut, most));
            }
            caption =
                text + QStringLiteral(" Domande più lunghe della riga, che saranno tagliate: %1.")
                           .arg(each.join(QStringLiteral("; ")));
            if (fits(caption)) {
                break;
            }
            // Even one number per version was too long, so the caption only says how many versions
            // are affected, for example 3 of 5. At least one is, since anyCut holds here.
            if (most == 1) {
                caption = text + QStringLiteral(" Alcune domande sono più lunghe della riga e "
                                                "saranno tagliate, in %1 su %2.")
                                     .arg(cutVersions == 1
                                              ? QStringLiteral("1 versione")
                                              : QStringLiteral("%1 versioni").arg(cutVersions))
                                     .arg(versions);
            }
        }
        text = caption;
    } else {
        // The total is given in full even when the list stops at 12: fifteen cut questions show
        // the number 15, twelve numbers and the dots.
        const auto& cut = m_cuts.front();
        text += cut.size() == 1
                    ? QStringLiteral(" 1 domanda è più lunga della riga e sarà tagliata: %1.")
                          .arg(numbers(cut, 12))
                    : QStringLiteral(" %1 domande sono più lunghe della riga e saranno tagliate: "
                                     "%2.")
                          .arg(cut.size())
                          .arg(numbers(cut, 12));
    }
    Label4->setText(text);
}

QString frmExPrint::suggestedPdf() const {
    // Named after its list, in the documents folder if the user has one: a folder that does
    // not exist would be offered as the file's name.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir()) {
        folder = QDir::homePath();
    }
    // Only the last extension is removed, so "storia.2.txt" suggests "storia.2.pdf". A name with
    // nothing before its only dot comes out empty and gets the fallback below.
    QString name = QFileInfo(Text1->text()).completeBaseName();
    if (name.isEmpty()) {
        name = QStringLiteral("foglio");
    }
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

// Used by "Stampa" here and, after the preview closes, by the one there. Each check that fails or
// is declined returns before startJob, so the dialog stays as it was and nothing has been started.
void frmExPrint::printSheet() {
    if (m_job) {
        return;
    }
    if (!levelsFromText(Text4->text())) {
        m_prompts.message(QStringLiteral("Livelli non validi: scrivere per esempio 1-5, 8."),
                          windowCaption(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
        return;
    }
    // The dialog opens on the whole list with "Stampa" as its default: on a long list one
    // Enter would send thousands of sheets. A printout no class needs is asked about first.
    if (const long long pages = printoutPages(*m_sheetPrinter, quizSheet());
        pages > kAskAbovePages &&
        m_prompts.message(QStringLiteral("Si stampano %1 pagine. Stampare comunque?").arg(pages),
                          windowCaption(), Prompts::Icon::Question, Prompts::Buttons::YesNo,
                          Prompts::Answer::No) != Prompts::Answer::Yes) {
        return;
    }
    QString pdfPath;
    if (!m_hasPrinter) {
        if (m_prompts.message(noPrinterText(), windowCaption(), Prompts::Icon::Question,
                              Prompts::Buttons::YesNo) != Prompts::Answer::Yes) {
            return;
        }
        pdfPath = m_prompts.saveFile(pdfDialogTitle(), pdfFilter(), suggestedPdf());
        if (pdfPath.isEmpty()) {
            return;
        }
        // Refused here, the author can choose another place without typing the dialog again.
        const QFileInfo file(pdfPath);
        // An existing file must itself be writable; for a new one it is the folder that counts, as
        // the file has yet to be created there.
        if (!(file.exists() ? file.isWritable() : QFileInfo(file.path()).isWritable())) {
            m_prompts.message(
                QStringLiteral("Impossibile scrivere il file %1: scegliere un'altra cartella.")
                    .arg(pdfPath),
                windowCaption(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
            return;
        }
    } else if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        // A printer that writes a file, as a test or a PDF queue set up by hand gives.
        pdfPath = m_printer->outputFileName();
    }
    startJob(pdfPath);
}

// The sheet goes into a member rather than a local, so it is still there after this method returns
// while the job runs on.
void frmExPrint::startJob(const QString& pdfPath) {
    m_jobSheet = quizSheet();
    SheetDestination destination{pdfPath, m_printer->printerName(), Copie->value(),
                                 m_printer->pageLayout().pageSize().key()};
    const QString subject = QStringLiteral("%1 domande dalla lista %2")
                                .arg(sheetRecords(m_jobSheet).size())
                                .arg(QFileInfo(Text1->text()).fileName());
    m_job = std::make_unique<SheetJob>(*m_printer, m_prompts, m_jobSheet, destination, subject);
    connect(m_job.get(), &SheetJob::progressed, this, [this](long long done, long long pages) {
        // The job counts in long long but the bar takes int, hence the caps. The maximum is set
        // first because QProgressBar ignores a value outside its range.
        avanzamento->setMaximum(static_cast<int>(std::min<long long>(pages, INT_MAX)));
        avanzamento->setValue(static_cast<int>(std::min<long long>(done, INT_MAX)));
    });
    connect(m_job.get(), &SheetJob::finished, this,
            [this](SheetJob::Outcome outcome, const QString& text) {
                jobFinished(static_cast<int>(outcome), text);
            });
    // Connected and marked busy before the start, so that a job ending within start() is still
    // heard and its setBusy(false) is the last word.
    setBusy(true);
    m_job->start();
}

// Runs inside a signal of the job, so the job cannot be deleted on the spot. release() clears
// m_job at once, which lets a new printout begin, and deleteLater destroys the object from the
// event loop.
void frmExPrint::jobFinished(int outcome, const QString& text) {
    // The job is let go once its signal has returned.
    m_job.release()->deleteLater();
    setBusy(false);
    switch (static_cast<SheetJob::Outcome>(outcome)) {
    case SheetJob::Outcome::Printed:
        if (!text.isEmpty()) {
            m_prompts.message(text, windowCaption(), Prompts::Icon::Information,
                              Prompts::Buttons::Ok);
        }
        // Only a completed printout accepts the dialog. After a failure or a cancellation the
        // choices are left as they were for another try.
        QDialog::done(Accepted);
        break;
    case SheetJob::Outcome::Failed:
        m_prompts.message(QStringLiteral("Il foglio non è stato stampato:\n") + text,
                          windowCaption(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
        break;
    case SheetJob::Outcome::Cancelled:
        break;
    }
    // Emitted last and for each of the three outcomes, so a listener finds m_job already cleared
    // and the controls enabled again.
    Q_EMIT printEnded();
}

// Command1 is left out because it is the way to cancel. Disabling a frame disables the controls in
// it, and enabling it again does not enable those disabled on their own, such as Copie without a
// printer or Text3 under Option2.
void frmExPrint::setBusy(bool busy) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{cmdStampa, cmdAnteprima, Text2, Frame2, Frame3}) {
        control->setEnabled(!busy);
    }
    avanzamento->setVisible(busy);
    if (busy) {
        avanzamento->setValue(0);
        // The button pressed has just been disabled and can no longer hold the focus; from here
        // the keyboard can cancel the job.
        Command1->setFocus();
    }
}

void frmExPrint::showPreview() {
    if (m_job) {
        return;
    }
    // The preview offers no print dialog of its own: its "Stampa" is this dialog's, with its
    // checks, its copies and its file name.
    QDialog preview(this);
    preview.setObjectName(QStringLiteral("anteprima"));
    preview.setWindowTitle(QStringLiteral("Anteprima di stampa"));
    // Laid out in slices and painted page by page as it comes into view; the window answers
    // throughout, and Chiudi or Escape drop it at once.
    auto* pages = new SheetPreview(*m_printer, m_prompts, quizSheet());
    pages->setObjectName(QStringLiteral("pagine"));
    auto* view = new QScrollArea(&preview);
    // The scroll area takes ownership of the pages, which were created without a parent. They are
    // destroyed with the preview when this method returns.
    view->setWidget(pages);
    view->setWidgetResizable(true);
    view->setFrameShape(QFrame::NoFrame);
    auto* state = new QLabel(&preview);
    state->setObjectName(QStringLiteral("stato"));
    state->setText(QStringLiteral("Pagine pronte: 0 di %1").arg(pages->pages()));
    // The label is the context object, so the connection ends with it. Until the layout is
    // complete the text shows progress against the expected total; afterwards it gives the final
    // number of pages.
    connect(pages, &SheetPreview::progressed, state, [state, pages](long long done, long long all) {
        state->setText(!pages->laidOut()
                           ? QStringLiteral("Pagine pronte: %1 di %2").arg(done).arg(all)
                       : done == 1 ? QStringLiteral("1 pagina")
                                   : QStringLiteral("%1 pagine").arg(done));
    });
    connect(pages, &SheetPreview::failed, this, [this](const QString& failure) {
        m_prompts.message(QStringLiteral("Il foglio non è stato stampato:\n") + failure,
                          windowCaption(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
    });
    auto* print = new QPushButton(QStringLiteral("Stampa"), &preview);
    print->setObjectName(QStringLiteral("stampa"));
    auto* close = new QPushButton(QStringLiteral("Chiudi"), &preview);
    close->setObjectName(QStringLiteral("chiudi"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(state);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(&preview);
    layout->addWidget(view);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, &preview, &QDialog::accept);
    connect(close, &QPushButton::clicked, &preview, &QDialog::reject);
    preview.resize(800, 900);
    // The preview is modal, so the controls behind it could not change meanwhile, and printSheet
    // reads the same choices and seed that were previewed. Its own checks still apply.
    if (preview.exec() == Accepted) {
        printSheet();
    }
}

} // namespace editor
