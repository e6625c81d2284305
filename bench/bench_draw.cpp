// The game's question draw against one bare pass over the same list (decipher and read every
// record once), and against drawing by re-reading the list for every random pick, which is how
// the draw worked before it was made one pass.
//
//   bench_draw LIST.dom [--old]     (--old adds the re-reading draw; use it on small lists)
#include "game/core/question_draw.h"
#include "lists/cipher_key.h"
#include "lists/file_source.h"
#include "lists/record.h"
#include "lists/record_stream.h"
#include "lists/working_copy.h"
#include "platform/system/random_source.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace {

std::filesystem::path gList;
std::string gKey;

// Decipher the list and read every record once: the least any draw must do.
void bareDecipherAndRead(benchmark::State& state) {
    for (auto _ : state) {
        auto source = lists::FileSource::openList(gList, gKey);
        lists::RecordStream stream(*source);
        lists::RawRecord record;
        std::size_t records = 0;
        while (*stream.next(record)) {
            ++records;
        }
        benchmark::DoNotOptimize(records);
    }
}

// What the game does: decipher and read the list a piece at a time in memory, and draw.
void gameDraw(benchmark::State& state) {
    auto random = makeSeededRandom(1);
    for (auto _ : state) {
        const auto draw = drawQuestionsFromList(gList.string(), gKey, *random);
        benchmark::DoNotOptimize(draw.levels);
    }
}

// A later game of a run: the questions of the run's last three games are kept apart.
void gameDrawInARun(benchmark::State& state) {
    auto random = makeSeededRandom(1);
    RecentQuestions recent;
    for (std::size_t game = 0; game < RecentQuestions::kGames; ++game) {
        recent.remember(drawQuestionsFromList(gList.string(), gKey, *random, {},
                                              lists::RecordStream::kPieceSize, recent)
                            .levels);
    }
    for (auto _ : state) {
        const auto draw = drawQuestionsFromList(gList.string(), gKey, *random, {},
                                                lists::RecordStream::kPieceSize, recent);
        benchmark::DoNotOptimize(draw.levels);
    }
}

// The draw as it was: count the records, then for each level pick a random record number,
// read the list from its start up to it, and try again until its level matches.
void rereadingDraw(benchmark::State& state) {
    auto random = makeSeededRandom(1);
    const auto plain = *lists::readListPlain(gList, gKey);
    for (auto _ : state) {
        for (int level = 1; level <= 15; ++level) {
            lists::RecordReader counter(plain);
            lists::RawRecord record;
            std::size_t n = 0;
            while (*counter.next(record)) {
                ++n;
            }
            for (int misses = 0; misses <= 10000; ++misses) {
                const int pick = random->uniform(static_cast<int>(n));
                lists::RecordReader reader(plain);
                for (int k = 0; k < pick; ++k) {
                    (void)reader.next(record);
                }
                if (record.items[lists::Level].wholeNumber() == level) {
                    break;
                }
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::cerr << "usage: bench_draw LIST.dom [--old]\n";
        return 2;
    }
    gList = argv[1];
    auto key = lists::loadListCipherKey(std::filesystem::path(argv[0]).parent_path() / "brivo.ini");
    if (!key) {
        std::cerr << key.error().message << "\n";
        return 2;
    }
    gKey = *key;
    benchmark::RegisterBenchmark("bare_decipher_and_read", bareDecipherAndRead)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("game_draw", gameDraw)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("game_draw_in_a_run", gameDrawInARun)
        ->Unit(benchmark::kMillisecond);
    if (argc > 2 && std::string(argv[2]) == "--old") {
        benchmark::RegisterBenchmark("rereading_draw", rereadingDraw)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
