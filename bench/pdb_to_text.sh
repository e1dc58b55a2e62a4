#!/usr/bin/env bash
# Whole-process cost of turning a waypoint database into text, against
# writing the same output bytes durably with dd: median of 7 runs each, both
# measured here, at 1,000, 16,384 and 65,535 waypoints; and the converter's
# peak memory. Target: at most 2 times dd, under 64 MiB.
# Usage: pdb_to_text.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
convert=$build/src/cli/zentrip-convert
maker=$build/bench/make_waypoint_database
for program in "$convert" "$maker"; do
    [ -x "$program" ] || { echo "pdb_to_text: $program is missing; build it first" >&2; exit 1; }
done
for tool in hyperfine jq /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "pdb_to_text: $tool is needed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zentrip-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
max_ratio=2
max_mib=64

printf '%10s %12s %12s %12s %8s %10s\n' waypoints "text bytes" "convert ms" "dd ms" ratio "peak MiB"
for n in 1000 16384 65535; do
    database=$work/w$n.pdb
    text=$work/w$n.csv
    reference=$work/w$n.reference
    copy=$work/w$n.copy
    "$maker" "$n" "$database"
    "$convert" --yes --to-text "$database" "$text" >/dev/null 2>&1
    cp "$text" "$reference"

    hyperfine --style none --runs 7 --warmup 1 -N --export-json "$work/times$n.json" \
        "'$convert' --yes --to-text '$database' '$text'" \
        "dd if='$reference' of='$copy' bs=1M conv=fsync status=none" >/dev/null 2>&1
    cmp -s "$text" "$reference" || { echo "pdb_to_text: the converted text changed between runs" >&2; exit 1; }
    convert_s=$(jq '.results[0].median' "$work/times$n.json")
    dd_s=$(jq '.results[1].median' "$work/times$n.json")

    /usr/bin/time -v -o "$work/memory$n" "$convert" --yes --to-text "$database" "$text" >/dev/null 2>&1
    peak_kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/memory$n")

    awk -v n="$n" -v bytes="$(stat -c %s "$reference")" -v c="$convert_s" -v d="$dd_s" -v kib="$peak_kib" \
        'BEGIN { printf "%10d %12d %12.1f %12.1f %8.2f %10.1f\n", n, bytes, c * 1000, d * 1000, c / d, kib / 1024 }'
    last_ratio=$(awk -v c="$convert_s" -v d="$dd_s" 'BEGIN { print c / d }')
    last_mib=$(awk -v kib="$peak_kib" 'BEGIN { print kib / 1024 }')
done

verdict=$(awk -v r="$last_ratio" -v m="$last_mib" -v mr="$max_ratio" -v mm="$max_mib" \
    'BEGIN { print (r <= mr && m < mm) ? "within target" : "OVER TARGET" }')
printf '65,535 waypoints: %.2f times dd (target at most %d), peak %.1f MiB (target under %d MiB): %s\n' \
    "$last_ratio" "$max_ratio" "$last_mib" "$max_mib" "$verdict"
