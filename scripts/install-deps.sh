#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the tools need,
# and only those that are missing. Usage: install-deps.sh [GROUP...]
# Groups: build (the default), windows.
set -euo pipefail

build_packages=(
    g++ make cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    perl libpalm-perl
    xvfb xauth fonts-dejavu-core fonts-liberation2
    hyperfine time python3 locales dpkg-dev file
    lintian appstream desktop-file-utils groff-base man-db
    libexpat1-dev gpsbabel
    libxml2-utils librsvg2-bin
)
windows_packages=(
    g++-mingw-w64-x86-64-posix wine64 wine
    nsis zip icoutils librsvg2-bin
    dpkg-dev xvfb xauth xdotool fonts-liberation2
)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(build)
wanted=()
for group in "${groups[@]}"; do
    case "$group" in
        build) wanted+=("${build_packages[@]}") ;;
        windows) wanted+=("${windows_packages[@]}") ;;
        *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if [ ${#missing[@]} -gt 0 ] || ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
        command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
    fi
    sudo=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests write text under a decimal-comma locale, so one must exist.
if [[ " ${groups[*]} " == *" build "* ]] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "Generating the de_DE.UTF-8 locale for the tests"
    "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
