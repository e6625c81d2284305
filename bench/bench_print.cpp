// The quiz-sheet printout of a list into a PDF, through EasyPrint and the print dialog's
// routine, against a bare QPainter drawing the same strings at the same places into a PDF: what
// the printing class, its clipping and its page model cost over drawing the text itself. Two
// lists: the one given, and one as long whose questions are all wider than the 130 mm line,
// so that every line is cut. Three ways: the whole sheet at once (`quiz_sheet`), the print
// dialog's job that makes it in slices from a timer and saves the file aside (`sheet_job`,
// which also reports the longest slice the window waited for), and the bare painter.
//
//   bench_print LIST.dom [benchmark options]      (the key comes from brivo.ini beside it)
#include "editor/printing/easy_print.h"
#include "editor/printing/print_text_rules.h"
#include "editor/printing/quiz_sheet.h"
#include "editor/printing/sheet_job.h"
#include "lists/cipher_key.h"
#include "lists/file_io.h"
#include "lists/question_list.h"
#include "lists/record.h"
#include "lists/windows1252.h"
#include "lists/working_copy.h"
#include "platform/media/svg_picture.h"
#include "platform/ui/fonts.h"
#include "platform/ui/prompts.h"
#include "support/doubles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct Run {
    std::string plain;
    // The list given, and the same with long questions.
    std::array<std::optional<lists::QuestionList>, 2> lists;
    QString logo;
    QString pdf;
    long long questions = 0;
};
Run gRun;

const lists::QuestionList& listOf(const benchmark::State& state) {
    return *gRun.lists[static_cast<std::size_t>(state.range(0))];
}

// Every question of the list given, made wider than the line.
std::string longQuestions(const lists::QuestionList& list) {
    std::string plain;
    for (std::size_t k = 0; k < list.count(); ++k) {
        const lists::QuestionRecord record = list.record(k);
        std::string line = "\"" + record.questionText() +
                           " e quale altra ancora, tra quelle nominate prima e quelle "
                           "che vengono dopo, nella stessa serata del quiz?\"";
        for (std::size_t a = 0; a < 4; ++a) {
            line += ",\"" + record.answer(a) + " e ancora " + record.answer(a) + "\"";
        }
        plain += *lists::utf8ToWindows1252(line) + ",1,1\r\n";
    }
    return plain;
}

const QString kTitle = QStringLiteral("Test: <INSERIRE TITOLO TEST>");
const QString kDate = QStringLiteral("martedì, 22 dicembre 2026");

// Each call aims at the same gRun.pdf, so a later run writes over the sheet before it. Full page
// puts the origin at the paper's corner, not at the margins, which is what lets the layout count
// its millimetres from the paper's edge.
std::unique_ptr<QPrinter> pdfPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(gRun.pdf);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setFullPage(true);
    return printer;
}

void quizSheet(benchmark::State& state) {
    SvgPicture logo;
    logo.setFile(gRun.logo);
    ScriptedPrompts prompts; // the printout shows no box when all goes well
    for (auto _ : state) {
        const auto printer = pdfPrinter();
        editor::EasyPrint sheet(*printer, prompts);
        sheet.setPaperSize(9);
        sheet.setOrientation(1);
        const QString failure = editor::printQuizSheet(
            sheet, {&listOf(state), kTitle, kDate, gRun.questions, &logo, {}});
        if (!failure.isEmpty() || !prompts.boxes.empty()) {
            state.SkipWithError("the printout failed");
        }
    }
}

void sheetJob(benchmark::State& state) {
    SvgPicture logo;
    logo.setFile(gRun.logo);
    ScriptedPrompts prompts; // the printout shows no box when all goes well
    const editor::QuizSheet sheet{&listOf(state), kTitle, kDate, gRun.questions, &logo, {}};
    double longestSlice = 0;
    for (auto _ : state) {
        const auto printer = pdfPrinter();
        editor::EasyPrint setUp(*printer, prompts);
        setUp.setPaperSize(9);
        setUp.setOrientation(1);
        editor::SheetJob job(*printer, prompts, sheet, {gRun.pdf, {}, 1, {}},
                             QStringLiteral("bench"));
        bool printed = false;
        QElapsedTimer sinceLast;
        QObject::connect(&job, &editor::SheetJob::progressed, [&] {
            longestSlice =
                std::max(longestSlice, static_cast<double>(sinceLast.nsecsElapsed()) / 1e6);
            sinceLast.start();
        });
        QObject::connect(&job, &editor::SheetJob::finished,
                         [&](editor::SheetJob::Outcome outcome, const QString&) {
                             printed = outcome == editor::SheetJob::Outcome::Printed;
                             QCoreApplication::quit();
                         });
        sinceLast.start();
        job.start();
        QCoreApplication::exec();
        if (!printed || !prompts.boxes.empty()) {
            state.SkipWithError("the printout failed");
        }
    }
    state.counters["longest_slice_ms"] = longestSlice;
}

// What the bare painter draws: strings at baselines in printer dots, page by page.
struct Text {
    // In printer dots, already moved down by the font's ascent, because QPainter::drawText takes
    // the baseline and not the top of the text.
    QPointF baseline;
    QString text;
    // An index into the fonts vector that barePainter builds, so the order there must match.
    int font; // 0 title, 1 date, 2 body
};
struct Page {
    std::vector<Text> texts;
};

