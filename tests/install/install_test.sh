#!/bin/sh
# Installs the build into a temporary prefix and uses the installed programs
# from there, through their launchers on the search path, as a user would;
# then removes what the install manifest lists, as an administrator would.
# Usage: install_test.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
work=$(readlink -f "$(mktemp -d)")   # canonical, as the paths read from links are
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log"
cp "$build/install_manifest.txt" "$work/manifest"
PATH=$prefix/bin:$PATH
export QT_QPA_PLATFORM=offscreen

fail() { echo "install test: $*" >&2; exit 1; }

for program in quorlan-settings quorlan-settings-db; do
    [ "$($program --version)" = "$program $version" ] || fail "$program --version"
done
programs=$(dirname "$(readlink -f "$prefix/bin/quorlan-settings")")
[ "$("$programs/Harnwick.exe" --version)" = "Harnwick.exe $version" ] || fail "Harnwick.exe --version"

# The settings file lives where the program folder's Data points.
data=$(readlink -f "$programs/Data")
[ -d "$data" ] || fail "no settings folder at $programs/Data"
[ "$(stat -c %a "$data")" = 2770 ] || fail "the settings folder is not group-writable and set-group-ID"

# Without it, the window says which file it looked for and how to make one,
# on standard error too, and ends with status 1: offscreen, nobody could
# see its box.
status=0
quorlan-settings 2>"$work/missing.err" || status=$?
[ "$status" = 1 ] || fail "the window without its file ended with status $status"
grep -q "Could not find the settings file $programs/Data/Vortaq.DLL; make one with: quorlan-settings-db create" "$work/missing.err" \
    || { cat "$work/missing.err" >&2; fail "the missing file is not named on standard error"; }
quorlan-settings-db create "$data/Vortaq.DLL" --sample 3 || fail "create"
[ "$(stat -c %a "$data/Vortaq.DLL")" = 600 ] || fail "the new file is readable by others"

# The window started from the search path finds its file: on a private X
# server it maps its window once it has loaded, is still up then, and has
# reported nothing.
shown=0
QT_QPA_PLATFORM=xcb sh "$(dirname "$0")/../x11/run_with_xvfb.sh" sh -c '
    quorlan-settings >"$1/window.out" 2>"$1/window.err" &
    window=$!
    waited=0
    while :; do
        for id in $(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) .*(\"quorlan-settings\" .*/\1/p"); do
            xwininfo -id "$id" | grep -q "Map State: IsViewable" && { kill "$window"; exit 0; }
        done
        kill -0 "$window" 2>/dev/null || exit 3
        [ "$waited" -lt 600 ] || { kill "$window"; exit 4; }
        sleep 0.1
        waited=$((waited + 1))
    done' sh "$work" || shown=$?
[ "$shown" -ne 3 ] || { cat "$work/window.err" >&2; fail "the window ended at start-up"; }
[ "$shown" -ne 4 ] || fail "the window did not show within 60 s"
[ "$shown" -eq 0 ] || fail "no private X server for the window ($shown)"
if grep -q "Run-time error" "$work/window.err"; then cat "$work/window.err" >&2; fail "start-up error"; fi

lines=$("$programs/Harnwick.exe" --list | wc -l)
[ "$lines" -eq 3 ] || fail "Harnwick.exe --list read $lines rows, not 3"

desktop-file-validate "$prefix/share/applications/com.quorlan.Settings.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/com.quorlan.Settings.metainfo.xml" >"$work/appstream.log" \
    || { cat "$work/appstream.log" >&2; fail "AppStream data"; }
grep -q "quorlan\.example" "$prefix/share/metainfo/com.quorlan.Settings.metainfo.xml" \
    && fail "the AppStream data names a placeholder address"
for size in 16 32 48 256; do
    [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/com.quorlan.Settings.png" ] || fail "icon ${size}x${size}"
done
for program in quorlan-settings quorlan-settings-db; do
    [ -s "$prefix/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done

# Removing every file and link the manifest lists leaves only folders and
# the settings file the test made; nothing dangles.
for launcher in "$prefix/bin/quorlan-settings" "$prefix/bin/quorlan-settings-db" "$programs/Data"; do
    grep -qxF "$launcher" "$work/manifest" || fail "the manifest does not list $launcher"
done
while IFS= read -r installed || [ -n "$installed" ]; do
    rm -f "$installed"
done <"$work/manifest"
left=$(find "$prefix" ! -type d)
[ "$left" = "$data/Vortaq.DLL" ] || { echo "$left" >&2; fail "files or links left after removing what the manifest lists"; }
echo "install test: passed"
