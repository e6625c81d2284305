#!/usr/bin/env bash
# Time from process start to the game window shown, against a minimal Qt window, same run.
# Both quit on their first event-loop turn after show(); the game is told to by
# BRIVO_QUIT_WHEN_SHOWN, which only this benchmark sets.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
bin="$build/bin"
command -v hyperfine >/dev/null || { echo "needs hyperfine (apt-get install hyperfine)"; exit 2; }
[ -x "$bin/tessaro" ] && [ -x "$bin/minimal_window" ] || { echo "build first: bash bench/run.sh"; exit 2; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/brivo"
# A later run: a stored list, so no dialog stands between start and window.
printf '[Brivo]\nUltima_lista_aperta=%s\n' "$bin/domande.dom" > "$home/.config/brivo/brivo1.0.ini"

export HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
hyperfine --warmup 3 --runs 30 --export-json "$home/startup.json" \
    -n minimal "$bin/minimal_window" \
    -n tessaro "BRIVO_QUIT_WHEN_SHOWN=1 $bin/tessaro" >/dev/null
python3 - "$home/startup.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
m, t = r["minimal"]["mean"], r["tessaro"]["mean"]
print(f"start-up to window shown: tessaro {t*1000:.1f} ms, minimal Qt window {m*1000:.1f} ms, ratio {t/m:.2f}x (target <= 1.5x)")
PY
