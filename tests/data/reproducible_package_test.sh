#!/usr/bin/env bash
# Makes the packages again under the umask most systems give (022) and compares them byte for
# byte with those made under 002: a builder's umask must not show in a package.
#
#     reproducible_package_test.sh PACKAGE_FOLDER BUILD_FOLDER CPACK
set -euo pipefail
again="$(mktemp -d)"
trap 'rm -rf "$again"' EXIT
(cd "$2" && umask 022 && "$3" -G DEB -B "$again" >/dev/null)
status=0
for package in "$1"/*.deb "$1"/*.ddeb; do
    name="$(basename "$package")"
    if ! cmp -s "$package" "$again/$name"; then
        echo "FAIL: $name differs between a build under umask 002 and one under 022" >&2
        ar tv "$package" >&2 || true
        ar tv "$again/$name" >&2 || true
        status=1
    fi
done
exit "$status"
