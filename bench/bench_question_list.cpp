// What the editor's list costs, for the editor's targets: opening a list (QuestionList::load,
// which the list box then only asks for rows), the fields of its last question, saving an
// edited question (QuestionList::replace: validate, rewrite, store atomically) and removing
// duplicates, each the median of a few runs in this process; and the peak resident memory
// with the list open. bench/run.sh times `domande check` and `domande dedupe` beside it.
//
//   bench_question_list [--config FILE] LIST.dom [RUNS]     (LIST.dom is replaced by the edits)
#include "lists/cipher_key.h"
#include "lists/question_list.h"
#include "lists/question_rules.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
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

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path config = std::filesystem::path(argv[0]).parent_path() / "brivo.ini";
    if (argc > 2 && std::string(argv[1]) == "--config") {
        config = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_question_list [--config FILE] LIST.dom [RUNS]\n");
        return 2;
    }
    const std::filesystem::path list = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    auto key = lists::loadListCipherKey(config);
    if (!key) {
        std::fprintf(stderr, "%s\n", key.error().message.c_str());
        return 2;
    }
    const auto bytes = std::filesystem::file_size(list);
    std::size_t count = 0;
    const double open = medianMilliseconds(runs, [&] {
        auto loaded = lists::QuestionList::load(list, *key);
        count = loaded ? loaded->count() : 0;
    });
    auto questions = lists::QuestionList::load(list, *key);
    if (!questions) {
        std::fprintf(stderr, "%s\n", questions.error().message.c_str());
        return 1;
    }
    const long openKilobytes = peakKilobytes();
    lists::QuestionRecord last;
    const double select =
        medianMilliseconds(runs * 20, [&] { last = questions->record(questions->count() - 1); });
    const double save = medianMilliseconds(runs, [&] {
        // An edit of a question in the middle: validated, the old copy gone, the new one last.
        const lists::QuestionEntry edited{
            last.questionText() + " (rivista)",
            {last.answer(0), last.answer(1), last.answer(2), last.answer(3)},
            "2",
            "7"};
        auto line = lists::recordLine(edited);
        if (!line || !questions->replace(questions->count() / 2, *line)) {
            std::fprintf(stderr, "the edit failed\n");
        }
    });
    const long saveKilobytes = peakKilobytes();
    const double dedupe = medianMilliseconds(1, [&] { (void)questions->removeDuplicates(); });
    std::printf("{\"records\": %zu, \"bytes\": %ju, \"open_ms\": %.1f, \"select_last_ms\": %.4f, "
                "\"save_edit_ms\": %.1f, \"remove_duplicates_ms\": %.1f, \"open_peak_kb\": %ld, "
                "\"save_peak_kb\": %ld, \"peak_kb\": %ld}\n",
                count, static_cast<std::uintmax_t>(bytes), open, select, save, dedupe,
                openKilobytes, saveKilobytes, peakKilobytes());
    return 0;
}
