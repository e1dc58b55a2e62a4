#!/usr/bin/env bash
# Measures a bench build and prints two tables: whole-process conversions
# against writing the same output durably, in-process throughput, peak
# memory, growth and start-up, each with its target (bench/bench_table.py);
# then the same for GPX, with GPSBabel beside the floor (bench/gpx_table.py);
# then the map's land checks and SVG (bench/map_table.py); then a batch of
# 1,000 one-waypoint files against writing them and syncing once
# (bench/batch_table.py).
# The files go to a folder made here under $TMPDIR (else /tmp), which should
# be a disk the user's files would be on, and removed at the end.
# Usage: scripts/bench.sh BUILD_FOLDER
# Environment: ZENTRIP_BENCH_RUNS (runs a median, at least 7; default 15),
# ZENTRIP_BENCH_STRICT=1 (exit with 1 when a target is missed).
set -euo pipefail
build=${1:?usage: bench.sh BUILD_FOLDER}
here=$(cd "$(dirname "$0")/.." && pwd)
for tool in python3 dd df /usr/bin/time gpsbabel; do
    command -v "$tool" >/dev/null || { echo "bench.sh: $tool is missing (make deps)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zentrip-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
options=(--runs "${ZENTRIP_BENCH_RUNS:-15}")
[[ ${ZENTRIP_BENCH_STRICT:-0} == 1 ]] && options+=(--strict)
status=0
python3 "$here/bench/bench_table.py" "$build" "$work" "${options[@]}" || status=1
echo
# GPX both ways, against the same floor and against GPSBabel, laid out alike.
python3 "$here/bench/gpx_table.py" "$build" "$work" "${options[@]}" || status=1
echo
python3 "$here/bench/map_table.py" "$build" "$work" "${options[@]}" || status=1
echo
python3 "$here/bench/batch_table.py" "$build" "$work" "${options[@]}" || status=1
exit $status
