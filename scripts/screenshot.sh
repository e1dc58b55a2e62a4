#!/usr/bin/env bash
# Renders the main window, as a first start shows it, to a PNG file on Qt's
# offscreen platform (no display needed); with the tool zentrip-map-screenshot,
# the map of a sample of waypoints.
# Usage: screenshot.sh [BUILD_FOLDER] [OUTPUT.png] [TOOL]
set -euo pipefail
build=${1:-build/default}
out=${2:-docs/screenshot.png}
tool=${3:-zentrip-screenshot}
mkdir -p "$(dirname "$out")"
QT_QPA_PLATFORM=offscreen "$build/src/app/$tool" "$out" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2)
echo "screenshot: wrote $out"
