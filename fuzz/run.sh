#!/usr/bin/env bash
# Builds the fuzz target with clang and runs it on a copy of the seed corpus.
#
#   bash fuzz/run.sh [SECONDS]     (default 60; JOBS=N runs N fuzzing processes at once)
#
# The corpus in fuzz/corpus is left as it is; the grown corpus and any crashing input stay in
# the build folder (BUILD_DIR, default build-fuzz), and the exit status is libFuzzer's.
set -euo pipefail
BRIVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$BRIVO_ROOT/build-fuzz}"
SECONDS_TO_RUN="${1:-60}"
JOBS="${JOBS:-1}"

source "$BRIVO_ROOT/scripts/setup.sh"
brivo_install_missing clang libclang-rt-dev

generator=()
[ -f "$BUILD_DIR/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$BRIVO_ROOT" -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ \
    -DBRIVO_FUZZ=ON -DBRIVO_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" --target record_reader_fuzz

RUN_DIR="$BUILD_DIR/fuzz-run"
mkdir -p "$RUN_DIR/corpus" "$RUN_DIR/artifacts"
cp -n "$BRIVO_ROOT"/fuzz/corpus/* "$RUN_DIR/corpus/"
cd "$RUN_DIR"
options=(-max_len=4096 -max_total_time="$SECONDS_TO_RUN" -artifact_prefix="$RUN_DIR/artifacts/"
         -print_final_stats=1)
if [ "$JOBS" -gt 1 ]; then
    # Each job runs for the whole time; the jobs share the corpus folder.
    options+=(-jobs="$JOBS" -workers="$JOBS")
fi
echo "Fuzzing for ${SECONDS_TO_RUN}s with $JOBS job(s); corpus $RUN_DIR/corpus"
exec "$BUILD_DIR/bin/record_reader_fuzz" "${options[@]}" "$RUN_DIR/corpus"
