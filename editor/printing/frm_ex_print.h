#pragma once

#include "editor/printing/quiz_sheet.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class Prompts;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class SvgPicture;

namespace lists {
class QuestionList;
}

namespace editor {

class EasyPrint;
class SheetJob;

// Where a printout goes: a printer set up for it, or null when the machine has none.
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;

// The system's default printer (the first printer when none is the default), at high
// resolution; null when there is no printer.
std::unique_ptr<QPrinter> systemPrinter();

// The print dialog "Stampa...": the list to print, the sheet's title, all questions or the
// first N with the pages either takes, "Stampa", "Annulla", and "Anteprima..." for a preview
// of the same sheet; below them what the 130 mm rule cuts, the teacher's options and the
// number of copies.
//
// The sheet is printed from the list the editor holds in memory: no plain copy of it is ever
// written to disk. A printout is made in slices while the dialog shows its progress; "Annulla"
// (or Escape) drops it with nothing sent. The dialog closes only once the sheet has reached
// its printer or its file; any failure is named and leaves the dialog as it was typed.
class frmExPrint : public QDialog {
    Q_OBJECT
public:
    // `list` is the editor's list in memory, which does not change while the dialog is open
    // (it is modal); `listPath` names it.
    frmExPrint(Prompts& prompts, const QString& listPath, const lists::QuestionList& list,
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

    void done(int result) override;
    // Escape and "Annulla" stop a printout under way, or else close the dialog.
    void reject() override;

    // "Stampa": prints the sheet (or, without a printer, offers to save it as PDF); the dialog
    // closes once it is printed.
    void printSheet();
    bool printing() const { return m_job != nullptr; }
    // "Anteprima...": the sheet in the print preview, from which it can also be printed.
    void showPreview();

    long long printCount() const { return m_printCount; }
    EasyPrint& sheetPrinter() { return *m_sheetPrinter; }
    // The sheet as the dialog's fields and options make it now.
    QuizSheet quizSheet() const;
    // The questions the 130 mm rule cuts, as version `version` (0 for A) prints their numbers.
    const std::vector<long long>& cutQuestions(int version = 0) const {
        return m_cuts.at(static_cast<std::size_t>(version));
    }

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
    QLabel* Label4 = nullptr; // the pages and the questions cut
    QGroupBox* Frame3 = nullptr;
    QCheckBox* Check1 = nullptr; // the answer key
    QCheckBox* Check2 = nullptr; // page numbers
    QCheckBox* Check3 = nullptr; // the name line
    QLineEdit* Text4 = nullptr;  // the levels
    QSpinBox* Versioni = nullptr;
    QSpinBox* Copie = nullptr;
    QProgressBar* avanzamento = nullptr;
    // A change that needs the list scanned again for cuts (the levels typed, a count or the
    // versions when shuffled) waits for this single shot, so that typing stays quick; what is
    // already scanned is shown at once.
    QTimer* rescanPause = nullptr;
    // The scan for cuts runs in slices from this timer, so that the dialog answers at once on
    // a long list; the caption shows the pages meanwhile, and the cuts once they are known.
    QTimer* cutScan = nullptr;

Q_SIGNALS:
    // A printout started by "Stampa" has ended, printed, failed or stopped.
    void printEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls(const QString& listPath);
    void buildOptions();
    void option1Chosen();
    void option2Chosen();
    void text3Changed();
    // The pages and the cut questions of the sheet as it stands; the cuts are scanned now when
    // `scanNow`, else once rescanPause ends, if what is scanned is not this sheet's.
    void describeSheet(bool scanNow = false);
    bool cutsScannedFor(const QuizSheet& sheet) const;
    // What a scan for cuts is made for: the levels, the count and the versions (the count is
    // -1 for a single version, whose scan of the whole list serves every count).
    using CutsOf = std::tuple<std::bitset<16>, long long, int>;
    static CutsOf cutsOf(const QuizSheet& sheet);
    void startCutScan(const QuizSheet& sheet);
    void scanSomeCuts();
    QString pagesText(const QuizSheet& sheet) const;
    // The pages `questions` questions take, measured in the sheet's body font.
    long long pagesFor(long long questions) const;
    // Where the save dialog proposes the sheet as PDF.
    QString suggestedPdf() const;
    void startJob(const QString& pdfPath);
    void jobFinished(int outcome, const QString& text);
    void setBusy(bool busy);

    Prompts& m_prompts;
    const lists::QuestionList& m_list;
    const int m_questionCount;
    long long m_printCount;
    std::uint64_t m_seed;
    std::unique_ptr<QPrinter> m_printer;
    bool m_hasPrinter = false;
    std::unique_ptr<EasyPrint> m_sheetPrinter;
    std::vector<std::vector<long long>> m_cuts;       // of each version
    std::optional<std::vector<long long>> m_cutOfAll; // every cut question of m_cutLevels
    std::bitset<16> m_cutLevels;
    // What the shuffled versions' m_cuts were scanned for: levels, count, versions.
    std::optional<std::tuple<std::bitset<16>, long long, int>> m_shuffledCutsOf;
    // The scan under way: the sheet it scans, the cuts of the versions scanned so far.
    struct PendingCuts {
        QuizSheet sheet;
        CutsOf of;
        std::vector<std::vector<long long>> found;
        std::unique_ptr<CutScan> scan;
    };
    std::unique_ptr<PendingCuts> m_pendingCuts;
    float m_lineStep = 0;
    QuizSheet m_jobSheet; // the sheet being printed
    std::unique_ptr<SheetJob> m_job;
};

} // namespace editor
