// The print dialog and its preview on a long list, against the ways they used to work, in one
// run: the dialog's scan for cut questions, made in slices once it shows, against the same scan
// in one go (what the dialog waited for before it showed); the preview laid out in slices and
// painted page by page in view, against Qt's preview widget, which draws the whole sheet
// before it shows. Prints, for each, how long the window waited before it answered, its
// longest wait afterwards and the whole work, with the ratios; peak memory at the end.
//
//   bench_print_dialog LIST.dom          (the key comes from brivo.ini beside it)
#include "editor/printing/easy_print.h"
#include "editor/printing/frm_ex_print.h"
#include "editor/printing/quiz_sheet.h"
#include "editor/printing/sheet_preview.h"
#include "lists/cipher_key.h"
#include "lists/question_list.h"
#include "lists/working_copy.h"
#include "platform/ui/fonts.h"
#include "support/doubles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

std::unique_ptr<QPrinter> pdfPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QDir::temp().filePath(QStringLiteral("bench_print_dialog.pdf")));
    return printer;
}

// Runs `tick` until `done`, timing each call: the longest and the sum, ms.
template <class Tick, class Done> std::pair<double, double> timedTicks(Tick tick, Done done) {
    double longest = 0;
    double total = 0;
    while (!done()) {
        QElapsedTimer one;
        one.start();
        tick();
        const double ms = static_cast<double>(one.nsecsElapsed()) / 1e6;
        longest = std::max(longest, ms);
        total += ms;
    }
    return {longest, total};
}

double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fonts::loadProgramFonts();
    if (argc < 2) {
        std::cerr << "usage: bench_print_dialog LIST.dom\n";
        return 2;
    }
    const QString bin = QCoreApplication::applicationDirPath();
    const auto key = lists::loadListCipherKey(
        QDir(bin).filePath(QString::fromUtf8(lists::kCipherKeyFileName)).toStdString());
    if (!key) {
        std::cerr << key.error().message << "\n";
        return 1;
    }
    auto list = lists::QuestionList::load(argv[1], *key);
    if (!list) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    ScriptedPrompts prompts;
    const auto count = static_cast<long long>(list->count());

    // The dialog: shown at once, its scan in slices, against the scan in one go.
    QElapsedTimer opened;
    opened.start();
    editor::frmExPrint dialog(prompts, QString::fromUtf8(argv[1]), *list, pdfPrinter);
    dialog.show();
    const double shownMs = msSince(opened);
    const auto [scanSlice, scanTotal] =
        timedTicks([&] { QMetaObject::invokeMethod(dialog.cutScan, "timeout"); },
                   [&] { return !dialog.cutScan->isActive(); });
    const editor::QuizSheet sheet = dialog.quizSheet();
    QElapsedTimer whole;
    whole.start();
    const auto cut = editor::cutQuestions(dialog.sheetPrinter(), sheet);
    const double wholeScanMs = msSince(whole);
    // Once more in slices, now that the fonts' caches are as warm as for the scan in one go.
    editor::frmExPrint again(prompts, QString::fromUtf8(argv[1]), *list, pdfPrinter);
    again.show();
    const auto [scanSliceWarm, scanTotalWarm] =
        timedTicks([&] { QMetaObject::invokeMethod(again.cutScan, "timeout"); },
                   [&] { return !again.cutScan->isActive(); });
    std::printf("%lld questions, the print dialog: shown in %.0f ms, then the scan for cuts in "
                "slices (longest %.0f ms, all %.0f ms; again %.0f ms, longest %.0f ms); the scan "
                "in one go, as the dialog waited for it before: %.0f ms (%.2fx the slices' sum "
                "the second time; %zu cut)\n",
                count, shownMs, scanSlice, scanTotal, scanTotalWarm, scanSliceWarm, wholeScanMs,
                wholeScanMs / scanTotalWarm, cut.size());

    // The preview: the first page shown after one slice, against Qt's widget drawing it all.
    auto printer = pdfPrinter();
    QElapsedTimer first;
    first.start();
    editor::SheetPreview preview(*printer, prompts, sheet);
    preview.resize(780, 900);
    QMetaObject::invokeMethod(preview.layoutTick, "timeout");
    preview.grab(QRect(0, 0, 780, 900));
    const double firstPageMs = msSince(first);
    const auto [previewSlice, previewTotal] =
        timedTicks([&] { QMetaObject::invokeMethod(preview.layoutTick, "timeout"); },
                   [&] { return preview.laidOut(); });
    QElapsedTimer paintLast;
    paintLast.start();
    preview.grab(QRect(0, preview.height() - 900, 780, 900));
    const double lastPageMs = msSince(paintLast);
    const long long pages = preview.pagesLaidOut();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long ourPeak = usage.ru_maxrss / 1024;
    QPrintPreviewWidget qtPreview(printer.get());
    QObject::connect(&qtPreview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* target) {
        editor::EasyPrint sheetPrinter(*target, prompts);
        editor::printQuizSheet(sheetPrinter, sheet);
    });
    qtPreview.resize(780, 900);
    QElapsedTimer qt;
    qt.start();
    qtPreview.updatePreview();
    qtPreview.grab();
    const double qtMs = msSince(qt);
    std::printf("%lld pages, the preview: first page shown in %.0f ms, the rest laid out in "
                "slices (longest %.0f ms, all %.0f ms), the last page painted in %.0f ms; Qt's "
                "preview widget shows after %.0f ms (%.1fx the wait for the first page, %.2fx "
                "the whole layout)\n",
                pages, firstPageMs, previewSlice, previewTotal, lastPageMs, qtMs,
                qtMs / firstPageMs, qtMs / (firstPageMs + previewTotal));
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld MiB with the dialog and this preview, %ld MiB once "
                "Qt's preview widget had drawn the sheet too\n",
                ourPeak, usage.ru_maxrss / 1024);
    return 0;
}
