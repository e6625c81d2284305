# Shared by run.sh and test.sh: install what a fresh Debian 12 machine lacks, then build.
# Sourced, not run: the caller sets BUILD_DIR (and CMAKE_EXTRA, optionally).

BRIVO_PACKAGES=(
    cmake g++ ninja-build pkg-config
    libgtest-dev libgmock-dev
    qt6-base-dev qt6-svg-dev qt6-translations-l10n
    librlottie-dev libmpg123-dev libpulse-dev libgl-dev libfontconfig-dev libcups2-dev
    fonts-dejavu-core fonts-liberation2 fonts-wine
    scdoc gzip
)

# What the tests need beyond the build: the desktop's validators, the tools that build, check
# and unpack the Debian package, poppler to read printed sheets back, and a sound server of the
# tests' own for the sound player to play into.
BRIVO_TEST_PACKAGES=(
    desktop-file-utils appstream libxml2-utils shared-mime-info
    dpkg-dev file binutils lintian
    poppler-utils cups printer-driver-cups-pdf
    pulseaudio pulseaudio-utils
)

brivo_install_missing() {
    local missing=()
    local package
    for package in "${BRIVO_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

brivo_build() {
    local generator=()
    [ -f "$BUILD_DIR/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S "$BRIVO_ROOT" -B "$BUILD_DIR" "${generator[@]}" ${CMAKE_EXTRA:-} >/dev/null
    # Quiet when all is well; the whole log when the build fails.
    if ! cmake --build "$BUILD_DIR" --parallel "$(nproc)" >"$BUILD_DIR/build.log" 2>&1; then
        cat "$BUILD_DIR/build.log" >&2
        return 1
    fi
}
