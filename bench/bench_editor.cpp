// What the editor window costs an author on a large list, through the real window on the
// offscreen platform: opening a list until the count, the level chart and the list box are
// filled and painted, the fields of the last question, saving an edited question, and removing
// duplicates (the review confirmed at once), undoing a delete, and one keystroke of the filter;
// each the median of a few runs, and the peak resident memory with the list open, during a
// removal of duplicates (the highest of its runs) and overall.
// bench/run.sh times `domande check` and `domande dedupe` on the same list beside it.
//
//   bench_editor [--config FILE] LIST.dom [RUNS]     (LIST.dom is replaced by the edits)
#include "editor/authoring/form1.h"
#include "lists/cipher_key.h"
#include "platform/ui/fonts.h"
#include "platform/ui/prompts.h"
#include "support/doubles.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

double medianMilliseconds(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long peakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The peak of one step: the kernel's high-water mark of resident memory is set back to what is
// resident now, and read after the step. Where it cannot be set back, the figure is the peak so
// far, which is never less than the step's.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

long peakSinceResetKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return peakKilobytes();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fonts::loadProgramFonts();
    QStringList arguments = QCoreApplication::arguments();
    QString config = QCoreApplication::applicationDirPath() + QStringLiteral("/brivo.ini");
    if (arguments.size() > 2 && arguments[1] == QLatin1String("--config")) {
        config = arguments[2];
        arguments.remove(1, 2);
    }
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_editor [--config FILE] LIST.dom [RUNS]\n");
        return 2;
    }
    const QString list = arguments[1];
    const int runs = arguments.size() > 2 ? std::max(1, arguments[2].toInt()) : 5;
    auto key = lists::loadListCipherKey(config.toStdString());
    if (!key) {
        std::fprintf(stderr, "%s\n", key.error().message.c_str());
        return 2;
    }
    const qint64 bytes = QFileInfo(list).size();
    ScriptedPrompts prompts; // every box answered at once: OK, or No unless told otherwise
    editor::Form1 window({prompts, *key, [] {}, {}});
    window.show();
    QCoreApplication::processEvents();
    const auto painted = [&] {
        window.repaint();
        QCoreApplication::processEvents();
    };

    // The peak with the list open once: opening it again holds the old list until the new one
    // is read.
    window.openList(list);
    painted();
    const long openKilobytes = peakKilobytes();
    const double open = medianMilliseconds(runs, [&] {
        window.openList(list);
        painted();
    });
    std::fprintf(stderr, "peak after %s: %ld KiB\n", "opened again", peakKilobytes());
    const int count = window.Text1->text().toInt();
    const double select = medianMilliseconds(runs * 4, [&] {
        window.selectEntry(count - 1);
        painted();
    });
    const double save = medianMilliseconds(runs, [&] {
        window.selectEntry(count / 2);
        window.Text2->setText(window.Text2->text() + QStringLiteral(" (rivista)"));
        window.saveCommand();
        painted();
    });
    std::fprintf(stderr, "peak after %s: %ld KiB\n", "saved", peakKilobytes());
    // A removal leaves no duplicates behind, so each run starts from a copy of the list as it
    // was, opened and painted before the clock starts.
    const QString original = list + QStringLiteral(".before-removal");
    QFile::remove(original);
    QFile::copy(list, original);
    std::vector<double> removals;
    long removalKilobytes = 0; // the highest of the runs
    for (int k = 0; k < runs; ++k) {
        QFile::remove(list);
        QFile::copy(original, list);
        window.openList(list);
        painted();
        resetPeak();
        removals.push_back(medianMilliseconds(1, [&] {
            prompts.answers = {Prompts::Answer::Yes}; // the review: remove them
            window.dopp->trigger();
            window.finishRemoval();
            painted();
        }));
        removalKilobytes = std::max(removalKilobytes, peakSinceResetKilobytes());
        prompts.boxes.clear();
    }
    std::fprintf(stderr, "peak after %s: %ld KiB\n", "removed duplicates", peakKilobytes());
    QFile::remove(original);
    std::sort(removals.begin(), removals.end());
    const double removal = removals[removals.size() / 2];
    // A delete and its undo, each one write of the whole list, as a save is.
    std::vector<double> undos;
    for (int k = 0; k < runs; ++k) {
        window.selectEntry(window.Text1->text().toInt() / 2);
        window.Command3->click();
        undos.push_back(medianMilliseconds(1, [&] {
            window.undoAction->trigger();
            painted();
        }));
    }
    std::sort(undos.begin(), undos.end());
    const double undo = undos[undos.size() / 2];
    std::fprintf(stderr, "peak after %s: %ld KiB\n", "undone", peakKilobytes());
    // One keystroke in the filter: the list box shows what holds the text typed so far.
    const QStringList typed = {QStringLiteral("d"), QStringLiteral("do"), QStringLiteral("dom"),
                               QStringLiteral("doma"), QStringLiteral("domanda 9")};
    std::vector<double> keystrokes;
    for (int k = 0; k < runs; ++k) {
        for (const QString& text : typed) {
            keystrokes.push_back(medianMilliseconds(1, [&] {
                window.filtro->setText(text);
                painted();
            }));
        }
        window.filtro->clear();
    }
    std::sort(keystrokes.begin(), keystrokes.end());
    const double keystroke = keystrokes[keystrokes.size() / 2];
    const double keystrokeWorst = keystrokes.back();
    std::fprintf(stderr, "peak after %s: %ld KiB\n", "filtered", peakKilobytes());
    std::printf("{\"records\": %d, \"bytes\": %lld, \"open_ms\": %.3f, \"select_last_ms\": %.4f, "
                "\"save_edit_ms\": %.3f, \"remove_duplicates_ms\": %.3f, \"undo_delete_ms\": %.3f, "
                "\"filter_keystroke_ms\": %.3f, \"filter_keystroke_worst_ms\": %.3f, "
                "\"open_peak_kb\": %ld, \"removal_peak_kb\": %ld, \"peak_kb\": %ld}\n",
                count, static_cast<long long>(bytes), open, select, save, removal, undo, keystroke,
                keystrokeWorst, openKilobytes, removalKilobytes, peakKilobytes());
    return 0;
}
