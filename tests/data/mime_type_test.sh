#!/usr/bin/env bash
# The file type of question lists: well-formed, and read by the desktop's own MIME database tool
# as *.dom with its English and Italian names.
set -euo pipefail
definition="$1"
xmllint --noout "$definition"

share="$(mktemp -d)"
trap 'rm -rf "$share"' EXIT
database="$share/mime"
mkdir -p "$database/packages"
cp "$definition" "$database/packages/"
# The tool reports what it does not understand on standard error.
complaints="$(XDG_DATA_HOME="$share" update-mime-database "$database" 2>&1 >/dev/null)"
if [ -n "$complaints" ]; then
    echo "$complaints" >&2
    exit 1
fi
grep -qx '50:application/x-brivo-domande:\*\.dom' "$database/globs2"
grep -q '<comment>Brivo question list</comment>' "$database/application/x-brivo-domande.xml"
grep -q '<comment xml:lang="it">Lista domande di Brivo</comment>' \
    "$database/application/x-brivo-domande.xml"
echo "application/x-brivo-domande: *.dom"
