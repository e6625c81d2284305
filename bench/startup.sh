#!/usr/bin/env bash
# Time from process start to the game window's first complete frame, against a minimal Qt window
# measured the same way in the same run. Both print the wall-clock moment their first frame is
# done and quit; the game does so only under BRIVO_QUIT_WHEN_SHOWN, which only this benchmark
# and the installed-package test set.
#
# Two platforms: offscreen, and X11 on an Xvfb server started once for the whole run. Two cases:
# a later start (a stored list setting and the caches of earlier runs) and a new user's first
# start (empty cache and configuration folders apart from the stored list setting, made afresh
# before every run). Medians of RUNS alternating runs (default 30).
#
#   bash bench/startup.sh        (BUILD_DIR and RUNS may be set)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
bin="$build/bin"
[ -x "$bin/tessaro" ] && [ -x "$bin/minimal_window" ] || { echo "build first: bash bench/run.sh"; exit 2; }

BRIVO_ROOT="$root"
source "$root/scripts/setup.sh"
brivo_install_missing xvfb python3

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&"$display_fd" || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
exec {display_fd}<&-

RUNS="${RUNS:-30}" python3 - "$bin" "$work" ":$display" <<'PY'
import os, shutil, statistics, subprocess, sys, time

bin, work, display = sys.argv[1:4]
runs = int(os.environ["RUNS"])
home = os.path.join(work, "home")

def fresh_home():
    """A new user who has chosen a list once: the stored list setting and nothing else."""
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, ".config", "brivo"))
    with open(os.path.join(home, ".config", "brivo", "brivo1.0.ini"), "w") as ini:
        ini.write("[Brivo]\nUltima_lista_aperta=%s\n" % os.path.join(bin, "domande.dom"))

def shown(program, platform):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), QT_QPA_PLATFORM=platform,
               BRIVO_QUIT_WHEN_SHOWN="1", DISPLAY=display)
    start = time.time_ns()
    err = subprocess.run([os.path.join(bin, program)], capture_output=True, text=True,
                         env=env, timeout=60).stderr
    painted = [int(l.split()[1]) for l in err.splitlines() if l.startswith("painted-at ")]
    if not painted:
        sys.exit("%s showed no window on %s:\n%s" % (program, platform, err))
    return (painted[0] - start) / 1e6

# The targets: a later start within 1.5x on both platforms, a first start within 2x on X11.
targets = {("offscreen", "later start"): 1.5, ("offscreen", "first start"): None,
           ("xcb", "later start"): 1.5, ("xcb", "first start"): 2.0}
for platform in ("offscreen", "xcb"):
    for case in ("later start", "first start"):
        target = targets[(platform, case)]
        fresh_home()
        for program in ("tessaro", "minimal_window"):   # warm-up: caches, page cache, server
            for _ in range(3):
                shown(program, platform)
        times = {"tessaro": [], "minimal_window": []}
        for _ in range(runs):
            for program in times:
                if case == "first start":
                    fresh_home()
                times[program].append(shown(program, platform))
        t, m = (statistics.median(times[p]) for p in ("tessaro", "minimal_window"))
        aim = f"target <= {target}x" if target else "no target"
        print(f"{platform:9} {case:11}: tessaro {t:5.1f} ms, minimal Qt window {m:5.1f} ms, "
              f"ratio {t / m:.2f}x ({aim})")
PY
