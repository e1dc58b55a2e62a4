#!/usr/bin/env bash
# Whole-process cost of zentrip-convert between GPX and the database in both
# directions at 1,000, 16,384 and 65,535 waypoints, median of 7 runs each,
# all measured in the same hyperfine run against
#   - dd writing the same output bytes durably (bs=1M conv=fsync, then sync
#     of the folder), and
#   - GPSBabel reading the same GPX (gpx to unicsv) and writing GPX from the
#     same waypoints (unicsv to gpx).
# Targets at 65,535 waypoints: each direction at most 1.5 times dd, at least
# 10 times faster than GPSBabel, peak memory below 64 MiB.
#   bench/gpx.sh BUILD_FOLDER
set -euo pipefail
build=${1:?usage: gpx.sh BUILD_FOLDER}
convert=$build/src/cli/zentrip-convert
make_database=$build/bench/make_waypoint_database
for program in "$convert" "$make_database"; do
    [[ -x $program ]] || { echo "gpx.sh: $program is not built" >&2; exit 1; }
done
for tool in hyperfine /usr/bin/time gpsbabel; do
    command -v "$tool" >/dev/null || { echo "gpx.sh: $tool is missing (make deps)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zentrip-gpx.XXXXXX")
trap 'rm -rf "$work"' EXIT
dd_target=1.5
babel_target=10
memory_target_kib=$((64 * 1024))

# The median, in seconds, of the hyperfine CSV row of `name`.
median() { awk -F, -v name="$2" '$1 == name { print $4 }' "$1"; }
ms() { awk -v s="$1" 'BEGIN { printf "%.2f", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Peak resident memory of one run, in KiB.
peak_kib() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}

printf '%9s %10s %11s %11s %13s %9s %9s %9s | %11s %11s %13s %9s %9s %9s\n' waypoints gpx_bytes \
    to_pdb dd_pdb babel_read x_dd x_babel peak_MiB to_gpx dd_gpx babel_write x_dd x_babel peak_MiB
for n in 1000 16384 65535; do
    seed=$work/seed$n.pdb gpx=$work/w$n.gpx pdb=$work/w$n.pdb csv=$work/w$n.csv
    "$make_database" "$n" "$seed"
    "$convert" --yes "$seed" "$gpx" >/dev/null 2>&1
    "$convert" --yes "$gpx" "$pdb" >/dev/null 2>&1
    # The same records (the generator names the database and numbers its
    # unique ids its own way).
    records=$((80 + 8 * n + 1))
    cmp -s <(tail -c +$records "$seed") <(tail -c +$records "$pdb") ||
        { echo "gpx.sh: $n waypoints did not come back as the same database" >&2; exit 1; }
    gpsbabel -i gpx -f "$gpx" -o unicsv -F "$csv"
    hyperfine --shell=none --runs 7 --warmup 1 --style none --export-csv "$work/h$n.csv" \
        -n to_pdb "'$convert' --yes '$gpx' '$work/out.pdb'" \
        -n dd_pdb "bash -c \"dd 'if=$pdb' 'of=$work/dd.pdb' bs=1M conv=fsync status=none && sync '$work'\"" \
        -n babel_read "gpsbabel -i gpx -f '$gpx' -o unicsv -F '$work/babel.csv'" \
        -n to_gpx "'$convert' --yes '$pdb' '$work/out.gpx'" \
        -n dd_gpx "bash -c \"dd 'if=$gpx' 'of=$work/dd.gpx' bs=1M conv=fsync status=none && sync '$work'\"" \
        -n babel_write "gpsbabel -i unicsv -f '$csv' -o gpx -F '$work/babel.gpx'" >/dev/null
    to_pdb=$(median "$work/h$n.csv" to_pdb) dd_pdb=$(median "$work/h$n.csv" dd_pdb)
    babel_read=$(median "$work/h$n.csv" babel_read)
    to_gpx=$(median "$work/h$n.csv" to_gpx) dd_gpx=$(median "$work/h$n.csv" dd_gpx)
    babel_write=$(median "$work/h$n.csv" babel_write)
    peak_pdb=$(peak_kib "$convert" --yes "$gpx" "$work/out.pdb")
    peak_gpx=$(peak_kib "$convert" --yes "$pdb" "$work/out.gpx")
    pdb_dd_ratio=$(ratio "$to_pdb" "$dd_pdb") pdb_babel=$(ratio "$babel_read" "$to_pdb")
    gpx_dd_ratio=$(ratio "$to_gpx" "$dd_gpx") gpx_babel=$(ratio "$babel_write" "$to_gpx")
    printf '%9d %10d %9sms %9sms %11sms %9s %9s %9.1f | %9sms %9sms %11sms %9s %9s %9.1f\n' "$n" \
        "$(stat -c %s "$gpx")" "$(ms "$to_pdb")" "$(ms "$dd_pdb")" "$(ms "$babel_read")" \
        "$pdb_dd_ratio" "$pdb_babel" "$(awk -v k="$peak_pdb" 'BEGIN { print k / 1024 }')" \
        "$(ms "$to_gpx")" "$(ms "$dd_gpx")" "$(ms "$babel_write")" "$gpx_dd_ratio" "$gpx_babel" \
        "$(awk -v k="$peak_gpx" 'BEGIN { print k / 1024 }')"
done

at_most() { if awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; then echo met; else echo MISSED; fi; }
at_least() { if awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; then echo met; else echo MISSED; fi; }
echo "65535 waypoints, GPX to PDB against dd: ratio $pdb_dd_ratio (target at most $dd_target): $(at_most "$pdb_dd_ratio" "$dd_target")"
echo "65535 waypoints, PDB to GPX against dd: ratio $gpx_dd_ratio (target at most $dd_target): $(at_most "$gpx_dd_ratio" "$dd_target")"
echo "65535 waypoints, GPSBabel reading GPX is $pdb_babel times slower (target at least $babel_target): $(at_least "$pdb_babel" "$babel_target")"
echo "65535 waypoints, GPSBabel writing GPX is $gpx_babel times slower (target at least $babel_target): $(at_least "$gpx_babel" "$babel_target")"
for peak in "$peak_pdb" "$peak_gpx"; do
    echo "65535 waypoints, peak memory $((peak / 1024)) MiB (target below 64 MiB): $(at_most "$peak" "$((memory_target_kib - 1))")"
done
