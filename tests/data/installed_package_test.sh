#!/usr/bin/env bash
# Unpacks the Debian packages (the game, the editor and their data) into a temporary root and
# starts a program from there, so it runs with the installed layout: the data folder in
# usr/share/brivo, the key file in etc/brivo.
#
#     installed_package_test.sh PACKAGE_FOLDER game|tool|editor
#
# Exits 77 (skipped) for the editor while the package does not hold one.
set -euo pipefail
program="$2"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
for package in "$1"/*.deb; do
    dpkg-deb -x "$package" "$root"
done
data="$root/usr/share/brivo"
# A user of one's own, so nothing of the machine's settings, cache or scratch folder is used.
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_CACHE_HOME="$root/home/.cache"
export XDG_RUNTIME_DIR="$root/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME/brivo" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Every name and every file's content, so that a file rewritten in place shows as well.
installed_files() { (cd "$root" && find etc usr | sort && find etc usr -type f -exec sha256sum {} + | sort -k2); }
before="$(installed_files)"

# Starts a windowed program that quits at its first paint; fails unless it painted.
paint_and_quit() {
    local log="$root/stderr"
    if ! BRIVO_QUIT_WHEN_SHOWN=1 timeout 60 "$@" 2>"$log"; then
        cat "$log" >&2
        echo "FAIL: $* did not start and quit" >&2
        exit 1
    fi
    grep -q '^painted-at ' "$log" || { cat "$log" >&2; echo "FAIL: $1 painted nothing" >&2; exit 1; }
}

case "$program" in
tool)
    # The installed key (found from usr/bin) reads the installed default list.
    "$root/usr/bin/domande" check "$data/domande.dom" >"$root/check"
    grep -q '^total: [1-9]' "$root/check" || { cat "$root/check"; exit 1; }
    "$root/usr/bin/domande" --version
    # The administrator changes the key: the default list still reads, under the key it was
    # shipped with, and a list of one's own made under the old key is rekeyed in one command.
    "$root/usr/bin/domande" export "$data/domande.dom" >"$root/export.csv"
    "$root/usr/bin/domande" import "$root/export.csv" "$root/mine.dom" >/dev/null
    cp "$root/etc/brivo/brivo.ini" "$root/old.ini"
    printf '[General]\nListCipherKey=UnaChiaveNuova\n' >"$root/etc/brivo/brivo.ini"
    before="$(installed_files)" # the key file is the administrator's to change
    "$root/usr/bin/domande" check "$data/domande.dom" >"$root/check"
    grep -q '^total: [1-9]' "$root/check" || { cat "$root/check"; exit 1; }
    if "$root/usr/bin/domande" check "$root/mine.dom" >/dev/null 2>&1; then
        echo "FAIL: a list of the old key read under the new one" >&2
        exit 1
    fi
    "$root/usr/bin/domande" rekey --from "$root/old.ini" "$root/mine.dom"
    "$root/usr/bin/domande" export "$root/mine.dom" | cmp - "$root/export.csv"
    # Named with the others, as a glob over every list would name it, the default list is left
    # as it is and told so: under the new key none of the programs would read it.
    cp "$data/domande.dom" "$root/shipped.dom"
    if "$root/usr/bin/domande" rekey --from "$root/old.ini" "$data/domande.dom" 2>"$root/stderr"; then
        echo "FAIL: the default list was rekeyed" >&2
        exit 1
    fi
    grep -q 'default list' "$root/stderr" || { cat "$root/stderr" >&2; exit 1; }
    cmp "$data/domande.dom" "$root/shipped.dom"
    # The package's folder is the package manager's, root's too (the test may run as root):
    # no list there is written, no lock is left there, and the refusal says to copy it first.
    for command in "import $root/export.csv $data/domande.dom" "dedupe $data/domande.dom" \
                   "merge $data/domande.dom $root/mine.dom" "import $root/export.csv $data/mia.dom"; do
        if "$root/usr/bin/domande" $command >/dev/null 2>"$root/stderr"; then
            echo "FAIL: domande $command wrote into the package's folder" >&2
            exit 1
        fi
        grep -q 'copy the list' "$root/stderr" || { cat "$root/stderr" >&2; exit 1; }
    done
    cmp "$data/domande.dom" "$root/shipped.dom"
    # After the key change the default list still merges into a list of one's own.
    "$root/usr/bin/domande" merge "$root/mine.dom" "$data/domande.dom" >/dev/null
    "$root/usr/bin/domande" check "$root/mine.dom" >"$root/check" || true
    grep -q '^total: [1-9]' "$root/check" || { cat "$root/check"; exit 1; }
    ;;
game)
    # Answers without a display.
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$root/usr/games/tessaro" --version
    # A stored list, so that start-up does not ask for one.
    printf '[Brivo]\nUltima_lista_aperta=%s\n' "$data/domande.dom" \
        >"$XDG_CONFIG_HOME/brivo/brivo1.0.ini"
    paint_and_quit "$root/usr/games/tessaro"
    # The board's pictures came from the data folder: each one drawn is kept in the cache.
    ls "$XDG_CACHE_HOME/brivo/pictures" | grep -q '^sfondo-' ||
        { echo "FAIL: the game drew no picture of $data" >&2; exit 1; }
    # With sound on, the opening theme loads the sound player's module from the installed
    # module folder (the sound itself may find no device to play on).
    # Without a runtime folder (su, ssh) it starts just as quietly.
    env -u XDG_RUNTIME_DIR BRIVO_QUIT_WHEN_SHOWN=1 timeout 60 "$root/usr/games/tessaro" 2>"$root/stderr"
    if grep -v '^painted-at ' "$root/stderr" >&2; then
        echo "FAIL: the game printed more than its first paint without XDG_RUNTIME_DIR" >&2
        exit 1
    fi
    printf 'Sound=si\n' >>"$XDG_CONFIG_HOME/brivo/brivo1.0.ini"
    LD_DEBUG=files paint_and_quit "$root/usr/games/tessaro"
    grep -q "calling init: $root/usr/lib/.*brivo/libbrivo_sound.so" "$root/stderr" ||
        { echo "FAIL: the game loaded no sound module from $root/usr/lib" >&2; exit 1; }
    ;;
editor)
    if [ ! -x "$root/usr/bin/brivo-editor" ]; then
        echo "the package holds no editor yet"
        exit 77
    fi
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$root/usr/bin/brivo-editor" --version
    # Opens the list named on its command line, leaving no working copy behind.
    paint_and_quit "$root/usr/bin/brivo-editor" "$data/domande.dom"
    if [ -n "$(ls -A "$XDG_RUNTIME_DIR"/brivo-* 2>/dev/null)" ]; then
        echo "FAIL: the editor left scratch files" >&2
        exit 1
    fi
    # Without a runtime folder it starts without a word and makes no scratch folder either.
    env -u XDG_RUNTIME_DIR BRIVO_QUIT_WHEN_SHOWN=1 timeout 60 "$root/usr/bin/brivo-editor" \
        "$data/domande.dom" 2>"$root/stderr"
    scratch="$XDG_CACHE_HOME/brivo/scratch"
    if grep -v '^painted-at ' "$root/stderr" >&2 || [ -e "$scratch" ]; then
        echo "FAIL: without XDG_RUNTIME_DIR the editor printed more than its first paint," \
             "or made $scratch" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: $0 PACKAGE_FOLDER game|tool|editor" >&2
    exit 2
    ;;
esac

# Nothing was written into the installed folders (the test may run as root, who could).
if [ "$(installed_files)" != "$before" ]; then
    diff <(echo "$before") <(installed_files) >&2 || true
    echo "FAIL: $program wrote into the installed folders" >&2
    exit 1
fi
