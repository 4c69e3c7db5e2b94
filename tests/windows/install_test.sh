#!/bin/sh
# The Windows build's install rules put into a folder exactly the files the
# Windows Installer package holds, both read from one list: the two
# programs and the faces with their licences, with an empty Data beside
# them, and never Harnwick.exe.
# Usage: install_test.sh CMAKE BUILD_DIR MSIINFO MSI
set -eu
cmake=$1
build=$2
msiinfo=$3
msi=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "windows install test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log" >&2; fail "cmake --install"; }
installed=$(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
[ -n "$installed" ] || fail "nothing was installed"
case " $installed" in *Harnwick.exe*) fail "Harnwick.exe is installed: $installed" ;; esac
[ -d "$work/prefix/Data" ] || fail "no Data folder beside the programs"
for program in quorlan-settings.exe quorlan-settings-db.exe; do
    [ -f "$work/prefix/$program" ] || fail "$program is not in the program folder: $installed"
done

# The package's File table names each file once (a long name after "|"
# where Windows Installer keeps a short one too); the faces lie in fonts/.
packaged=$("$msiinfo" export "$msi" File | tail -n +4 | cut -f3 | tr -d '\r' | sed 's/^.*|//' | sort | tr '\n' ' ')
flat=$(cd "$work/prefix" && find . -type f -printf '%f\n' | sort | tr '\n' ' ')
[ "$flat" = "$packaged" ] || fail "installed: $installed; the package holds: $packaged"
for file in $(cd "$work/prefix" && find . -type f ! -name '*.exe' | sed 's|^\./||'); do
    case "$file" in fonts/*) ;; *) fail "$file is not in the fonts folder" ;; esac
done
