#!/usr/bin/env bash
# Usage: deb_package_test.sh BUILD_FOLDER WORK_FOLDER
# Builds the .deb from BUILD_FOLDER into WORK_FOLDER, checks that it holds the
# documents a Debian package needs, and runs lintian on the package and
# appstreamcli and desktop-file-validate on the files it installs, each where
# it is installed. lintian must show no error and no warning.
set -euo pipefail
build=$1
work=$2
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single .deb in $work"; exit 1; }
deb=${debs[0]}
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"

failed=0
for file in usr/bin/zentrip-converter usr/bin/zentrip-convert \
            usr/share/doc/zentrip-converter/copyright usr/share/doc/zentrip-converter/changelog.gz \
            usr/share/man/man1/zentrip-convert.1.gz usr/share/man/man1/zentrip-converter.1.gz \
            usr/share/bash-completion/completions/zentrip-convert \
            usr/share/applications/org.zentrip.Converter.desktop \
            usr/share/metainfo/org.zentrip.Converter.metainfo.xml; do
    [ -f "$work/root/$file" ] || { echo "FAIL: the package lacks /$file"; failed=1; }
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$work/root/usr/share/doc/zentrip-converter/copyright" ||
    { echo "FAIL: the copyright file is not in the machine-readable format"; failed=1; }
grep -q '^Files: data/map/ne_110m_land.geojson' "$work/root/usr/share/doc/zentrip-converter/copyright" ||
    { echo "FAIL: the copyright file does not credit the map's land outline"; failed=1; }
maintainer=$(dpkg-deb -f "$deb" Maintainer)
case "$maintainer" in
    *localhost*|"") echo "FAIL: placeholder maintainer '$maintainer'"; failed=1 ;;
esac

if command -v lintian >/dev/null; then
    # Errors and warnings fail; an overridden tag is listed with its reason but passes.
    status=0
    report=$(lintian --fail-on error,warning --show-overrides "$deb" 2>&1) || status=$?
    grep -v 'running with root privileges' <<<"$report" || true
    [ $status -eq 0 ] || { echo "FAIL: lintian found errors or warnings"; failed=1; }
else
    echo "lintian is not installed; skipped"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --pedantic --no-net \
        "$work/root/usr/share/metainfo/org.zentrip.Converter.metainfo.xml" ||
        { echo "FAIL: appstreamcli"; failed=1; }
else
    echo "appstreamcli is not installed; skipped"
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$work/root/usr/share/applications/org.zentrip.Converter.desktop" ||
        { echo "FAIL: desktop-file-validate"; failed=1; }
fi
[ $failed -eq 0 ] && echo "package: $(basename "$deb") passes"
exit $failed
