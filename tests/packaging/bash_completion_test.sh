#!/usr/bin/env bash
# Usage: bash_completion_test.sh COMPLETION_FILE ZENTRIP_CONVERT
# The completion offers every option that `zentrip-convert --help` lists, and
# the delimiter's two names after --delimiter and the longitude rule's two
# after --longitudes.
set -euo pipefail
completion=$1
convert=$2
source "$completion"

complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _zentrip_convert
    printf '%s\n' "${COMPREPLY[@]}"
}

failed=0
offered=$(complete_words zentrip-convert -)
listed=$("$convert" --help | grep -oE '(^|[[:space:],])--?[a-z][a-z-]*' | tr -d ' ,\t' | sort -u)
for option in $listed; do
    grep -qxF -- "$option" <<<"$offered" || { echo "FAIL: completion lacks $option"; failed=1; }
done
[ "$(complete_words zentrip-convert --delimiter '' | sort | tr '\n' ' ')" = "comma semicolon " ] ||
    { echo "FAIL: --delimiter does not complete to comma and semicolon"; failed=1; }
[ "$(complete_words zentrip-convert --longitudes '' | sort | tr '\n' ' ')" = "signed west " ] ||
    { echo "FAIL: --longitudes does not complete to west and signed"; failed=1; }
[ $failed -eq 0 ] && echo "bash completion: $(echo $listed)"
exit $failed
