#!/usr/bin/env bash
# Runs every benchmark of a build folder: the in-process Google Benchmarks,
# then the whole-process comparisons of bench/*.sh.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
for bench in "$build"/bench/*_bench; do
    echo "== $(basename "$bench") =="
    "$bench" --benchmark_counters_tabular=true
done
for script in "$here"/bench/*.sh; do
    echo "== $(basename "$script") =="
    bash "$script" "$build"
done
