#pragma once

#include "editor/printing/easy_print.h"
#include "editor/printing/quiz_sheet.h"

#include <QWidget>

#include <deque>
#include <optional>

class Prompts;
class QPrinter;
class QTimer;

namespace editor {

// The print preview of a quiz sheet. Its pages are laid out a slice at a time from a timer,
// each shown as soon as it is laid out, and only the pages in view are painted, from the
// drawing steps kept for each: a list of 100,000 questions shows its first page at once and
// the window answers throughout, where drawing the whole sheet first held it for seconds. The
// pages stand one under the other, as wide as the widget.
class SheetPreview : public QWidget {
    Q_OBJECT
public:
    // `printer` gives the paper and the fonts' measures, as for the printout; it and the
    // sheet's list outlive the preview.
    SheetPreview(QPrinter& printer, Prompts& prompts, const QuizSheet& sheet,
                 QWidget* parent = nullptr);
    ~SheetPreview() override;

    long long pagesLaidOut() const { return static_cast<long long>(m_pages.size()); }
    // The pages the printout takes.
    long long pages() const { return m_total; }
    bool laidOut() const;

    QTimer* layoutTick = nullptr;

Q_SIGNALS:
    void progressed(long long laidOut, long long pages);
    // The sheet cannot be laid out (a printer error): why.
    void failed(const QString& why);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutSome();
    void fitHeight();
    // At `wide` pixels of width, as the widget is now unless told.
    double pixelsPerMm(int wide) const;
    double pixelsPerMm() const { return pixelsPerMm(width()); }
    double pageStep(int wide) const;
    double pageStep() const { return pageStep(width()); }

    QuizSheet m_sheet;
    EasyPrint m_sheetPrinter;
    QuizSheetPrintout m_printout;
    std::deque<EasyPrint::SheetPage> m_pages; // never moved as it grows
    QSizeF m_paper;                           // mm
    double m_dotsPerMm = 1;
    long long m_total = 0;
    std::optional<double> m_pageAtTop; // kept in view while the widget is resized
};

} // namespace editor
