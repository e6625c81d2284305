#!/usr/bin/env bash
# The quiz-sheet printout of a 10,000-question list into a PDF against a bare QPainter drawing
# the same strings at the same places into a PDF, all in one run, repetitions interleaved so
# that all see the same load; once with the list's own questions and once with questions all
# wider than the line, which the printout cuts. The sheet is made at once (quiz_sheet) and as
# the print dialog makes it, in slices from a timer (sheet_job, with the longest slice the
# window waited for). Prints the ratios of the medians; the target (at most 1.3x) is printed
# beside them for information, nothing fails on a slow machine.
#
# Then the print dialog and its preview on 100,000 questions (bench_print_dialog): how long
# each keeps the window waiting, against the scan in one go and Qt's preview widget.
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
if ! cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target bench_print bench_print_dialog make_big_list game_assets \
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
data = json.load(open(sys.argv[1]))["benchmarks"]
times = {b["name"].replace("_median", ""): b for b in data if b["name"].endswith("_median")}
for arg, label in (("0", "the list's questions"), ("1", "long questions, every line cut")):
    bare = times[f"bare_painter/long:{arg}"]["real_time"]
    for name in ("quiz_sheet", "sheet_job"):
        run = times[f"{name}/long:{arg}"]
        extra = ""
        if "longest_slice_ms" in run:
            extra = f", longest wait of the window {run['longest_slice_ms']:.0f} ms"
        print(f"{int(sys.argv[2]):,} questions to PDF, {label}: {name} {run['real_time']:.0f} ms, "
              f"bare QPainter {bare:.0f} ms: {run['real_time'] / bare:.2f}x (target <= 1.3x){extra}")
PY
"$bin/make_big_list" --config "$bin/brivo.ini" --records 100000 "$work/big.dom" "$work/big.txt" >/dev/null
"$bin/bench_print_dialog" "$work/big.dom" 2>/dev/null
