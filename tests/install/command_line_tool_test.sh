#!/bin/sh
# quorlan-settings-db runs on servers and over ssh: the libraries it links
# (its own NEEDED entries, whatever generator wrote the link line) and those
# it loads name Qt Core and SQLCipher, never Qt's GUI parts or X11.
# Usage: command_line_tool_test.sh BUILD_DIR
set -eu
build=$1
tool="$build/bin/quorlan-settings-db"
fail() { echo "command-line tool test: $*" >&2; exit 1; }

linked=$(readelf -dW "$tool" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') || fail "readelf cannot read $tool"
[ -n "$linked" ] || fail "$tool names no library it needs"
if echo "$linked" | grep -Ei 'Qt6(Gui|Widgets)|X11|xcb'; then
    fail "the program links a GUI library"
fi
echo "$linked" | grep -q 'libQt6Core' || fail "the program does not link Qt Core"

loaded=$(ldd "$tool") || fail "ldd cannot read $tool"
if echo "$loaded" | grep -Ei 'libQt6(Gui|Widgets)|libX11|libxcb'; then
    fail "the program loads a GUI library"
fi
echo "$loaded" | grep -q 'libQt6Core' || fail "the program does not load Qt Core"
echo "$loaded" | grep -q 'libsqlcipher' || fail "the program does not load SQLCipher"
