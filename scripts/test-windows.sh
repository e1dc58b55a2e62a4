#!/usr/bin/env bash
# Cross-builds the core, zentrip-convert.exe and their tests for 64-bit Windows
# with mingw-w64, installs the program into BUILD_DIR/install as the Windows
# package has it, packs that as a ZIP and an NSIS setup program, and runs the
# tests under Wine against the installed program. Usage: test-windows.sh
# BUILD_DIR. Needs no terminal and no display; the Wine prefix lives inside
# BUILD_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)

for tool in x86_64-w64-mingw32-g++-posix wine wineboot wineserver makensis zip unzip; do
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
    -DCMAKE_INSTALL_PREFIX="$build/install" -DZENTRIP_TEST_INSTALLED_CLI=ON \
    -DZENTRIP_WERROR="${ZENTRIP_WERROR:-OFF}" >/dev/null
cmake --build "$build"

# A fresh install tree, stripped as the packages are; the command-line tests
# run the program from there.
rm -rf "$build/install"
cmake --install "$build" --strip >/dev/null
echo "Installed:"
(cd "$build/install" && find . -type f | sed 's|^\./|  |' | sort)

# The ZIP and the setup program, from the same install rules.
rm -rf "$build/packages"
(cd "$build" && cpack -G "ZIP;NSIS" -B "$build/packages" >/dev/null)
ls "$build"/packages/*.zip "$build"/packages/*.exe
zip=$(ls "$build"/packages/*.zip)
# The ZIP holds exactly the install tree, under one folder.
diff <(cd "$build/install" && find . -type f | sed 's|^\./||' | sort) \
     <(unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | sort) ||
    { echo "test-windows: the ZIP and the install tree differ" >&2; exit 1; }

# The setup program, run silently: it installs the same files into the 64-bit
# Program Files with its uninstaller and a Start menu folder, the program
# there starts, and the uninstaller takes everything away again.
target="$WINEPREFIX/drive_c/Program Files/Zentrip Converter"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zentrip Converter"
fail() { echo "test-windows: $*" >&2; exit 1; }
wine "$(ls "$build"/packages/*.exe)" /S  # returns when it is done
diff <(cd "$build/install" && find . -type f | sed 's|^\./||' | sort) \
     <(cd "$target" && find . -type f ! -name Uninstall.exe | sed 's|^\./||' | sort) ||
    fail "the setup program installed other files than the install tree holds"
[ -f "$target/Uninstall.exe" ] || fail "the setup program installed no uninstaller"
[ -f "$menu/Uninstall.lnk" ] || fail "the setup program made no Start menu entry"
wine "C:\\Program Files\\Zentrip Converter\\bin\\zentrip-convert.exe" --version | grep -q "^zentrip-convert " ||
    fail "the installed zentrip-convert.exe does not start"
# The uninstaller runs on from a copy of itself and returns at once.
wine "C:\\Program Files\\Zentrip Converter\\Uninstall.exe" /S
for _ in $(seq 60); do [ -e "$target" ] || [ -e "$menu" ] || break; sleep 0.5; done
[ ! -e "$target" ] && [ ! -e "$menu" ] || fail "the uninstaller left files behind"
echo "Setup program: installs, starts and uninstalls"
# Under load, Wine now and then fails to start a test program at all (no
# output, a failure within milliseconds); such a test gets two more tries. A
# real failure fails all three.
ctest --test-dir "$build" --output-on-failure --timeout 120 -j "$(nproc)" --repeat until-pass:3