// The sheet's layout worked out once, outside the timing: the places and the strings as the
// printout prints them, clipped.
std::vector<Page> bareLayout(const QPrinter& printer, const std::vector<QFont>& fonts,
                             const lists::QuestionList& list) {
    const double dots = printer.resolution() / 25.4;
    std::vector<QFontMetricsF> metrics;
    for (const QFont& font : fonts) {
        metrics.emplace_back(font, &printer);
    }
    const auto width = [&](const QString& text, int font) {
        return metrics[static_cast<std::size_t>(font)].horizontalAdvance(text) / dots;
    };
    std::vector<Page> pages(1);
    const auto place = [&](double x, double y, QString text, int font) {
        pages.back().texts.push_back(
            {QPointF(x, y + metrics[static_cast<std::size_t>(font)].ascent() / dots) * dots,
             std::move(text), font});
    };
    const auto clipped = [&](const QString& text) {
        return editor::printtext::clip(
            text, editor::printtext::ClipFrom::End,
            [&](const QString& piece) { return width(piece, 2) <= 130; });
    };
    place(44, 24, kTitle, 0);
    place(195 - width(kDate, 1), 34, kDate, 1);
    const double lineStep = static_cast<float>(width(QStringLiteral("Abc"), 2));
    double top = 50;
    double limit = 230;
    double y = 0;
    for (long long n = 1; n <= static_cast<long long>(list.count()); ++n) {
        if (y + 4 * lineStep > limit) {
            pages.emplace_back();
            y = 0;
            top = 20;
            limit = 260;
        }
        const auto record = list.record(static_cast<std::size_t>(n - 1));
        const auto answer = [&](std::size_t k, const char* letter) {
            return clipped(QLatin1String(letter) + QString::fromStdString(record.answer(k)));
        };
        place(32, top + y,
              clipped(QString::number(n) + QStringLiteral(". ") +
                      QString::fromStdString(record.questionText())),
              2);
        y += lineStep;
        for (std::size_t pair = 0; pair < 2; ++pair) {
            const QString left = answer(2 * pair, pair == 0 ? "A. " : "C. ");
            place(37, top + y, left, 2);
            place(std::max(70.0, 37 + width(left, 2) + 2), top + y,
                  answer(2 * pair + 1, pair == 0 ? "B. " : "D. "), 2);
            y += lineStep;
        }
        y += lineStep;
    }
    return pages;
}

void barePainter(benchmark::State& state) {
    QFont title(QStringLiteral("Tahoma"), 20, QFont::Bold);
    QFont date = title;
    date.setPointSize(10);
    date.setItalic(true);
    std::vector<QFont> fonts = {title, date, QFont(QStringLiteral("Tahoma"), 8)};
    // Drawn as the printing class draws, without shaping, so that the ratio is its own cost.
    for (QFont& font : fonts) {
        font.setStyleStrategy(QFont::PreferNoShaping);
    }
    const std::vector<Page> pages = bareLayout(*pdfPrinter(), fonts, listOf(state));
    for (auto _ : state) {
        const auto printer = pdfPrinter();
        const double dots = printer->resolution() / 25.4;
        QPainter painter(printer.get());
        QSvgRenderer(gRun.logo).render(
            &painter, QRectF(QPointF(15, 12) * dots, QSizeF(26.458, 26.458) * dots));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(QRectF(15 * dots, 40 * dots, 180 * dots, 0));
        painter.drawRect(QRectF(15 * dots, 41 * dots, 180 * dots, 0));
        bool first = true;
        for (const Page& page : pages) {
            if (!first) {
                printer->newPage();
            }
            first = false;
            int font = -1;
            for (const Text& text : page.texts) {
                if (text.font != font) {
                    font = text.font;
                    painter.setFont(fonts[static_cast<std::size_t>(font)]);
                }
                painter.drawText(text.baseline, text.text);
            }
        }
        painter.end();
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fonts::loadProgramFonts();
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::cerr << "usage: bench_print LIST.dom [benchmark options]\n";
        return 2;
    }
    const QString bin = QCoreApplication::applicationDirPath();
    const auto key = lists::loadListCipherKey(
        QDir(bin).filePath(QString::fromUtf8(lists::kCipherKeyFileName)).toStdString());
    QTemporaryDir work;
    gRun.pdf = QDir(work.path()).filePath(QStringLiteral("sheet.pdf"));
    gRun.logo = QDir(bin).filePath(QStringLiteral("pictures/stampa_logo.svg"));
    if (!key) {
        std::cerr << key.error().message << "\n";
        return 1;
    }
    auto plain = lists::readListPlain(argv[1], *key);
    if (!plain) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    gRun.plain = std::move(*plain);
    gRun.lists[0].emplace(*lists::QuestionList::fromPlain(gRun.plain));
    gRun.lists[1].emplace(*lists::QuestionList::fromPlain(longQuestions(*gRun.lists[0])));
    lists::RecordReader reader(gRun.plain);
    lists::RawRecord raw;
    while (*reader.next(raw)) {
    }
    gRun.questions = static_cast<long long>(reader.recordsRead());

    using Benchmark = void (*)(benchmark::State&);
    const std::array<std::pair<const char*, Benchmark>, 3> runs = {
        {{"quiz_sheet", quizSheet}, {"sheet_job", sheetJob}, {"bare_painter", barePainter}}};
    for (const auto& [name, run] : runs) {
        benchmark::RegisterBenchmark(name, run)->ArgName("long")->Arg(0)->Arg(1)->Unit(
            benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
