#!/bin/sh
# One version everywhere: what project(VERSION) says is what every program's
# --version prints, the Debian changelog's newest entry, the AppStream
# release, the manual pages and the packages' version; the AppStream release
# and the manual pages carry the day of that changelog entry.
# Usage: version_test.sh BUILD_DIR SOURCE_DIR VERSION
set -eu
build=$1
source=$2
version=$3
fail() { echo "version test: $*" >&2; exit 1; }

changelog=$source/data/debian/changelog
logged=$(dpkg-parsechangelog -l "$changelog" -S Version)
[ "$logged" = "$version" ] \
    || fail "the changelog's newest entry is $logged, the project $version: add an entry for $version (CONTRIBUTING)"
day=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%Y-%m-%d)

for program in quorlan-settings quorlan-settings-db Harnwick.exe; do
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$build/bin/$program" --version) || fail "$program --version failed"
    [ "$said" = "$program $version" ] || fail "$program --version says '$said', not '$program $version'"
done

release=$(grep -o '<release version="[^"]*" date="[^"]*"' "$build/data/com.quorlan.Settings.metainfo.xml" | head -n 1)
[ "$release" = "<release version=\"$version\" date=\"$day\"" ] \
    || fail "the AppStream data's newest release is not $version of $day: $release"

for page in quorlan-settings quorlan-settings-db; do
    head -n 1 "$build/man/$page.1" | grep -q "^\.TH [A-Z-]* 1 $day \"quorlan-settings $version\" " \
        || fail "the manual page of $page is not of version $version and $day"
done

grep -q "^set(CPACK_PACKAGE_VERSION \"$version\")$" "$build/CPackConfig.cmake" \
    || fail "the packages are not of version $version"
echo "version test: $version everywhere"
