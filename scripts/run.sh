#!/usr/bin/env bash
# Starts the window from a build folder. Where there is no display, it says so
# and runs the command-line companion on the bundled example in both
# directions instead.
set -euo pipefail
build=${1:-build/default}
here=$(cd "$(dirname "$0")/.." && pwd)
window="$build/src/app/zentrip-converter"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    if [ -x "$window" ]; then
        exec "$window"
    fi
    echo "run: the window is not built (ZENTRIP_BUILD_APP=OFF?); running the command-line companion on data/example.csv instead."
else
    echo "run: no display (DISPLAY and WAYLAND_DISPLAY are unset); running the command-line companion on data/example.csv instead."
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/src/cli/zentrip-convert" --yes "$here/data/example.csv" "$out/example.pdb"
"$build/src/cli/zentrip-convert" --yes "$out/example.pdb" "$out/example.csv"
cat "$out/example.csv"
