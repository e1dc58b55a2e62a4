#!/usr/bin/env bash
# Makes the Windows icon src/app/resources/zentrip-converter.ico from the
# project's SVG: 16, 24, 32 and 48 pixels as bitmaps, 256 pixels as a PNG
# inside the icon (as Windows expects at that size). Needs rsvg-convert
# (librsvg2-bin) and icotool (icoutils). Run again after changing the SVG.
set -euo pipefail
resources=$(cd "$(dirname "$0")/../src/app/resources" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bitmaps=()
for size in 16 24 32 48; do
    rsvg-convert -w "$size" -h "$size" -o "$work/$size.png" "$resources/zentrip-converter.svg"
    bitmaps+=("$work/$size.png")
done
rsvg-convert -w 256 -h 256 -o "$work/256.png" "$resources/zentrip-converter.svg"
icotool --create --output="$resources/zentrip-converter.ico" "${bitmaps[@]}" --raw="$work/256.png"
icotool --list "$resources/zentrip-converter.ico"
