#!/usr/bin/env bash
# Measures the list cipher, the list tool and the editor's list in memory against reference
# tools on this machine, on both shapes of list, and prints ratios of figures taken in the same
# run. Nothing here fails because the machine is slow: the targets are printed beside the
# ratios for information.
#
#   bash bench/run.sh            (BUILD_DIR, RECORDS and KEEP=1 may be set)
set -euo pipefail
BRIVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$BRIVO_ROOT/build-bench}"
RWDI_DIR="${BUILD_DIR}-relwithdebinfo"
RECORDS="${RECORDS:-1000000}"
# The default list key, as the build writes it into brivo.ini.
KEY="QuizGateKey93MRT8bn"

source "$BRIVO_ROOT/scripts/setup.sh"
brivo_install_missing libbenchmark-dev libssl-dev hyperfine openssl gawk time python3
AWK_IS="$(readlink -f "$(command -v awk)")"

configure_and_build() { # DIR BUILD_TYPE TARGET...
    local dir="$1" type="$2"
    shift 2
    local generator=()
    [ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S "$BRIVO_ROOT" -B "$dir" "${generator[@]}" -DBRIVO_BENCH=ON -DBRIVO_TESTS=OFF \
        -DCMAKE_BUILD_TYPE="$type" >/dev/null
    mkdir -p "$dir"
    if ! cmake --build "$dir" --parallel "${JOBS:-$(nproc)}" --target "$@" >"$dir/bench-build.log" 2>&1; then
        cat "$dir/bench-build.log" >&2
        return 1
    fi
}
echo "Building (Release in $BUILD_DIR, RelWithDebInfo in $RWDI_DIR)..."
configure_and_build "$BUILD_DIR" Release domande make_big_list bench_cipher bench_editor
# RelWithDebInfo (-O2) is the project's default build type; the cipher is measured in both.
configure_and_build "$RWDI_DIR" RelWithDebInfo bench_cipher
BIN="$BUILD_DIR/bin"
# bench/startup.sh times the game against minimal_window from the same build; a failure there
# does not stop the list benchmarks.
configure_and_build "$BUILD_DIR" Release tessaro minimal_window ||
    echo "warning: tessaro or minimal_window did not build; bench/startup.sh cannot run" >&2

WORK="$(mktemp -d "${TMPDIR:-/tmp}/brivo-bench-XXXXXX")"
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$WORK"' EXIT
CONFIG="$WORK/brivo.ini"
printf '[General]\nListCipherKey=%s\n' "$KEY" >"$CONFIG"
DOMANDE=("$BIN/domande" --config "$CONFIG")
shell_words() { printf '%q ' "$@"; } # a command line for hyperfine's shell

# Two shapes: the bench's own short records (about 70 bytes, one question in twenty repeated)
# and quoted records of about 86 bytes (questions of about 40 characters with an accented
# letter, a third of them repeated).
SHAPES=(short quoted)
echo "Generating lists in $WORK..."
for shape in "${SHAPES[@]}"; do
    "$BIN/make_big_list" --config "$CONFIG" --shape "$shape" --records "$RECORDS" \
        "$WORK/$shape.dom" "$WORK/$shape.txt"
    for n in 100000 300000; do
        "$BIN/make_big_list" --config "$CONFIG" --shape "$shape" --records "$n" \
            "$WORK/$shape-$n.dom" "$WORK/$shape-$n.txt" >/dev/null
    done
    cp "$WORK/$shape.dom" "$WORK/$shape-$RECORDS.dom"
done

# 1. Cipher throughput, ours against OpenSSL's RC4 in the same binary; repetitions interleaved at
# random so that both see the same load. Three runs, each its median, so that the spread shows.
for dir in "$BUILD_DIR" "$RWDI_DIR"; do
    for run in 1 2 3; do
        "$dir/bin/bench_cipher" --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
            --benchmark_min_time=0.2 --benchmark_format=json \
            >"$WORK/cipher-$(basename "$dir")-$run.json" 2>/dev/null
    done
done

# 2. check against deciphering alone. openssl enc -rc4 takes a 16-byte key, so it is given the
# first 16 bytes of the 19-byte list key and its output is not the plain text; the work per byte
# is the same, which is all a timing needs.
KEY16_HEX="$(printf '%s' "${KEY:0:16}" | od -An -tx1 | tr -d ' \n')"
for shape in "${SHAPES[@]}"; do
    "${DOMANDE[@]}" check "$WORK/$shape.dom" >/dev/null # a list check refuses would time nothing useful
    hyperfine --warmup 2 --runs 11 --style basic --export-json "$WORK/check-$shape.json" \
        -n check "$(shell_words "${DOMANDE[@]}" check "$WORK/$shape.dom")" \
        -n "openssl enc -rc4" "$(shell_words openssl enc -rc4 -d -K "$KEY16_HEX" -nosalt \
            -provider legacy -provider default -in "$WORK/$shape.dom" -out /dev/null)"
done

# 3. dedupe on a fresh copy each run against awk on the plain text. awk -F, makes $1 the quoted
# question text (the generated texts hold no comma), so awk keeps exactly the records dedupe
# keeps.
for shape in "${SHAPES[@]}"; do
    cp "$WORK/$shape.dom" "$WORK/work.dom"
    removed="$("${DOMANDE[@]}" dedupe "$WORK/work.dom" | awk '{print $2}')"
    awk_kept="$(awk -F, '!seen[$1]++' "$WORK/$shape.txt" | wc -l)"
    echo "$shape: dedupe removed $removed of $RECORDS records; awk -F, kept $awk_kept"
    hyperfine --warmup 1 --runs 7 --style basic --export-json "$WORK/dedupe-$shape.json" \
        --prepare "$(shell_words cp "$WORK/$shape.dom" "$WORK/work.dom")" \
        -n dedupe "$(shell_words "${DOMANDE[@]}" dedupe "$WORK/work.dom")" \
        -n "awk -F," "awk -F, '!seen[\$1]++' $(shell_words "$WORK/$shape.txt")> /dev/null"
done

# 4. The editor window on the offscreen platform, each figure against its peer above.
for shape in "${SHAPES[@]}"; do
    cp "$WORK/$shape.dom" "$WORK/editor.dom"
    "$BIN/bench_editor" --config "$CONFIG" "$WORK/editor.dom" 5 >"$WORK/editor-$shape.json" \
        2>"$WORK/editor-$shape.log"
done

# 5. Peak memory as the list grows: check reads in pieces (flat), dedupe holds its set of texts.
: >"$WORK/memory.txt"
for shape in "${SHAPES[@]}"; do
    for n in 100000 300000 "$RECORDS"; do
        /usr/bin/time -v "${DOMANDE[@]}" check "$WORK/$shape-$n.dom" >/dev/null 2>"$WORK/time.txt"
        check_kb="$(awk -F': *' '/Maximum resident set size/ {print $2}' "$WORK/time.txt")"
        cp "$WORK/$shape-$n.dom" "$WORK/work.dom"
        /usr/bin/time -v "${DOMANDE[@]}" dedupe "$WORK/work.dom" >/dev/null 2>"$WORK/time.txt"
        dedupe_kb="$(awk -F': *' '/Maximum resident set size/ {print $2}' "$WORK/time.txt")"
        echo "$shape $n $(stat -c %s "$WORK/$shape-$n.dom") $check_kb $dedupe_kb" >>"$WORK/memory.txt"
    done
done

# 6. dedupe of a list of one record repeated: what it removes must not grow its memory.
: >"$WORK/repeated.txt"
for n in 1000000 4000000; do
    { echo "domanda,risposta1,risposta2,risposta3,risposta4,corretta,livello"
      awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) print "sempre la stessa domanda,a,b,c,d,1,1" }'
    } >"$WORK/repeated.csv"
    "${DOMANDE[@]}" import "$WORK/repeated.csv" "$WORK/repeated.dom" >/dev/null
    /usr/bin/time -v "${DOMANDE[@]}" dedupe "$WORK/repeated.dom" >/dev/null 2>"$WORK/time.txt"
    kb="$(awk -F': *' '/Maximum resident set size/ {print $2}' "$WORK/time.txt")"
    echo "$n $(stat -c %s "$WORK/repeated.csv") $kb" >>"$WORK/repeated.txt"
