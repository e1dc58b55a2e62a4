#!/usr/bin/env bash
# Whole-process cost of zentrip-convert in both directions at 1,000, 16,384
# and 65,535 waypoints, set against dd writing the same database bytes
# durably (bs=1M conv=fsync), median of 7 runs each, measured in the same
# hyperfine run. Targets at 65,535 waypoints: text to PDB at most 2 times
# dd, peak memory below 128 MiB.
#   bench/text_to_pdb.sh BUILD_FOLDER
set -euo pipefail
build=${1:?usage: text_to_pdb.sh BUILD_FOLDER}
convert=$build/src/cli/zentrip-convert
make_text=$build/bench/make_waypoint_text
for program in "$convert" "$make_text"; do
    [[ -x $program ]] || { echo "text_to_pdb.sh: $program is not built" >&2; exit 1; }
done
for tool in hyperfine /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "text_to_pdb.sh: $tool is missing (make deps)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zentrip-text-to-pdb.XXXXXX")
trap 'rm -rf "$work"' EXIT
ratio_target=2
memory_target_kib=$((128 * 1024))

# The median, in seconds, of the hyperfine CSV row of `name`.
median() { awk -F, -v name="$2" '$1 == name { print $4 }' "$1"; }

# Peak resident memory of one run, in KiB.
peak_kib() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}

printf '%9s %12s %14s %12s %14s %8s %12s\n' waypoints pdb_bytes to_pdb_median dd_median to_text_median ratio peak_MiB
for n in 1000 16384 65535; do
    text=$work/w$n.csv pdb=$work/w$n.pdb
    "$make_text" "$n" "$text"
    "$convert" --yes --to-pdb "$text" "$pdb" >/dev/null 2>&1
    bytes=$(stat -c %s "$pdb")
    if ((bytes != 80 + 304 * n)); then
        echo "text_to_pdb.sh: $n waypoints gave $bytes bytes, not $((80 + 304 * n))" >&2
        exit 1
    fi
    hyperfine --shell=none --runs 7 --warmup 1 --style none --export-csv "$work/h$n.csv" \
        -n to_pdb "'$convert' --yes --to-pdb '$text' '$work/out.pdb'" \
        -n dd "dd 'if=$pdb' 'of=$work/dd.pdb' bs=1M conv=fsync status=none" \
        -n to_text "'$convert' --yes --to-text '$pdb' '$work/out.csv'" >/dev/null
    to_pdb=$(median "$work/h$n.csv" to_pdb)
    dd=$(median "$work/h$n.csv" dd)
    to_text=$(median "$work/h$n.csv" to_text)
    ratio=$(awk -v a="$to_pdb" -v b="$dd" 'BEGIN { printf "%.2f", a / b }')
    peak=$(peak_kib "$convert" --yes --to-pdb "$text" "$work/out.pdb")
    printf '%9d %12d %13.2fms %10.2fms %12.2fms %8s %12.1f\n' "$n" "$bytes" \
        "$(awk -v s="$to_pdb" 'BEGIN { print s * 1000 }')" "$(awk -v s="$dd" 'BEGIN { print s * 1000 }')" \
        "$(awk -v s="$to_text" 'BEGIN { print s * 1000 }')" "$ratio" \
        "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
done

verdict() { if awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; then echo met; else echo MISSED; fi; }
echo "65535 waypoints, text to PDB against dd: ratio $ratio (target at most $ratio_target): $(verdict "$ratio" "$ratio_target")"
echo "65535 waypoints, peak memory $((peak / 1024)) MiB (target below 128 MiB): $(verdict "$peak" "$((memory_target_kib - 1))")"
