#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
BRIVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="${BUILD_DIR:-$BRIVO_ROOT/build}"
source "$BRIVO_ROOT/scripts/setup.sh"

brivo_install_missing "${BRIVO_TEST_PACKAGES[@]}"
CMAKE_EXTRA="-DBRIVO_TESTS=ON ${CMAKE_EXTRA:-}" brivo_build
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
