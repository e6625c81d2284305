#!/usr/bin/env bash
# Installs what is missing, builds and starts the game (./run.sh editor: the editor).
set -euo pipefail
BRIVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="${BUILD_DIR:-$BRIVO_ROOT/build}"
source "$BRIVO_ROOT/scripts/setup.sh"

program="${1:-tessaro}"
case "$program" in
    tessaro|editor|domande) ;;
    *) echo "usage: ./run.sh [editor]" >&2; exit 2 ;;
esac
shift || true

brivo_install_missing
brivo_build
exec "$BUILD_DIR/bin/$program" "$@"
