#!/usr/bin/env bash
# Measures the list cipher and the list tool against reference tools on this machine and prints
# ratios of figures taken in the same run. Nothing here fails because the machine is slow: the
# targets are printed beside the ratios for information.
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
    if ! cmake --build "$dir" --parallel "$(nproc)" --target "$@" >"$dir/bench-build.log" 2>&1; then
        cat "$dir/bench-build.log" >&2
        return 1
    fi
}
echo "Building (Release in $BUILD_DIR, RelWithDebInfo in $RWDI_DIR)..."
configure_and_build "$BUILD_DIR" Release domande make_big_list bench_cipher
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

echo "Generating lists in $WORK..."
"$BIN/make_big_list" --config "$CONFIG" --records "$RECORDS" "$WORK/big.dom" "$WORK/plain.txt"
for n in 100000 300000; do
    "$BIN/make_big_list" --config "$CONFIG" --records "$n" "$WORK/list-$n.dom" "$WORK/plain-$n.txt" >/dev/null
done
cp "$WORK/big.dom" "$WORK/list-$RECORDS.dom"

# 1. Cipher throughput, ours against OpenSSL's RC4 in the same binary; repetitions interleaved at
# random so that both see the same load.
for dir in "$BUILD_DIR" "$RWDI_DIR"; do
    "$dir/bin/bench_cipher" --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
        --benchmark_min_time=0.2 --benchmark_format=json >"$WORK/cipher-$(basename "$dir").json" 2>/dev/null
done

# 2. check against deciphering alone. openssl enc -rc4 takes a 16-byte key, so it is given the
# first 16 bytes of the 19-byte list key and its output is not the plain text; the work per byte
# is the same, which is all a timing needs.
KEY16_HEX="$(printf '%s' "${KEY:0:16}" | od -An -tx1 | tr -d ' \n')"
OPENSSL_CMD="$(shell_words openssl enc -rc4 -d -K "$KEY16_HEX" -nosalt -provider legacy \
    -provider default -in "$WORK/big.dom" -out /dev/null)"
CHECK_CMD="$(shell_words "${DOMANDE[@]}" check "$WORK/big.dom")"
"${DOMANDE[@]}" check "$WORK/big.dom" >/dev/null # a list that check refuses would time nothing useful
hyperfine --warmup 1 --runs 5 --style basic --export-json "$WORK/check.json" \
    -n check "$CHECK_CMD" -n "openssl enc -rc4" "$OPENSSL_CMD"

# 3. dedupe on a fresh copy each run against awk on the plain text. awk -F, makes $1 the quoted
# question text (the generated texts hold no comma), so awk keeps exactly the records dedupe
# keeps; with awk's default splitting $1 is the first word, the same on every generated line
# ("Quale"), so `awk '!seen[$1]++'` keeps one line and hashes one key: it is timed too, for
# reference only.
DEDUPE_CMD="$(shell_words "${DOMANDE[@]}" dedupe "$WORK/work.dom")"
AWK_CMD="awk -F, '!seen[\$1]++' $(shell_words "$WORK/plain.txt")> /dev/null"
AWK_FIRST_WORD_CMD="awk '!seen[\$1]++' $(shell_words "$WORK/plain.txt")> /dev/null"
cp "$WORK/big.dom" "$WORK/work.dom"
removed="$("${DOMANDE[@]}" dedupe "$WORK/work.dom" | awk '{print $2}')"
awk_kept="$(awk -F, '!seen[$1]++' "$WORK/plain.txt" | wc -l)"
echo "dedupe removed $removed of $RECORDS records; awk -F, kept $awk_kept"
hyperfine --warmup 1 --runs 5 --style basic --export-json "$WORK/dedupe.json" \
    --prepare "$(shell_words cp "$WORK/big.dom" "$WORK/work.dom")" -n dedupe "$DEDUPE_CMD" -n "awk -F," "$AWK_CMD" \
    -n "awk (first word)" "$AWK_FIRST_WORD_CMD"

# 4. Peak memory of check as the list grows: it should hold the file once, not copy records.
: >"$WORK/memory.txt"
for n in 100000 300000 "$RECORDS"; do
    /usr/bin/time -v "${DOMANDE[@]}" check "$WORK/list-$n.dom" >/dev/null 2>"$WORK/time-$n.txt"
    kb="$(awk -F': *' '/Maximum resident set size/ {print $2}' "$WORK/time-$n.txt")"
    echo "$n $(stat -c %s "$WORK/list-$n.dom") $kb" >>"$WORK/memory.txt"
done

python3 - "$WORK" "$AWK_IS" "$(basename "$BUILD_DIR")" "$(basename "$RWDI_DIR")" <<'EOF'
import json, statistics, sys
work, awk_is, release, rwdi = sys.argv[1:5]

def cipher(name):
    runs = {}
    for b in json.load(open(f"{work}/cipher-{name}.json"))["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"].split("/")[0], []).append(b["bytes_per_second"])
    return {k: statistics.median(v) for k, v in runs.items()}

def hyper(name):
    return {r["command"]: r for r in json.load(open(f"{work}/{name}.json"))["results"]}

def verdict(ok):
    return "meets target" if ok else "BELOW TARGET"

rows = []
for label, name in (("Release", release), ("RelWithDebInfo", rwdi)):
    c = cipher(name)
    ratio = c["CryptBytes"] / c["OpenSslRc4"]
    rows.append((f"cryptBytes / OpenSSL RC4 ({label})",
                 f"{c['CryptBytes']/1e6:.0f} vs {c['OpenSslRc4']/1e6:.0f} MB/s "
                 f"(Rc4::apply {c['Rc4Apply']/1e6:.0f})",
                 f"{ratio:.2f}x", ">= 0.9x", verdict(ratio >= 0.9)))
h = hyper("check")
ratio = h["check"]["median"] / h["openssl enc -rc4"]["median"]
rows.append(("check time / openssl enc -rc4 -d time",
             f"{h['check']['median']*1e3:.0f} vs {h['openssl enc -rc4']['median']*1e3:.0f} ms",
             f"{ratio:.2f}x", "<= 2x", verdict(ratio <= 2)))
h = hyper("dedupe")
ratio = h["dedupe"]["median"] / h["awk -F,"]["median"]
rows.append((f"dedupe time / awk -F, time (awk is {awk_is})",
             f"{h['dedupe']['median']*1e3:.0f} vs {h['awk -F,']['median']*1e3:.0f} ms",
             f"{ratio:.2f}x", "<= 0.5x", verdict(ratio <= 0.5)))
ratio = h["dedupe"]["median"] / h["awk (first word)"]["median"]
rows.append(("dedupe time / awk '!seen[$1]++' time (keeps 1 line)",
             f"{h['dedupe']['median']*1e3:.0f} vs {h['awk (first word)']['median']*1e3:.0f} ms",
             f"{ratio:.2f}x", "reference", ""))

print("\nSummary (medians; throughput in 10^6 bytes/s)")
w = [max(len(r[k]) for r in rows) for k in range(5)]
for r in rows:
    print("  ".join(r[k].ljust(w[k]) for k in range(5)))

print("\nPeak resident memory of domande check")
print(f"{'records':>9} {'list bytes':>12} {'max RSS KiB':>12} {'RSS / list size':>16}")
for line in open(f"{work}/memory.txt"):
    n, size, kb = (int(x) for x in line.split())
    print(f"{n:>9} {size:>12} {kb:>12} {kb*1024/size:>16.2f}")
EOF
