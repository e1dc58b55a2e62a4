#!/usr/bin/env bash
# Builds Qt for Windows (Core, Gui, Widgets, Test, the windows and offscreen
# platform plugins and the styles) and expat with mingw-w64, from Debian's
# source packages of the versions this machine's Qt and expat have, into a
# cache outside the work tree, and prints the two install folders, Qt's
# first:
#   QT_PREFIX EXPAT_PREFIX
# A cache that is already complete is reused as it is; the first build takes
# about 10 minutes on 8 cores. Usage: windows-qt.sh [CACHE_DIR]
# (default ${XDG_CACHE_HOME:-~/.cache}/zentrip). Needs dpkg-dev for
# `apt-get source`; the source list lives under the cache, so nothing in /etc
# changes.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/zentrip}
jobs=${ZENTRIP_QT_JOBS:-8}
triplet=x86_64-w64-mingw32
toolchain=$here/cmake/mingw-w64-x86_64.cmake

log() { echo "windows-qt: $*" >&2; }
fail() { log "$*"; exit 1; }

host_version() {
    dpkg-query -W -f='${Version}' "$1" 2>/dev/null || fail "$1 is not installed"
}
upstream() { local v=${1#*:}; v=${v%-*}; echo "${v%%+*}"; }

qt_debian=$(host_version qt6-base-dev)
expat_debian=$(host_version libexpat1-dev)
qt_prefix=$cache/qt-$(upstream "$qt_debian")-mingw64
expat_prefix=$cache/expat-$(upstream "$expat_debian")-mingw64

# apt with a source list and package lists of its own under the cache: the
# deb-src entries of the suites this machine's Debian release has.
apt_dir=$cache/apt
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=root"
)
apt_ready=
prepare_apt() {
    [ -z "$apt_ready" ] || return 0
    command -v dpkg-source >/dev/null || fail "dpkg-source is missing; run scripts/install-deps.sh windows"
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/sources.list"
    cat >"$apt_dir/sources.list.d/debian-src.sources" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    log "reading the source package lists"
    apt-get "${apt_options[@]}" update -qq
    apt_ready=1
}

# source_versions PACKAGE VERSION: the versions of PACKAGE's source to try,
# best first: VERSION itself, then the others of the same upstream version
# (Debian revisions, such as security updates), newest first.
source_versions() {
    local package=$1 wanted=$2
    apt-cache "${apt_options[@]}" showsrc --only-source "$package" | sed -n 's/^Version: //p' |
        while read -r version; do
            [ "$(upstream "$version")" = "$(upstream "$wanted")" ] || continue
            if [ "$version" = "$wanted" ]; then echo "1 $version"; else echo "2 $version"; fi
        done | sort -k1,1n -k2,2Vr | cut -d' ' -f2 | uniq
}

# fetch_source PACKAGE VERSION DIR: unpacks Debian's source of PACKAGE in the
# version nearest VERSION that the archive serves, its patches applied, into
# DIR (made anew).
fetch_source() {
    local package=$1 dir=$3 version
    prepare_apt
    rm -rf "$dir"
    mkdir -p "$dir.download"
    for version in $(source_versions "$package" "$2"); do
        log "fetching the source of $package $version"
        if (cd "$dir.download" &&
            apt-get "${apt_options[@]}" source -qq --only-source "$package=$version" >/dev/null 2>&1); then
            mv "$(find "$dir.download" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$dir"
            rm -rf "$dir.download"
            return
        fi
        rm -rf "$dir.download"/*
    done
    fail "the archive serves no source of $package $(upstream "$2")"
}

# Qt's base module. Debian's source leaves out a few third-party folders, so
# what needs them is configured off; without FreeType the offscreen plugin
# would silently not be built.
build_qt() {
    local work=$cache/work/qt6-base
    fetch_source qt6-base "$qt_debian" "$work/source"
    rm -rf "$work/build" "$qt_prefix"
    mkdir -p "$work/build"
    log "configuring Qt $(upstream "$qt_debian") for Windows"
    (cd "$work/build" && "$work/source/configure" -release -prefix "$qt_prefix" \
        -xplatform win32-g++ -device-option CROSS_COMPILE=$triplet- -qt-host-path /usr \
        -nomake examples -nomake tests \
        -no-opengl -no-dbus -no-icu -no-pkg-config \
        -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype \
        -no-feature-sql -no-feature-network -no-feature-tabletevent -no-feature-vulkan \
        -no-feature-printsupport -no-feature-concurrent \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >"$work/configure.log" 2>&1 ||
        { tail -n 40 "$work/configure.log" >&2; fail "Qt's configure failed; see $work/configure.log"; }
    log "building Qt (about 10 minutes on 8 cores)"
    cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 ||
        { tail -n 40 "$work/build.log" >&2; fail "building Qt failed; see $work/build.log"; }
    cmake --install "$work/build" >"$work/install.log" 2>&1 ||
        { tail -n 40 "$work/install.log" >&2; fail "installing Qt failed; see $work/install.log"; }
    [ -f "$qt_prefix/plugins/platforms/qoffscreen.dll" ] && [ -f "$qt_prefix/plugins/platforms/qwindows.dll" ] ||
        fail "Qt was built without the windows or the offscreen platform plugin"
    # The MinGW runtime that Qt's DLLs link, beside them, so that programs
    # built against this Qt start from its bin folder on Wine's path.
    local runtime
    for runtime in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
        cp "$($triplet-g++-posix -print-file-name=$runtime)" "$qt_prefix/bin/"
    done
    rm -rf "$work"
    touch "$qt_prefix/.complete"
}

# expat as a static library, so zentrip-convert.exe needs no DLL for it. Its
# configuration header defines XML_DTD and XML_NS without a value, which a
# Debian patch compares with 1; they get that value here.
build_expat() {
    local work=$cache/work/expat
    fetch_source expat "$expat_debian" "$work/source"
    sed -i -e 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' \
           -e 's/^#cmakedefine XML_NS$/#cmakedefine XML_NS 1/' "$work/source/expat/expat_config.h.cmake"
    rm -rf "$expat_prefix"
    log "building expat $(upstream "$expat_debian") for Windows"
    { cmake -S "$work/source/expat" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$expat_prefix" \
          -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
          -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF &&
      cmake --build "$work/build" --parallel "$jobs" &&
      cmake --install "$work/build"; } >"$work/build.log" 2>&1 ||
        { tail -n 40 "$work/build.log" >&2; fail "building expat failed; see $work/build.log"; }
    rm -rf "$work"
    touch "$expat_prefix/.complete"
}

mkdir -p "$cache"
# One build at a time per cache, should two runs start together.
exec 9>"$cache/.lock"
flock 9
[ -f "$qt_prefix/.complete" ] || build_qt
[ -f "$expat_prefix/.complete" ] || build_expat
echo "$qt_prefix $expat_prefix"
