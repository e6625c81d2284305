#!/usr/bin/env bash
# Draws the desktop icons of the game and the editor from their SVG window icons.
#
#     bash assets/scripts/make_icons.sh
#
# Writes data/icons/<size>x<size>/example.brivo.{tessaro,editor}.png at 48, 128 and 256 pixels
# for the hicolor theme (the SVGs themselves are installed as the scalable icons). The PNGs are
# committed, so building needs no drawing tool. Needs: rsvg-convert (Debian: librsvg2-bin).
# Deterministic: rsvg-convert writes no time stamps, so the same SVGs give the same files.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

for size in 48 128 256; do
    out="$root/data/icons/${size}x${size}"
    mkdir -p "$out"
    for program in tessaro editor; do
        rsvg-convert --width "$size" --height "$size" --format png \
            --output "$out/example.brivo.$program.png" "$root/assets/pictures/$program.svg"
    done
done
