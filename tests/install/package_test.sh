#!/bin/sh
# Makes the Debian package and the tarball from the build and looks inside:
# its control data, its dependencies computed from the binaries, and the
# tools run from the unpacked tree.
# Usage: package_test.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/*.deb)
ls "$work"/out/*.tar.gz >/dev/null || fail "no tarball"

dpkg-deb -I "$deb" >"$work/info"
grep -q "^ Package: quorlan-settings$" "$work/info" || fail "package name"
grep -q "^ Version: $version$" "$work/info" || fail "package version"
grep -q "^ Depends:.*libqt6widgets6" "$work/info" || fail "no Qt dependency computed"
grep -q "^ Depends:.*libsqlcipher" "$work/info" || fail "no SQLCipher dependency computed"

dpkg-deb -x "$deb" "$work/root"
programs=$work/root/usr/lib/quorlan-settings
[ -x "$programs/quorlan-settings" ] && [ -x "$programs/Harnwick.exe" ] || fail "programs not in one folder"
[ "$(readlink "$programs/Data")" = /var/lib/quorlan-settings ] || fail "Data does not point to /var/lib/quorlan-settings"
[ -d "$work/root/var/lib/quorlan-settings" ] || fail "no settings folder"
[ -L "$work/root/usr/bin/quorlan-settings" ] || fail "no launcher"
[ -f "$work/root/usr/share/applications/com.quorlan.Settings.desktop" ] || fail "no desktop entry"
[ -f "$work/root/usr/share/icons/hicolor/16x16/apps/com.quorlan.Settings.png" ] || fail "no 16 x 16 icon"

[ "$("$work/root/usr/bin/quorlan-settings-db" --version)" = "quorlan-settings-db $version" ] || fail "tool --version"
"$work/root/usr/bin/quorlan-settings-db" create "$work/Vortaq.DLL" --sample 2 || fail "create"
mkdir "$work/copy" && cp "$programs/Harnwick.exe" "$work/copy/" && mkdir "$work/copy/Data" \
    && mv "$work/Vortaq.DLL" "$work/copy/Data/"
[ "$("$work/copy/Harnwick.exe" --list | wc -l)" -eq 2 ] || fail "Harnwick.exe --list"
echo "package test: passed"
