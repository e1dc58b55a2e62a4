#!/usr/bin/env bash
# Usage: man_pages_test.sh MAN_SOURCE_FOLDER ZENTRIP_CONVERT
# Every page renders without a warning, and zentrip-convert(1) describes under
# OPTIONS every option that `zentrip-convert --help` lists.
set -euo pipefail
pages=$1
convert=$2
command -v groff >/dev/null || { echo "SKIP: groff is not installed"; exit 77; }

failed=0
for page in "$pages"/*.1; do
    warnings=$(groff -man -ww -z "$page" 2>&1 || true)
    if command -v man >/dev/null; then
        warnings+=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
    fi
    if [ -n "$warnings" ]; then
        echo "FAIL: $(basename "$page") renders with warnings:"; echo "$warnings"; failed=1
    fi
done

# The OPTIONS section as plain text, without hyphenation or justification.
options_section=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -rLL=200n -rHY=0 -P-cbou "$pages/zentrip-convert.1" |
    awk '/^[A-Z][A-Z ]*$/ { in_options = ($0 == "OPTIONS") } in_options')
[ -n "$options_section" ] || { echo "FAIL: zentrip-convert.1 has no OPTIONS section"; failed=1; }

listed=$("$convert" --help | grep -oE '(^|[[:space:],])--?[a-z][a-z-]*' | tr -d ' ,\t' | sort -u)
[ -n "$listed" ] || { echo "FAIL: zentrip-convert --help lists no option"; exit 1; }
for option in $listed; do
    if ! grep -qE -- "(^|[^a-z-])${option}([^a-z-]|$)" <<<"$options_section"; then
        echo "FAIL: zentrip-convert(1) does not describe $option under OPTIONS"; failed=1
    fi
done
[ $failed -eq 0 ] && echo "man pages: $(ls "$pages"/*.1 | wc -l) pages, options: $(echo $listed)"
exit $failed
