#!/bin/sh
# The package ships the programs without their debugging information, which
# stays beside the build in shipped/.debug/ where each program's link names
# it; stripping keeps the loader's marks; the package stays small.
# Usage: shipped_programs_test.sh OBJDUMP SHIPPED_DIR MSI MAX_BYTES
set -eu
objdump=$1
shipped=$2
msi=$3
max=$4
fail() { echo "shipped programs test: $*" >&2; exit 1; }
sections() { "$objdump" -h "$1" | awk '$1 ~ /^[0-9]+$/ { print $2 }'; }

for program in quorlan-settings quorlan-settings-db; do
    exe=$shipped/$program.exe
    debug=$shipped/.debug/$program.exe.debug
    ! sections "$exe" | grep -q '^\.debug_' || fail "$program.exe keeps debugging sections"
    sections "$exe" | grep -qx '\.gnu_debuglink' || fail "$program.exe names no debugging file"
    # The link's name, from the section's dump (its text column).
    link=$("$objdump" -s -j .gnu_debuglink "$exe" | awk '$1 ~ /^[0-9a-f]+$/ && NF > 1 { printf "%s", $NF }')
    case $link in "$program.exe.debug."*) ;; *) fail "$program.exe names $link" ;; esac
    sections "$debug" | grep -qx '\.debug_info' || fail "no debugging information in $debug"
    marks=$("$objdump" -p "$exe")
    for mark in NX_COMPAT DYNAMIC_BASE HIGH_ENTROPY_VA; do
        echo "$marks" | grep -q "$mark" || fail "$program.exe lost $mark"
    done
done

size=$(stat -c %s "$msi")
[ "$size" -le "$max" ] || fail "the package is $size bytes, more than $max"
echo "shipped programs test: stripped, their debugging information beside them, the package $size bytes"
