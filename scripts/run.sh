#!/usr/bin/env bash
# Starts the program from a build folder. Until the window is there, this runs
# the command-line companion on the bundled example in both directions.
set -euo pipefail
build=${1:-build/default}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/src/cli/zentrip-convert" --yes "$here/data/example.csv" "$out/example.pdb"
"$build/src/cli/zentrip-convert" --yes "$out/example.pdb" "$out/example.csv"
cat "$out/example.csv"
