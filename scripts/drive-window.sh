#!/usr/bin/env bash
# Starts the window under Wine on the X display that it is given (xvfb-run),
# with INPUT as its file, and converts by the keyboard as a user would: Enter
# in the input box starts the conversion, Enter closes the message that says
# the database is made, Ctrl+Q closes the window. Succeeds when OUTPUT has
# been written and the window has ended. Called by test-windows.sh.
# Usage: drive-window.sh PROGRAM INPUT OUTPUT
set -euo pipefail
program=$1
input=$2
output=$3
log=$(dirname "$output")/window.log
fail() { echo "drive-window: $*" >&2; cat "$log" >&2 2>/dev/null; exit 1; }

wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine "$program" "$(winepath -w "$input")" >"$log" 2>&1 &
pid=$!

# find_window TITLE: the X window of that title, once it is shown.
find_window() {
    timeout 120 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
# press WINDOW KEY: gives the window the keyboard and presses the key there.
press() {
    xdotool windowfocus --sync "$1"
    xdotool key --clearmodifiers "$2"
}

main=$(find_window "Zentrip! Waypoint converter V1.2") || true
[ -n "$main" ] || fail "the window did not appear"
# The first start puts the input box first in line for the keyboard.
press "$main" Return
box=$(find_window Success) || true
[ -n "$box" ] || fail "no message said that the database was made"
[ -f "$output" ] || fail "the window said it made $output, which is not there"
press "$box" Return
# The window takes keys again once the message has gone.
for _ in $(seq 60); do
    xdotool search --onlyvisible --name "^Success\$" >/dev/null 2>&1 || break
    sleep 0.5
done
xdotool search --onlyvisible --name "^Success\$" >/dev/null 2>&1 && fail "Enter did not close the message"
press "$main" ctrl+q
for _ in $(seq 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$pid" 2>/dev/null && fail "the window did not close on Ctrl+Q"
wait "$pid" || fail "the window ended with an error"
