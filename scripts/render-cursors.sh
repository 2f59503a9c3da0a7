#!/usr/bin/env bash
# Renders the cursor, tool panel, logo and set-up wizard pictures
# (resources/{cursors,gadget,logo,wizard}/*.svg)
# to the PNG files that are embedded in the program. The PNGs are kept in the repository, so
# this only needs running after an SVG changed. Needs ImageMagick with an SVG reader:
# Debian's imagemagick finds one through rsvg-convert (package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources"

# /usr/bin/convert is ImageMagick itself, not a wrapper that might flatten transparency.
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert

if ! command -v rsvg-convert >/dev/null; then
    echo "render-cursors: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
    exit 1
fi

for svg in cursors/*.svg gadget/*.svg logo/*.svg wizard/*.svg loopsmith/*.svg vennick/*.svg; do
    png="${svg%.svg}.png"
    "$convert" -background none -density 96 "$svg" -strip "PNG32:$png"
    echo "$png: $(identify -format '%wx%h' "$png")"
done
