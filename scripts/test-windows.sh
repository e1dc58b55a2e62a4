#!/usr/bin/env bash
# Cross-builds the core, both programs and their tests for 64-bit Windows with
# mingw-w64 against a Qt for Windows and an expat built on this machine
# (scripts/windows-qt.sh, cached outside the work tree), installs the programs
# into BUILD_DIR/install as the Windows package has them, packs that as a ZIP
# and an NSIS setup program, and runs under Wine: the setup program, the
# installed window converting a file on a virtual display, the uninstaller,
# and the tests (the window's on Qt's offscreen platform) against the
# installed programs. Usage: test-windows.sh BUILD_DIR. Needs no terminal and
# no display; the Wine prefix lives inside BUILD_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)

for tool in x86_64-w64-mingw32-g++-posix wine wineboot wineserver winepath makensis zip unzip \
    xvfb-run xdotool; do
    command -v "$tool" >/dev/null ||
        { echo "test-windows: $tool is missing; run scripts/install-deps.sh windows" >&2; exit 1; }
done

prefixes=$("$here/scripts/windows-qt.sh")
read -r qt expat <<<"$prefixes"

export WINEPREFIX="$build/wineprefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installer prompts, no window system.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
unset DISPLAY WAYLAND_DISPLAY

# One Wine server for the whole run, so that each test process starts fast;
# stopped at the end, whatever happens.
wineserver -k 2>/dev/null || true  # a server left behind by an interrupted run
# The registry is compared before the setup program and after the
# uninstaller, so a prefix that still holds an install from a stopped run is
# made anew.
[ ! -e "$WINEPREFIX/drive_c/Program Files/Zentrip Converter" ] || rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -w
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
# Creates the prefix on the first run and starts Wine's own background
# services now, with their output going nowhere: started later by the first
# test program, they would keep its output pipe open and hang the build step
# that lists the tests.
wineboot -i </dev/null >/dev/null 2>&1

# Qt's tool chain file finds Qt for Windows and the host's Qt tools, and reads
# the project's own after it.
cmake -S "$here" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DEXPAT_INCLUDE_DIR="$expat/include" -DEXPAT_LIBRARY="$expat/lib/libexpat.a" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZENTRIP_BUILD_APP=ON -DZENTRIP_BUILD_TESTS=ON \
    -DCMAKE_INSTALL_PREFIX="$build/install" -DZENTRIP_TEST_INSTALLED_CLI=ON \
    -DZENTRIP_TEST_SETUP_FOLDER="$build/packages" \
    -DZENTRIP_WERROR="${ZENTRIP_WERROR:-OFF}" >/dev/null
cmake --build "$build" --parallel 8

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

fail() { echo "test-windows: $*" >&2; exit 1; }

# The Windows registry's software keys, machine-wide and the user's, one
# line a key or value, without Wine's own keys (it keeps passing state there).
registry() {
    local hive file
    for hive in 'HKLM\Software' 'HKCU\Software'; do
        file=$(mktemp)
        wine reg export "$hive" "$(winepath -w "$file")" /y >/dev/null 2>&1 ||
            fail "cannot read the registry's $hive"
        iconv -f UTF-16LE -t UTF-8 "$file" | tr -d '\r' |
            grep -v -e '^$' -e '^Windows Registry' |
            awk '/^\[/ { wine = ($0 ~ /\\Software\\Wine(\\|\])/) } !wine'
        rm -f "$file"
    done
}

# The window's settings, from nowhere, so that the first start is a first
# start and the uninstaller's removal is seen.
wine reg delete 'HKCU\Software\Zentrip' /f >/dev/null 2>&1 || true
registry >"$build/registry-before.txt"

# The setup program, run silently: it installs the same files into the 64-bit
# Program Files with its uninstaller and a Start menu folder.
target="$WINEPREFIX/drive_c/Program Files/Zentrip Converter"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zentrip Converter"
wine "$(ls "$build"/packages/*.exe)" /S  # returns when it is done
diff <(cd "$build/install" && find . -type f | sed 's|^\./||' | sort) \
     <(cd "$target" && find . -type f ! -name Uninstall.exe | sed 's|^\./||' | sort) ||
    fail "the setup program installed other files than the install tree holds"
[ -f "$target/Uninstall.exe" ] || fail "the setup program installed no uninstaller"
for entry in "Zentrip Converter" Uninstall; do
    [ -f "$menu/$entry.lnk" ] || fail "the setup program made no Start menu entry \"$entry\""
