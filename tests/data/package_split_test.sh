#!/usr/bin/env bash
# The three packages hold, between them, exactly what the install step lays out (a file left out
# of every component would be missing from all of them), and each program is where Debian puts it:
# the game in brivo (games), the authoring programs in brivo-editor (education), the key, the
# default list and the file type in brivo-data.
#
#     package_split_test.sh PACKAGE_FOLDER BUILD_FOLDER
set -euo pipefail
folder="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root/installed" cmake --install "$2" --prefix /usr >/dev/null
for package in "$folder"/*.deb; do
    dpkg-deb -x "$package" "$root/packaged"
done
files() { (cd "$1" && find . ! -type d | sort); }
if ! diff <(files "$root/installed") <(files "$root/packaged") >&2; then
    echo "FAIL: the packages do not hold what the install step lays out (< installed, > packaged)" >&2
    exit 1
fi
holds() { # PACKAGE SECTION FILE...
    local package
    package="$(echo "$folder/$1"_*.deb)"
    [ "$(dpkg-deb -f "$package" Section)" = "$2" ] || { echo "FAIL: $1 is not in $2" >&2; exit 1; }
    local contents
    contents="$(dpkg-deb -c "$package")"
    shift 2
    for file in "$@"; do
        [[ "$contents" == *" ./$file"* ]] || { echo "FAIL: $package lacks $file" >&2; exit 1; }
    done
}
holds brivo games usr/games/tessaro usr/lib/games/brivo/libbrivo_sound.so
holds brivo-editor education usr/bin/brivo-editor usr/bin/domande
holds brivo-data games etc/brivo/brivo.ini usr/share/brivo/domande.dom \
    usr/share/brivo/shipped-key.ini usr/share/mime/packages/brivo.xml
