#pragma once

#include "lists/file_io.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class Prompts;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class SvgPicture;

namespace editor {

class EasyPrint;
struct QuizSheet;

// Where a printout goes: a printer set up for it, or null when the machine has none.
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;

// The system's default printer (the first printer when none is the default), at high
// resolution; null when there is no printer.
std::unique_ptr<QPrinter> systemPrinter();

// The print dialog "Stampa...": the list to print, the sheet's title, all questions or the
// first N with the pages either takes, "Stampa", "Annulla", and "Anteprima..." for a preview
// of the same sheet.
//
// The list's plain working copy is made in `scratchFolder` when the dialog is created and lives
// while it is open; closing the dialog by any path deletes it. The sheet is the copy's text as
// it was made, whatever becomes of the file meanwhile. Open the dialog with exec(), which
// reports a list that cannot be read and then closes at once.
class frmExPrint : public QDialog {
    Q_OBJECT
public:
    // `questionCount` is the count the editor shows; `listKey` the Windows-1252 bytes of
    // ListCipherKey.
    frmExPrint(Prompts& prompts, const QString& listPath, int questionCount,
               const std::string& listKey, const QString& scratchFolder,
               const PrinterSource& printerSource = systemPrinter, QWidget* parent = nullptr);
    ~frmExPrint() override;

    static QString windowCaption() { return QStringLiteral("Stampa..."); }
    static QString defaultTitle() { return QStringLiteral("Test: <INSERIRE TITOLO TEST>"); }
    static QString firstQuestionsCaption(long long pages);
    static QString allQuestionsCaption(int questionCount, long long pages);
    static QString tooManyText(int questionCount);
    static QString tooManyTitle() { return QStringLiteral("Attenzione:"); }
    static QString noPrinterText();
    static QString pdfDialogTitle() { return QStringLiteral("Salva il foglio come PDF"); }
    static QString pdfFilter() { return QStringLiteral("Documento PDF (*.pdf)"); }

    int exec() override;
    void done(int result) override;

    // "Stampa": prints the sheet (or, without a printer, offers to save it as PDF) and closes.
    void printSheet();
    // "Anteprima...": the sheet in the print preview, from which it can also be printed.
    void showPreview();

    long long printCount() const { return m_printCount; }
    EasyPrint& sheetPrinter() { return *m_sheetPrinter; }
    // The working copy's path while the dialog is open, else empty.
    QString workingCopyPath() const;

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text2 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* Option1 = nullptr;
    QLineEdit* Text3 = nullptr;
    QRadioButton* Option2 = nullptr;
    QPushButton* cmdStampa = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdAnteprima = nullptr;
    SvgPicture* imglogo = nullptr;

private:
    void buildControls(const QString& listPath);
    void option1Chosen();
    void option2Chosen();
    void text3Changed();
    QuizSheet quizSheet() const;
    // Where the save dialog proposes the sheet as PDF.
    QString suggestedPdf() const;
    bool printTo(EasyPrint& sheet);

    Prompts& m_prompts;
    const int m_questionCount;
    long long m_printCount;
    std::optional<lists::ScratchFile> m_workingCopy;
    std::string m_plain; // the working copy's text
    QString m_openFailure;
    std::unique_ptr<QPrinter> m_printer;
    bool m_hasPrinter = false;
    std::unique_ptr<EasyPrint> m_sheetPrinter;
};

} // namespace editor
