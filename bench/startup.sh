#!/usr/bin/env bash
# Time from process start to the first painted game window, against a minimal Qt window, same
# run. Both print the wall-clock moment of their first paint and quit; the game does so only
# under BRIVO_QUIT_WHEN_SHOWN, which only this benchmark and the installed-package test set.
# Medians of 30 alternating runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
bin="$build/bin"
[ -x "$bin/tessaro" ] && [ -x "$bin/minimal_window" ] || { echo "build first: bash bench/run.sh"; exit 2; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/brivo"
# A later run: a stored list, so no dialog stands between start and window.
printf '[Brivo]\nUltima_lista_aperta=%s\n' "$bin/domande.dom" > "$home/.config/brivo/brivo1.0.ini"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" BRIVO_QUIT_WHEN_SHOWN=1

python3 - "$bin" <<'PY'
import os, statistics, subprocess, sys, time
bin = sys.argv[1]
def shown(program):
    start = time.time_ns()
    err = subprocess.run([os.path.join(bin, program)], capture_output=True, text=True).stderr
    painted = [int(l.split()[1]) for l in err.splitlines() if l.startswith("painted-at ")]
    return (painted[0] - start) / 1e6
for program in ("tessaro", "minimal_window"):   # warm-up; the first game start draws the art
    for _ in range(3):
        shown(program)
runs = {"tessaro": [], "minimal_window": []}
for _ in range(30):
    for program in runs:
        runs[program].append(shown(program))
t, m = (statistics.median(runs[p]) for p in ("tessaro", "minimal_window"))
print(f"start to first painted window: tessaro {t:.1f} ms, minimal Qt window {m:.1f} ms, "
      f"ratio {t / m:.2f}x (target <= 1.5x)")
PY
