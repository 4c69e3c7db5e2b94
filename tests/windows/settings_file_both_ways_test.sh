#!/bin/sh
# One settings file for both systems: a file made and filled by the Debian
# quorlan-settings-db reads with the Windows programs under Wine, and one
# made by quorlan-settings-db.exe reads with the Debian programs, rows and
# stored passwords alike. The stored passwords go through the ANSI code page
# of a Persian Windows (1256; Wine takes it from the locale fa_IR.UTF-8,
# built here into a folder of the test's own), so a Persian password set by
# `apply --passwords` on one system is the one Harnwick.exe --check-password
# takes on the other. Under a Western code page (1252) Windows refuses to
# store that password and reads the stored one as another password.
# Usage: settings_file_both_ways_test.sh WINE DEBIAN_BIN_DIR WINDOWS_BIN_DIR
set -eu
wine=$1
debian_bin=$2
windows_bin=$3
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY QUORLAN_DB_PASSWORD QUORLAN_PASSWORD_KEY
wineserver=$(dirname "$wine")/wineserver
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "settings file both ways: $*" >&2; exit 1; }

mkdir -p "$work/locale"
localedef -i fa_IR -f UTF-8 "$work/locale/fa_IR.UTF-8" || fail "no locale fa_IR.UTF-8 (the package locales)"
# The Windows programs, under a Persian or a Western system code page.
persian() { LOCPATH="$work/locale" LC_ALL=fa_IR.UTF-8 "$wine" "$@"; }
western() { LC_ALL=C.UTF-8 "$wine" "$@"; }
windows_path() { "$wine" winepath -w "$1" </dev/null; }
"$wine" wineboot -i </dev/null >/dev/null 2>&1 || fail "no Wine prefix"

# Each system's Harnwick.exe in a program folder of its own, reading Data\Vortaq.DLL there.
mkdir -p "$work/debian/Data" "$work/windows/Data"
cp "$debian_bin/Harnwick.exe" "$work/debian/"
cp "$windows_bin/Harnwick.exe" "$work/windows/"
debian_db=$debian_bin/quorlan-settings-db
windows_db=$windows_bin/quorlan-settings-db.exe

cat > "$work/rows.json" <<'ROWS'
[
{"Company_name":"شرکت پخش سپيدار","DataBase_Name":"Mis_1402","DataBase_Type":"SQL Server Authentication","DefaultDb":1,"Id":10,"Server_Name":"db-tabriz.corp.local","User_Name":"hesabdar"},
{"Company_name":"گروه صنعتي کاوه","DataBase_Name":"Acc_1403","DataBase_Type":"SQL Server Authentication","DefaultDb":0,"Id":11,"Server_Name":"10.20.173.12","User_Name":"acc_admin"}
]
ROWS
# Letters of Windows-1256 above ASCII (peh, zheh, gaf, keheh, yeh among them)
# and ASCII beside them.
persian_password='گذرواژه-پژچکي 42'
ascii_password='S3cret!~ "q"'
printf '{"10": "%s", "11": "%s"}' "$persian_password" "$(printf '%s' "$ascii_password" | sed 's/"/\\"/g')" > "$work/passwords.json"
# apply takes passwords only from a file its owner alone may read.
chmod 600 "$work/passwords.json"

# Both Harnwick.exe answer for each row: the right password matches (0),
# a wrong one does not (1).
check_passwords() {
    system=$1
    shift
    for row in 10:"$persian_password" 11:"$ascii_password"; do
        id=${row%%:*}
        password=${row#*:}
        printf '%s\n' "$password" | "$@" --check-password "$id" || fail "$system: the password of row $id does not check"
        status=0
        printf '%s\n' "${password}x" | "$@" --check-password "$id" || status=$?
        [ "$status" = 1 ] || fail "$system: a wrong password of row $id gave status $status"
    done
}
listing() { "$@" | tr -d '\r'; }

# Debian to Windows.
file=$work/debian/Data/Vortaq.DLL
"$debian_db" create "$file" >/dev/null || fail "Debian create"
"$debian_db" apply "$file" "$work/rows.json" --passwords - < "$work/passwords.json" >/dev/null || fail "Debian apply"
cp "$file" "$work/windows/Data/Vortaq.DLL"
listing "$debian_db" list "$file" > "$work/debian.list"
[ "$(wc -l < "$work/debian.list")" = 2 ] || fail "Debian lists $(wc -l < "$work/debian.list") rows"
listing persian "$windows_db" list "$(windows_path "$work/windows/Data/Vortaq.DLL")" </dev/null > "$work/windows.list" \
    || fail "quorlan-settings-db.exe cannot list the Debian file"
cmp -s "$work/debian.list" "$work/windows.list" || fail "Windows lists the Debian file's rows otherwise"
mv "$work/debian.list" "$work/first.list"
check_passwords "Windows Harnwick.exe on the Debian file" persian "$work/windows/Harnwick.exe"
# Under code page 1252 the stored Persian password is read as another one.
status=0
printf '%s\n' "$persian_password" | western "$work/windows/Harnwick.exe" --check-password 10 || status=$?
[ "$status" = 1 ] || fail "under code page 1252 the Persian password gave status $status"

# Windows to Debian.
rm -f "$work/windows/Data/Vortaq.DLL" "$work/debian/Data/Vortaq.DLL"
file=$work/windows/Data/Vortaq.DLL
target=$(windows_path "$file")
persian "$windows_db" create "$target" </dev/null >/dev/null || fail "Windows create"
cp "$file" "$work/empty.DLL"
# A Western code page has no codes for the Persian letters: refused, nothing written.
status=0
western "$windows_db" apply "$target" "$(windows_path "$work/rows.json")" --passwords - < "$work/passwords.json" \
    >/dev/null 2>"$work/western.err" || status=$?
[ "$status" = 1 ] || fail "under code page 1252 apply gave status $status"
grep -q "Id 10: User_Password (from .*) holds a character outside the code page" "$work/western.err" \
    || fail "under code page 1252 apply says: $(cat "$work/western.err")"
cmp -s "$file" "$work/empty.DLL" || fail "the refused apply wrote to the file"
persian "$windows_db" apply "$target" "$(windows_path "$work/rows.json")" --passwords - < "$work/passwords.json" >/dev/null \
    || fail "Windows apply"
cp "$file" "$work/debian/Data/Vortaq.DLL"
listing persian "$windows_db" list "$target" </dev/null > "$work/windows.list"
listing "$debian_db" list "$work/debian/Data/Vortaq.DLL" > "$work/debian.list" || fail "Debian cannot list the Windows file"
cmp -s "$work/debian.list" "$work/windows.list" || fail "Debian lists the Windows file's rows otherwise"
cmp -s "$work/debian.list" "$work/first.list" || fail "the Windows file holds other rows than the Debian one"
check_passwords "Debian Harnwick.exe on the Windows file" "$work/debian/Harnwick.exe"
"$debian_db" check "$work/debian/Data/Vortaq.DLL" >/dev/null || fail "Debian check finds faults in the Windows file"
echo "settings file both ways: the rows and the Persian password read on both systems"
