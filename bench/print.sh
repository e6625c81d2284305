#!/usr/bin/env bash
# The quiz-sheet printout of a 10,000-question list into a PDF against a bare QPainter drawing
# the same strings at the same places into a PDF, both in one run, repetitions interleaved so
# that both see the same load. Prints the ratio of the medians; the target (at most 1.3x) is
# printed beside it for information, nothing fails on a slow machine.
#
#   bash bench/print.sh            (BUILD_DIR, QUESTIONS and JOBS may be set)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
questions="${QUESTIONS:-10000}"
source "$root/scripts/setup.sh"
brivo_install_missing libbenchmark-dev libssl-dev python3
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DBRIVO_BENCH=ON -DBRIVO_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target bench_print make_big_list game_assets \
    >"$build/bench-build.log" 2>&1; then
    tail -n 20 "$build/bench-build.log" >&2
    echo "bench/print.sh: the build failed; the whole log is $build/bench-build.log" >&2
    exit 1
fi
bin="$build/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bin/make_big_list" --config "$bin/brivo.ini" --records "$questions" "$work/list.dom" "$work/plain.txt" >/dev/null
"$bin/bench_print" "$work/list.dom" --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/print.json" 2>/dev/null
python3 - "$work/print.json" "$questions" <<'PY'
import json, sys
times = {b["name"].replace("_median", ""): b["real_time"]
         for b in json.load(open(sys.argv[1]))["benchmarks"] if b["name"].endswith("_median")}
sheet, bare = times["quiz_sheet"], times["bare_painter"]
print(f"{int(sys.argv[2]):,} questions to PDF: printout {sheet:.0f} ms, bare QPainter {bare:.0f} ms: "
      f"{sheet / bare:.2f}x (target <= 1.3x)")
PY
