/*
 * Runs the dialog that prints a quiz list, or the first part of it, on paper, to a PDF file or
 * into a preview. The constructor turns the list into a plain working copy, keeps its contents in
 * memory, then builds the controls and picks a printer. The option and count handlers keep one
 * number current, how many questions to print. Printing and preview both pass through printTo,
 * which gathers the dialog's values into a sheet and hands it to a page object. Closing the dialog
 * releases the working copy, and its presence is the condition for showing, printing and
 * previewing.
 */
#include "editor/printing/frm_ex_print.h"

#include "editor/printing/easy_print.h"
#include "editor/printing/quiz_sheet.h"
#include "lists/working_copy.h"
#include "platform/program_folder.h"
#include "platform/prompts.h"
#include "platform/svg_picture.h"
#include "platform/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include <climits>

namespace editor {

namespace {

// Goes through the platform's own encoding of file names, so accented letters in a path survive;
// workingCopyPath makes the opposite trip with decodeName.
std::filesystem::path localPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The number at the start of a text, as the dialog reads its count: leading blanks skipped,
// 0 for empty or non-numeric text; too many digits read as the largest number.
long long leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'))) {
        ++i;
    }
    long long value = 0;
    // Stops at the first character that is not a digit: "12a3" gives 12, and "-5" gives 0 because
    // the sign already ends the loop. The result is therefore never negative.
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
         ++i) {
        const int digit = text.at(i).unicode() - '0';
        // Tested before multiplying, since signed overflow is undefined. With value
        // 922337203685477580, a digit 7 passes and gives exactly LLONG_MAX, while a digit 8 lowers
        // the bound to ...579 and returns early.
        if (value > (LLONG_MAX - digit) / 10) {
            return LLONG_MAX;
        }
        value = value * 10 + digit;
    }
    return value;
}

// The cursor shows that a long printout is being made.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each push needs exactly one restore. The destructor
    // gives it on every way out of the scope, and copying is barred because a copy would restore a
    // second time.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// Null means that no printer is installed at all; the constructor takes a null from its printer
// source as the cue to work with PDF output instead.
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

// The run of spaces is the gap over which Text3 lies at a fixed position, so a change to the
// wording, the spaces or the font has to be matched by moving that field.
QString frmExPrint::firstQuestionsCaption(long long pages) {
    return QStringLiteral("Le prime              domande (%1 pagine)").arg(pages);
}

