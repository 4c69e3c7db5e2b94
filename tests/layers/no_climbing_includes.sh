#!/bin/sh
# No include climbs out of its folder: every header is named from an include
# root ("store/connection.h"), and a path through ".." would reach a layer's
# headers past the libraries a file links. Names each such line of the C++
# sources as file:line: text, and fails while there is one.
# Usage: no_climbing_includes.sh SOURCE_DIR
set -u
cd "$1" || exit 2
found=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.h.in' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*/)?\.\./' src tools tests bench)
case $? in
    0) printf '%s\n' "$found" >&2
       echo "these includes climb out with ../: name the header from its layer's include root" >&2
       exit 1 ;;
    1) exit 0 ;;
    *) echo "could not read the sources under $1" >&2; exit 2 ;;
esac
