#!/bin/sh
# quorlan-settings-db runs on servers and over ssh: its link line and the
# libraries it loads name Qt Core and SQLCipher, never Qt's GUI
# parts or X11.
# Usage: command_line_tool_test.sh BUILD_DIR
set -eu
build=$1
tool="$build/bin/quorlan-settings-db"
fail() { echo "command-line tool test: $*" >&2; exit 1; }

link=$(find "$build" -path '*quorlan-settings-db.dir/link.txt' | head -n 1)
[ -n "$link" ] || fail "no link line for quorlan-settings-db under $build"
if tr ' ' '\n' < "$link" | grep -Ei 'Qt6(Gui|Widgets)|X11|xcb'; then
    fail "the link line names a GUI library"
fi
tr ' ' '\n' < "$link" | grep -q 'Qt6Core' || fail "the link line does not name Qt Core"

loaded=$(ldd "$tool") || fail "ldd cannot read $tool"
if echo "$loaded" | grep -Ei 'libQt6(Gui|Widgets)|libX11|libxcb'; then
    fail "the program loads a GUI library"
fi
echo "$loaded" | grep -q 'libQt6Core' || fail "the program does not load Qt Core"
echo "$loaded" | grep -q 'libsqlcipher' || fail "the program does not load SQLCipher"