done
wine "C:\\Program Files\\Zentrip Converter\\bin\\zentrip-convert.exe" --version | grep -q "^zentrip-convert " ||
    fail "the installed zentrip-convert.exe does not start"

# "Open with" offers the window for the files it converts, starting it with
# the file.
command='"C:\Program Files\Zentrip Converter\bin\zentrip-converter.exe" "%1"'
application='HKLM\Software\Classes\Applications\zentrip-converter.exe'
wine reg query "$application\\shell\\open\\command" /ve | tr -d '\r' | grep -q -F "$command" ||
    fail "the setup program registered no command for \"Open with\""
for extension in .pdb .csv .gpx; do
    wine reg query "HKLM\\Software\\Classes\\$extension\\OpenWithList\\zentrip-converter.exe" \
        >/dev/null 2>&1 || fail "\"Open with\" does not offer the window for $extension files"
    wine reg query "$application\\SupportedTypes" /v "$extension" >/dev/null 2>&1 ||
        fail "the window does not list $extension among its types"
done
echo "Setup program: installs both programs, the Start menu entries and \"Open with\""

# The installed window, on a virtual display with its own Wine server, given
# a text file as "Open with" gives it: the keyboard converts it (Enter in the
# input box, Enter again on the message that the database is made) and closes
# the window (Ctrl+Q). The database must hold the same bytes as the Linux
# build's.
(cd "$here" && cmake --preset default >/dev/null && cmake --build --preset default --target zentrip-convert --parallel 8 >/dev/null)
check="$build/window-check"
rm -rf "$check"
mkdir -p "$check/linux"
cp "$here/data/example.csv" "$check/trip.csv"
# The same file name, which names the database inside it.
"$here/build/default/src/cli/zentrip-convert" "$check/trip.csv" "$check/linux/trip.pdb" >/dev/null
wineserver -k 2>/dev/null || true
wineserver -w
# Wine hands WINEQT_* variables on as QT_*; its GDI text would be invisible.
export WINEQT_QPA_PLATFORM=windows:fontengine=directwrite
xvfb-run -a -s "-screen 0 1280x1024x24" "$here/scripts/drive-window.sh" \
    "C:\\Program Files\\Zentrip Converter\\bin\\zentrip-converter.exe" "$check/trip.csv" \
    "$check/trip.pdb" || fail "the installed window did not convert the file"
unset WINEQT_QPA_PLATFORM
cmp "$check/linux/trip.pdb" "$check/trip.pdb" ||
    fail "the window under Wine wrote other bytes than the Linux build"
echo "Installed window: converts $(basename "$check/trip.csv") to the same bytes as on Linux"
wineserver -p
wineboot -i </dev/null >/dev/null 2>&1

# The uninstaller runs on from a copy of itself and returns at once; it takes
# away every file, Start menu entry and registry key, the window's settings
# included.
wine "C:\\Program Files\\Zentrip Converter\\Uninstall.exe" /S
for _ in $(seq 60); do [ -e "$target" ] || [ -e "$menu" ] || break; sleep 0.5; done
[ ! -e "$target" ] && [ ! -e "$menu" ] || fail "the uninstaller left files behind"
for _ in $(seq 20); do
    registry >"$build/registry-after.txt"
    diff -q "$build/registry-before.txt" "$build/registry-after.txt" >/dev/null && break
    sleep 0.5
done
diff "$build/registry-before.txt" "$build/registry-after.txt" ||
    fail "the uninstaller left registry keys behind (above: < before, > after)"
echo "Uninstaller: leaves no file and no registry key"

# The tests. The window's Qt Test programs run on the offscreen platform
# (set by their tests) with Qt for Windows from the cache; Wine passes the Qt
# variables on through cmake/wine-run.sh. Qt Test's output goes to stderr
# instead of the debugger, and the offscreen platform gets fonts with the
# widths of Windows' own (Liberation's are Arial's).
export WINEPATH="$(winepath -w "$qt/bin")"
export QT_FORCE_STDERR_LOGGING=1
export QT_QPA_FONTDIR="$(winepath -w /usr/share/fonts/truetype/liberation2)"
# Under load, Wine now and then fails to start a test program at all (no
# output, a failure within milliseconds); such a test gets two more tries. A
# real failure fails all three. The window's tests (app.*) run one at a time:
# on Windows their settings store is the one registry key of the prefix.
ctest --test-dir "$build" --output-on-failure --timeout 300 -j 8 --repeat until-pass:3 -E '^app\.'
ctest --test-dir "$build" --output-on-failure --timeout 300 --repeat until-pass:3 -R '^app\.'
