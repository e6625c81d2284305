#!/usr/bin/env bash
# Every program and module of the packages is stripped, and a -dbgsym package holds its debug
# symbols where gdb looks for them: /usr/lib/debug/.build-id/XX/YYYY.debug of its build-id.
#
#     debug_symbols_test.sh PACKAGE_FOLDER
set -euo pipefail
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
for package in "$1"/*.deb; do
    dpkg-deb -x "$package" "$root/main"
done
for package in "$1"/*.ddeb; do
    dpkg-deb -x "$package" "$root/dbgsym"
done
count=0
while IFS= read -r -d '' file; do
    # Read whole before grep looks: grep -q ends early, and pipefail would count that a failure.
    kind="$(file "$file")"
    [[ "$kind" == *ELF* ]] || continue
    count=$((count + 1))
    if [[ "$kind" != *", stripped"* ]]; then
        echo "FAIL: ${file#"$root/main"} is not stripped" >&2
        exit 1
    fi
    id="$(readelf -n "$file" | sed -n 's/^ *Build ID: //p')"
    debug="$root/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
    sections="$(readelf -S "$debug" 2>/dev/null || true)"
    if [ -z "$id" ] || [[ "$sections" != *.debug_info* ]]; then
        echo "FAIL: no debug symbols for ${file#"$root/main"} (build-id '$id')" >&2
        exit 1
    fi
done < <(find "$root/main" -type f -print0)
# The game, the editor, the list tool and the sound module.
[ "$count" -ge 4 ] || { echo "FAIL: only $count programs in the package" >&2; exit 1; }