done
rm -f "$WORK/repeated.csv" "$WORK/repeated.dom"

python3 - "$WORK" "$AWK_IS" "$(basename "$BUILD_DIR")" "$(basename "$RWDI_DIR")" <<'EOF'
import json, statistics, sys
work, awk_is, release, rwdi = sys.argv[1:5]

def cipher(name, run):
    runs = {}
    for b in json.load(open(f"{work}/cipher-{name}-{run}.json"))["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"].split("/")[0], []).append(b["bytes_per_second"])
    return {k: statistics.median(v) for k, v in runs.items()}

def hyper(name):
    return {r["command"]: r for r in json.load(open(f"{work}/{name}.json"))["results"]}

def verdict(ok):
    return "meets target" if ok else "BELOW TARGET"

rows = []
for label, name in (("Release", release), ("RelWithDebInfo", rwdi)):
    runs = [cipher(name, r) for r in (1, 2, 3)]
    ratios = [c["CryptBytes"] / c["OpenSslRc4"] for c in runs]
    mid = statistics.median(ratios)
    rows.append((f"cryptBytes / OpenSSL RC4 ({label}), 3 runs",
                 " ".join(f"{c['CryptBytes']/1e6:.0f}/{c['OpenSslRc4']/1e6:.0f}" for c in runs)
                 + " MB/s",
                 f"{mid:.2f}x ({min(ratios):.2f}-{max(ratios):.2f})", ">= 0.9x",
                 verdict(min(ratios) >= 0.9)))
for shape in ("short", "quoted"):
    h = hyper(f"check-{shape}")
    ratio = h["check"]["median"] / h["openssl enc -rc4"]["median"]
    rows.append((f"check / openssl enc -rc4 -d ({shape})",
                 f"{h['check']['median']*1e3:.0f} vs {h['openssl enc -rc4']['median']*1e3:.0f} ms",
                 f"{ratio:.2f}x", "<= 1.15x", verdict(ratio <= 1.15)))