QString frmExPrint::allQuestionsCaption(int questionCount, long long pages) {
    return QStringLiteral("Tutte le %1 domande (%2 pagine)").arg(questionCount).arg(pages);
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

// A failure to prepare the list does not throw: its message is kept in m_openFailure and shown by
// exec. The count starts as the whole list, matching the choice that buildControls checks.
frmExPrint::frmExPrint(Prompts& prompts, const QString& listPath, int questionCount,
                       const std::string& listKey, const QString& scratchFolder,
                       const PrinterSource& printerSource, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_questionCount(questionCount),
      m_printCount(questionCount) {
    const QString copyPath =
        QDir(scratchFolder)
            .filePath(QString::fromLatin1(
                lists::scratch::kEditorWorkingCopy.data(),
                static_cast<qsizetype>(lists::scratch::kEditorWorkingCopy.size())));
    // Each step of this chain runs only if the one before it succeeded, and the first failure
    // leaves its message. m_workingCopy is filled last, so while it holds a value m_plain has been
    // read completely.
    auto made = lists::ScratchFile::create(localPath(copyPath));
    if (!made) {
        m_openFailure = QString::fromStdString(made.error().message);
    } else if (const auto copied =
                   lists::cryptFileToWorkingCopy(localPath(listPath), made->path(), listKey,
                                                 lists::ShortFileRule::EditorTreatsAsEmpty);
               !copied) {
        m_openFailure = QString::fromStdString(copied.error().message);
    } else if (auto plain = lists::readWholeFile(made->path()); !plain) {
        m_openFailure = QString::fromStdString(plain.error().message);
    } else {
        // Printed as read now: another editor's dialog writes a working copy of the same name.
        m_plain = std::move(plain).value();
        m_workingCopy.emplace(std::move(made).value());
    }

    buildControls(listPath);

    m_printer = printerSource ? printerSource() : nullptr;
    m_hasPrinter = m_printer != nullptr;
    if (!m_hasPrinter) {
        // Kept for the preview and for saving the sheet as PDF.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    }
    // The page object keeps a reference to the printer, so *m_printer must stay alive and must not
    // be replaced while m_sheetPrinter is in use.
    m_sheetPrinter = std::make_unique<EasyPrint>(*m_printer, m_prompts);
    try {
        // 9 is A4 and 1 is portrait. If the paper is refused with an error, the orientation call
        // is skipped too.
        m_sheetPrinter->setPaperSize(9);
        m_sheetPrinter->setOrientation(1);
    } catch (const PrinterError&) {
        // A printer without A4 portrait prints the sheet on the paper it has.
    }
}

frmExPrint::~frmExPrint() = default;

void frmExPrint::buildControls(const QString& listPath) {
    setObjectName(QStringLiteral("frmExPrint"));
    setWindowTitle(windowCaption());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // Positions and sizes are given in twips, 1440 to the inch. At 96 dots per inch a pixel is 15
    // twips, which makes this window 391 x 175 pixels.
    setFixedSize(twips::px(5865), twips::px(2625));
    QFont textFont(QStringLiteral("Arial"));
    textFont.setPointSizeF(8.25);
    setFont(textFont);
    QFont buttonFont(QStringLiteral("MS Sans Serif"));
    buttonFont.setPointSizeF(8.25);

    // Geometry is relative to the control's parent, so the rectangles of Option1, Option2 and
    // Text3 count from the corner of Frame2, not of the dialog.
    const auto place = [](QWidget* control, const char* name, QRect where) {
        control->setObjectName(QLatin1String(name));
        control->setGeometry(where);
    };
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
    // The page count 2 is written out here, not computed; it stays until text3Changed puts in the
    // result of printPages.
    Option1 = new QRadioButton(firstQuestionsCaption(2), Frame2);
    place(Option1, "Option1", twips::rect(135, 255, 3390, 255));
    Option2 =
        new QRadioButton(allQuestionsCaption(m_questionCount, printPages(m_questionCount)), Frame2);
    place(Option2, "Option2", twips::rect(135, 570, 3660, 225));
    // No handler is connected yet, so option2Chosen does not run here. The count set by the
    // constructor and the disabling of Text3 below establish the same state by hand.
    Option2->setChecked(true);
    // The count sits in the gap the first choice's caption leaves for it.
    Text3 = new QLineEdit(QStringLiteral("15"), Frame2);
    place(Text3, "Text3", twips::rect(1095, 225, 435, 315));
    Text3->setEnabled(false);
    Text3->setAccessibleName(QStringLiteral("Numero di domande da stampare"));
    Text3->raise();

    cmdAnteprima = new QPushButton(QStringLiteral("Anteprima..."), this);
    place(cmdAnteprima, "cmdAnteprima", twips::rect(4485, 1095, 1125, 375));
    cmdStampa = new QPushButton(QStringLiteral("Stampa"), this);
    place(cmdStampa, "cmdStampa", twips::rect(4485, 1500, 1125, 405));
    Command1 = new QPushButton(QStringLiteral("Annulla"), this);
    place(Command1, "Command1", twips::rect(4485, 1935, 1125, 405));
    for (QPushButton* button : {cmdAnteprima, cmdStampa, Command1}) {
        button->setFont(buttonFont);
        // Without this, a focused button would take the Enter key for itself; now Enter goes to
        // the default button, cmdStampa, whichever of the three has the focus.
        button->setAutoDefault(false);
    }
    cmdStampa->setDefault(true);

    // It only holds the picture that is printed: it lies below the visible client area.
    imglogo = new SvgPicture(this);
    place(imglogo, "imglogo", twips::rect(1020, 4200, 1500, 1500));
    imglogo->setFile(QDir(programFolder()).filePath(QStringLiteral("pictures/stampa_logo.svg")));

    // Each call places its second control right after its first, so the pairs must form a chain in
    // this order.
    setTabOrder(cmdStampa, Command1);
    setTabOrder(Command1, cmdAnteprima);
    setTabOrder(cmdAnteprima, Text2);
    setTabOrder(Text2, Option1);
    setTabOrder(Option1, Text3);
    setTabOrder(Text3, Option2);
    setTabOrder(Option2, Text1);
    cmdStampa->setFocus();

    connect(cmdStampa, &QPushButton::clicked, this, &frmExPrint::printSheet);
    connect(Command1, &QPushButton::clicked, this, &frmExPrint::reject);
    connect(cmdAnteprima, &QPushButton::clicked, this, &frmExPrint::showPreview);
    // A change of choice toggles both radio buttons, one off and one on; the test keeps the
    // handler to the one switched on. Text3 has to be enabled by option1Chosen before setFocus,
    // since a disabled field cannot take the focus.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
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
    // textChanged also fires when the program sets the text, so the correction made inside
    // text3Changed calls it again.
    connect(Text3, &QLineEdit::textChanged, this, &frmExPrint::text3Changed);
}

// Without a working copy the dialog is never shown: the stored reason is reported and the caller
// gets Rejected, as after a cancel.
int frmExPrint::exec() {
    if (!m_workingCopy) {
        m_prompts.message(QStringLiteral("Impossibile leggere la lista da stampare:\n") +
                              m_openFailure,
                          windowCaption(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
        done(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

// Accepting, rejecting and closing the window all end here, so this one place releases the working
// copy. Afterwards exec finds none, which means a dialog object serves for a single run.
void frmExPrint::done(int result) {
    m_workingCopy.reset();
    QDialog::done(result);
}

QString frmExPrint::workingCopyPath() const {
    return m_workingCopy ? QFile::decodeName(m_workingCopy->path().c_str()) : QString();
}

void frmExPrint::option1Chosen() {
    Text3->setEnabled(true);
    m_printCount = leadingNumber(Text3->text());
}

// The text in Text3 is left as it is, so going back to the first choice picks up the same number.
void frmExPrint::option2Chosen() {
    Text3->setEnabled(false);
    m_printCount = m_questionCount;
}

// Example with 40 questions and 55 typed: the message appears, the caption is made for 40 and
// setText("40") re-enters this method. The inner call finds 40 >= 40 and stores 40, then the outer
// one stores it again.
void frmExPrint::text3Changed() {
    const long long wanted = leadingNumber(Text3->text());
    if (m_questionCount >= wanted) {
        Option1->setText(firstQuestionsCaption(printPages(wanted)));
    } else {
        m_prompts.message(tooManyText(m_questionCount), tooManyTitle(), Prompts::Icon::Critical,
                          Prompts::Buttons::Ok);
        Option1->setText(firstQuestionsCaption(printPages(m_questionCount)));
        Text3->setText(QString::number(m_questionCount));
    }
    // Read from the field again, not taken from wanted, because the field may just have been
    // lowered.
    m_printCount = leadingNumber(Text3->text());
}

// Put together anew on each call, so an edited heading, a changed count and the current date reach
// the next printout or preview.
QuizSheet frmExPrint::quizSheet() const {
    return {m_plain, Text2->text(), sheetDate(QDate::currentDate(), QLocale::system()),
            m_printCount, imglogo};
}

// printQuizSheet reports failure as a text, and an empty one means success. The user has been told
// of a failure by the time this returns false, so callers need no message of their own.
bool frmExPrint::printTo(EasyPrint& sheet) {
    const WaitCursor busy;
    const QString failure = printQuizSheet(sheet, quizSheet());
    if (failure.isEmpty()) {
        return true;
    }
    m_prompts.message(QStringLiteral("Il foglio non è stato stampato:\n") + failure,
                      windowCaption(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
    return false;
}

QString frmExPrint::suggestedPdf() const {
    // Named after its list, in the documents folder if the user has one: a folder that does
    // not exist would be offered as the file's name.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir()) {
        folder = QDir::homePath();
    }
    // Only the last suffix is dropped: "a.b.lst" gives "a.b". A name such as ".lst" leaves
    // nothing, hence the substitute.
    QString name = QFileInfo(Text1->text()).completeBaseName();
    if (name.isEmpty()) {
        name = QStringLiteral("foglio");
    }
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

// Declining PDF, cancelling the file dialog or choosing an unwritable place returns with the
// dialog still open. Once printing is tried, the dialog closes whether it succeeds or not, and the
// result tells which.
void frmExPrint::printSheet() {
    if (!m_workingCopy) {
        return;
    }
    if (!m_hasPrinter) {
        if (m_prompts.message(noPrinterText(), windowCaption(), Prompts::Icon::Question,
                              Prompts::Buttons::YesNo) != Prompts::Answer::Yes) {
            return;
        }
        const QString path = m_prompts.saveFile(pdfDialogTitle(), pdfFilter(), suggestedPdf());
        if (path.isEmpty()) {
            return;
        }
        // Refused here, the author can choose another place without typing the dialog again.
        const QFileInfo file(path);
        // An existing file must itself be writable; for a new one the folder that will hold it is
        // checked.
        if (!(file.exists() ? file.isWritable() : QFileInfo(file.path()).isWritable())) {
            m_prompts.message(
                QStringLiteral("Impossibile scrivere il file %1: scegliere un'altra cartella.")
                    .arg(path),
                windowCaption(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
            return;
        }
        // m_sheetPrinter refers to this same printer, so the name applies to its job, provided it
        // is set before printTo runs.
        m_printer->setOutputFileName(path);
    }
    done(printTo(*m_sheetPrinter) ? Accepted : Rejected);
}

void frmExPrint::showPreview() {
    if (!m_workingCopy) {
        return;
    }
    QPrintPreviewDialog preview(m_printer.get(), this);
    preview.setObjectName(QStringLiteral("anteprima"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        // The preview asks for painting again when its page setup changes. A new page object each
        // time measures the margins of the current layout and starts with an empty job, which
        // m_sheetPrinter, created earlier for another use, would not do.
        EasyPrint sheet(*printer, m_prompts);
        printTo(sheet);
    });
    preview.resize(800, 900);
    preview.exec();
}

} // namespace editor
