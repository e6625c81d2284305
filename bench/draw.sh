#!/usr/bin/env bash
# The game's question draw on a 1,000,000-question list of each shape, the first of a run and a
# later one (the last games' questions kept apart), against one bare pass over it (decipher and
# read every record); the old re-reading draw on a 10,000-question list; and the draw's peak
# memory as the list grows. Ratios of figures taken in the same run are what count.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DBRIVO_BENCH=ON -DBRIVO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_draw make_big_list >/dev/null
bin="$build/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for n in 10000 100000 300000 1000000; do
    "$bin/make_big_list" --config "$bin/brivo.ini" --records "$n" "$work/$n.dom" "$work/$n.txt" >/dev/null
done
"$bin/make_big_list" --config "$bin/brivo.ini" --shape quoted --records 1000000 "$work/quoted.dom" \
    "$work/quoted.txt" >/dev/null
# Repetitions interleaved at random, so that the draw and its peer see the same load; three
# runs, each its median, so that the spread shows; then one run on quoted records.
for run in 1 2 3 quoted; do
    list="$work/1000000.dom"
    [ "$run" = quoted ] && list="$work/quoted.dom"
    "$bin/bench_draw" "$list" --benchmark_repetitions=10 \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_format=json >"$work/big-$run.json" 2>/dev/null
done
"$bin/bench_draw" "$work/10000.dom" --old --benchmark_format=json >"$work/small.json" 2>/dev/null
python3 - "$work/small.json" "$work"/big-{1,2,3,quoted}.json <<'PY'
import json, sys
def times(path, suffix=""):
    out = {}
    for b in json.load(open(path))["benchmarks"]:
        name = b["name"]
        if suffix and not name.endswith(suffix):
            continue
        out[name.replace(suffix, "")] = b["real_time"]
    return out
small = times(sys.argv[1])
for run, path in zip(("run 1", "run 2", "run 3", "quoted records"), sys.argv[2:]):
    big = times(path, "_median")
    ratio = big['game_draw'] / big['bare_decipher_and_read']
    later = big['game_draw_in_a_run'] / big['bare_decipher_and_read']
    print(f"1,000,000 questions, {run}: draw {big['game_draw']:.0f} ms, one bare pass "
          f"{big['bare_decipher_and_read']:.0f} ms: {ratio:.2f}x; a later game of a run "
          f"{big['game_draw_in_a_run']:.0f} ms: {later:.2f}x (target <= 1.15x)")
print(f"10,000 questions: draw {small['game_draw']:.2f} ms, re-reading draw {small['rereading_draw']:.1f} ms: "
      f"{small['rereading_draw'] / small['game_draw']:.0f}x faster")
PY
for n in 100000 300000 1000000; do
    rss=$(/usr/bin/time -v "$bin/bench_draw" "$work/$n.dom" --benchmark_filter=game_draw \
        --benchmark_min_time=0.01 2>&1 >/dev/null | awk '/Maximum resident/ {print $6}')
    echo "peak memory of the draw, $n questions: $((rss / 1024)) MB"
done