for shape in ("short", "quoted"):
    h = hyper(f"dedupe-{shape}")
    ratio = h["dedupe"]["median"] / h["awk -F,"]["median"]
    rows.append((f"dedupe / awk -F, ({shape}; awk is {awk_is})",
                 f"{h['dedupe']['median']*1e3:.0f} vs {h['awk -F,']['median']*1e3:.0f} ms",
                 f"{ratio:.2f}x", "<= 0.30x", verdict(ratio <= 0.30)))
for shape in ("short", "quoted"):
    e = json.load(open(f"{work}/editor-{shape}.json"))
    check = hyper(f"check-{shape}")["check"]["median"] * 1e3
    dedupe = hyper(f"dedupe-{shape}")["dedupe"]["median"] * 1e3
    rows.append((f"editor: open the list / check ({shape})",
                 f"{e['open_ms']:.0f} vs {check:.0f} ms", f"{e['open_ms']/check:.2f}x", "<= 1.2x",
                 verdict(e["open_ms"] <= 1.2 * check)))
    rows.append((f"editor: fields of the last question ({shape})",
                 f"{e['select_last_ms']*1e3:.1f} us", "", "< 50 ms",
                 verdict(e["select_last_ms"] < 50)))
    rows.append((f"editor: save an edit / dedupe ({shape})",
                 f"{e['save_edit_ms']:.0f} vs {dedupe:.0f} ms", f"{e['save_edit_ms']/dedupe:.2f}x",
                 "<= 1.5x", verdict(e["save_edit_ms"] <= 1.5 * dedupe)))
    rows.append((f"editor: remove duplicates / dedupe ({shape})",
                 f"{e['remove_duplicates_ms']:.0f} vs {dedupe:.0f} ms",
                 f"{e['remove_duplicates_ms']/dedupe:.2f}x", "<= 1.1x",
                 verdict(e["remove_duplicates_ms"] <= 1.1 * dedupe)))
    rows.append((f"editor: undo a delete / save an edit ({shape})",
                 f"{e['undo_delete_ms']:.0f} vs {e['save_edit_ms']:.0f} ms",
                 f"{e['undo_delete_ms']/e['save_edit_ms']:.2f}x", "<= 1x",
                 verdict(e["undo_delete_ms"] <= e["save_edit_ms"])))
    rows.append((f"editor: a filter keystroke, median and worst ({shape})",
                 f"{e['filter_keystroke_ms']:.0f} / {e['filter_keystroke_worst_ms']:.0f} ms", "",
                 "<= 100 ms", verdict(e["filter_keystroke_worst_ms"] <= 100)))
    rows.append((f"editor: peak memory while removing duplicates / list size ({shape})",
                 f"{e['removal_peak_kb']/1024:.0f} MiB of {e['bytes']/2**20:.0f} MiB",
                 f"{e['removal_peak_kb']*1024/e['bytes']:.2f}x", "<= 2x",
                 verdict(e["removal_peak_kb"] * 1024 <= 2 * e["bytes"])))
    rows.append((f"editor: peak memory over the whole run / list size ({shape})",
                 f"{e['peak_kb']/1024:.0f} MiB of {e['bytes']/2**20:.0f} MiB",
                 f"{e['peak_kb']*1024/e['bytes']:.2f}x", "<= 2x",
                 verdict(e["peak_kb"] * 1024 <= 2 * e["bytes"])))
    rows.append((f"editor: peak memory with the list open / list size ({shape})",
                 f"{e['open_peak_kb']/1024:.0f} MiB of {e['bytes']/2**20:.0f} MiB",
                 f"{e['open_peak_kb']*1024/e['bytes']:.2f}x", "<= 3x (with Qt)",
                 verdict(e["open_peak_kb"] * 1024 <= 3 * e["bytes"])))

print("\nSummary (medians; throughput in 10^6 bytes/s)")
w = [max(len(r[k]) for r in rows) for k in range(5)]
for r in rows:
    print("  ".join(r[k].ljust(w[k]) for k in range(5)))

print("\nPeak resident memory of domande check and dedupe")
print(f"{'shape':>7} {'records':>9} {'list bytes':>12} {'check KiB':>10} {'dedupe KiB':>11} {'dedupe / list':>14}")
for line in open(f"{work}/memory.txt"):
    shape, n, size, check_kb, dedupe_kb = line.split()
    print(f"{shape:>7} {n:>9} {size:>12} {check_kb:>10} {dedupe_kb:>11} "
          f"{int(dedupe_kb)*1024/int(size):>14.2f}")

print("\nPeak resident memory of dedupe on one record repeated (bounded: flat, <= 64 MiB)")
for line in open(f"{work}/repeated.txt"):
    n, size, kb = line.split()
    print(f"{n:>9} records, about {int(size)/2**20:.0f} MiB: {int(kb)/1024:.0f} MiB  "
          f"{verdict(int(kb) <= 64 * 1024)}")
EOF
