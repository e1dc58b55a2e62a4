#!/usr/bin/env bash
# Renders the main window, as a first start shows it, to a PNG file on Qt's
# offscreen platform (no display needed).
# Usage: screenshot.sh [BUILD_FOLDER] [OUTPUT.png]
set -euo pipefail
build=${1:-build/default}
out=${2:-docs/screenshot.png}
mkdir -p "$(dirname "$out")"
QT_QPA_PLATFORM=offscreen "$build/src/app/zentrip-screenshot" "$out" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2)
echo "screenshot: wrote $out"
