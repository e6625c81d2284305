#!/usr/bin/env bash
# Every program and module of the packages is stripped, and a -dbgsym package holds its debug
# symbols where gdb looks for them: /usr/lib/debug/.build-id/XX/YYYY.debug of its build-id. With
# HARDENING given, every program is also built hardened: PIE, full RELRO with immediate binding,
# the stack protector and, unless HARDENING is "no-fortify" (the sanitizer builds), the checked
# functions of _FORTIFY_SOURCE.
#
#     debug_symbols_test.sh PACKAGE_FOLDER [full|no-fortify]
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
    [ -n "${2:-}" ] || continue
    headers="$(readelf -dlW --dyn-syms "$file")"
    name="${file#"$root/main"}"
    [[ "$headers" == *"GNU_RELRO"* && "$headers" == *"BIND_NOW"* ]] ||
        { echo "FAIL: $name lacks full RELRO with immediate binding" >&2; exit 1; }
    if [[ "$name" != *.so ]]; then # a module is a library, neither PIE nor a user of checks
        [[ "$headers" == *"Position-Independent Executable"* ]] ||
            { echo "FAIL: $name is not PIE" >&2; exit 1; }
        [[ "$headers" == *"__stack_chk_fail"* ]] ||
            { echo "FAIL: $name has no stack protector" >&2; exit 1; }
        [[ "$2" == no-fortify || "$headers" =~ __[a-z]+_chk ]] ||
            { echo "FAIL: $name uses no checked function of _FORTIFY_SOURCE" >&2; exit 1; }
    fi
done < <(find "$root/main" -type f -print0)
# The game, the editor, the list tool and the sound module.
[ "$count" -ge 4 ] || { echo "FAIL: only $count programs in the package" >&2; exit 1; }
