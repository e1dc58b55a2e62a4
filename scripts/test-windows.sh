#!/usr/bin/env bash
# Cross-builds the core, zentrip-convert.exe and their tests for 64-bit Windows
# with mingw-w64 and runs the tests under Wine. Usage: test-windows.sh BUILD_DIR
# Needs no terminal and no display; the Wine prefix lives inside BUILD_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)

for tool in x86_64-w64-mingw32-g++-posix wine wineboot wineserver; do
    command -v "$tool" >/dev/null ||
        { echo "test-windows: $tool is missing; run scripts/install-deps.sh windows" >&2; exit 1; }
done

export WINEPREFIX="$build/wineprefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installer prompts, no window system.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
unset DISPLAY WAYLAND_DISPLAY

# One Wine server for the whole run, so that each test process starts fast;
# stopped at the end, whatever happens.
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true  # a server left behind by an interrupted run
wineserver -w
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# Creates the prefix on the first run and starts Wine's own background
# services now, with their output going nowhere: started later by the first
# test program, they would keep its output pipe open and hang the build step
# that lists the tests.
wineboot -i </dev/null >/dev/null 2>&1

cmake -S "$here" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZENTRIP_BUILD_APP=OFF -DZENTRIP_BUILD_TESTS=ON \
    -DZENTRIP_WERROR="${ZENTRIP_WERROR:-OFF}" >/dev/null
cmake --build "$build"
# Under load, Wine now and then fails to start a test program at all (no
# output, a failure within milliseconds); such a test gets two more tries. A
# real failure fails all three.
ctest --test-dir "$build" --output-on-failure --timeout 120 -j "$(nproc)" --repeat until-pass:3
