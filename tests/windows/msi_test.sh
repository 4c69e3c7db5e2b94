#!/bin/sh
# The Windows Installer package as an administrator uses it, under Wine in a
# private prefix: a silent install into the default folder and into the
# suite's own folder beside its main program, the installed programs, a
# later version over it, the earlier one refused, and the silent uninstall,
# which leaves Data with the settings file and the suite's Harnwick.exe.
# The uninstall entry shows the window's icon, whom to ask and where the
# programs are; the Start-menu shortcut has the icon.
# Usage: msi_test.sh WINE WIXL MSIINFO MSI VERSION WXS SHIPPED_DIR FONTS_DIR ICON
set -eu
wine=$1
wixl=$2
msiinfo=$3
msi=$4
version=$5
wxs=$6
bin=$7
fonts=$8
icon=$9
work=$(mktemp -d)
# Wine's menu builder would copy the shortcut into the user's own menus;
# the user's data and configuration folders are the test's, to show that
# nothing lands there.
export XDG_DATA_HOME="$work/data-home" XDG_CONFIG_HOME="$work/config-home"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
wineserver=$(dirname "$wine")/wineserver
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "msi test: $*" >&2; exit 1; }
run() { "$wine" "$@" </dev/null; }
msiexec() { run msiexec "$@" /qn; }
uninstall_key() { echo "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1"; }
registered() { run reg query "$(uninstall_key "$1")" >/dev/null 2>&1; }
property() { "$msiinfo" export "$1" Property | tr -d '\r' | sed -n "s/^$2\t//p"; }
product_code() { property "$1" ProductCode; }

# The package holds the window, the tool and the faces; never the stand-in
# for the suite's main program, which must not replace or shadow the real one.
files=$("$msiinfo" export "$msi" File | cut -f3 | tail -n +4 | sort | tr '\n' ' ')
[ "$files" = "GPL-2.txt NotoSans-Bold.ttf NotoSans-Regular.ttf NotoSansArabic-Bold.ttf NotoSansArabic-Regular.ttf noto-copyright.txt quorlan-settings-db.exe quorlan-settings.exe titr-copyright.txt titr.ttf " ] \
    || fail "the package holds: $files"

# The uninstall entry's icon is the programs' icon, and so is the shortcut's.
[ "$(property "$msi" ARPPRODUCTICON)" = QuorlanSettings.ico ] || fail "ARPPRODUCTICON is not the icon"
icons=$("$msiinfo" export "$msi" Icon | tail -n +4 | cut -f1 | tr '\n' ' ')
[ "$icons" = "QuorlanSettings.ico " ] || fail "the Icon table holds: $icons"
shortcut_icon=$("$msiinfo" export "$msi" Shortcut | tail -n +4 | cut -f9 | tr -d '\r')
[ "$shortcut_icon" = QuorlanSettings.ico ] || fail "the shortcut's icon is '$shortcut_icon'"
[ "$(property "$msi" ARPCONTACT)" = "Quorlan settings team <settings@quorlan.example>" ] || fail "no ARPCONTACT"
[ "$(property "$msi" ARPHELPLINK)" = "mailto:settings@quorlan.example" ] || fail "no ARPHELPLINK"

run wineboot -i >/dev/null 2>&1 || fail "no Wine prefix"
drive_c=$WINEPREFIX/drive_c
package=$(run winepath -w "$msi")
# Wine sets ProgramMenuFolder to the user's start menu even for a per-machine
# package (Windows takes the all-users one), so the shortcut is looked for in both.
shortcut() { find "$drive_c/users" "$drive_c/ProgramData" -name 'Quorlan Settings.lnk' 2>/dev/null | grep -q .; }

# The default folder, and nothing left in it after the uninstall (Wine
# keeps the empty folder itself, where Windows removes it).
msiexec /i "$package" || fail "install into the default folder"
default="$drive_c/Program Files/Quorlan"
for f in quorlan-settings.exe quorlan-settings-db.exe fonts/titr.ttf fonts/NotoSansArabic-Bold.ttf; do
    [ -f "$default/$f" ] || fail "$f is not installed into C:\\Program Files\\Quorlan"
done
[ -d "$default/Data" ] || fail "no Data folder beside the programs"
[ ! -e "$default/Harnwick.exe" ] || fail "Harnwick.exe installed"
for program in quorlan-settings quorlan-settings-db; do
    answer=$(run "C:\\Program Files\\Quorlan\\$program.exe" --version | tr -d '\r')
    [ "$answer" = "$program $version" ] || fail "the installed $program.exe --version says: $answer"
done
shortcut || fail "no Start-menu shortcut"
! find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -mindepth 1 2>/dev/null | grep -q . ||
    fail "Wine wrote menu entries into the user's folders"
# What Programs and Features shows: the contact, the help link, the folder
# and the icon, kept by the installer in its own folder. (The size Windows
# Installer works out itself from its costing; Wine writes 0.)
code=$(product_code "$msi")
entry=$(run reg query "$(uninstall_key "$code")" | tr -d '\r')
value() { echo "$entry" | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }
[ "$(value Contact)" = "Quorlan settings team <settings@quorlan.example>" ] || fail "the entry has no contact: $entry"
[ "$(value HelpLink)" = "mailto:settings@quorlan.example" ] || fail "the entry has no help link: $entry"
[ "$(value InstallLocation)" = 'C:\Program Files\Quorlan\' ] || fail "the entry's install location is '$(value InstallLocation)'"
# The product's key under Installer\Products: its code packed, the first
# three groups reversed, the last two with each byte's digits swapped.
packed=$(echo "$code" | tr -d '{}' | awk -F- '{
    r = ""; for (i = 1; i <= 3; i++) { s = $i; t = ""; for (j = length(s); j > 0; j--) t = t substr(s, j, 1); r = r t }
    for (i = 4; i <= 5; i++) { s = $i; for (j = 1; j < length(s); j += 2) r = r substr(s, j + 1, 1) substr(s, j, 1) }
    print r }')
product_icon=$(run reg query "HKLM\\Software\\Classes\\Installer\\Products\\$packed" /v ProductIcon | tr -d '\r' \
    | sed -n 's/^ *ProductIcon *REG_SZ *//p')
[ -n "$product_icon" ] || fail "the product has no icon registered"
cmp -s "$(run winepath -u "$product_icon" | tr -d '\r')" "$icon" || fail "the registered icon $product_icon is not the programs' icon"
link=$(find "$drive_c/users" "$drive_c/ProgramData" -name 'Quorlan Settings.lnk' 2>/dev/null | head -n 1)
tr -d '\000' < "$link" | grep -qF "$product_icon" || fail "the shortcut does not show the product's icon"
msiexec /x "$package" || fail "uninstall from the default folder"
left=$(cd "$default" && find . -mindepth 1 | tr '\n' ' ')
[ -z "$left" ] || fail "the uninstall left $left"
! shortcut || fail "the uninstall left the shortcut"

# The suite's own folder, with its main program already there.
suite=$drive_c/Suite
mkdir -p "$suite"
printf 'the suite main program\n' > "$suite/Harnwick.exe"
cp "$suite/Harnwick.exe" "$work/Harnwick.exe"
msiexec /i "$package" 'INSTALLDIR=C:\Suite\' || fail "install into C:\\Suite"
[ -f "$suite/quorlan-settings.exe" ] && [ -f "$suite/quorlan-settings-db.exe" ] && [ -f "$suite/fonts/titr.ttf" ] \
    || fail "not installed into INSTALLDIR"
[ ! -e "$default/quorlan-settings.exe" ] || fail "installed into C:\\Program Files\\Quorlan too"
cmp -s "$suite/Harnwick.exe" "$work/Harnwick.exe" || fail "the suite's Harnwick.exe was changed"
run 'C:\Suite\quorlan-settings-db.exe' create 'C:\Suite\Data\Vortaq.DLL' --sample 2 >/dev/null \
    || fail "the installed quorlan-settings-db.exe create"
cp "$suite/Data/Vortaq.DLL" "$work/Vortaq.DLL"

# A later version replaces this one in the folder it is in.
later=$(echo "$version" | awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }')
# wixl finds a Source by a path relative to the current folder (an absolute one it does not find).
(cd "$bin" && "$wixl" --arch x64 -D Version="$later" -D BinDir=. -D FontsDir="$(realpath --relative-to=. "$fonts")" \
    -D IconFile="$(realpath --relative-to=. "$icon")" -o "$work/later.msi" "$wxs") || fail "wixl for version $later"
earlier_code=$(product_code "$msi")
later_code=$(product_code "$work/later.msi")
registered "$earlier_code" || fail "version $version is not registered"
msiexec /i "$(run winepath -w "$work/later.msi")" || fail "install version $later over $version"
registered "$later_code" || fail "version $later is not registered"
! registered "$earlier_code" || fail "version $version is still registered beside $later"
[ -f "$suite/quorlan-settings.exe" ] && [ ! -e "$default/quorlan-settings.exe" ] || fail "version $later is not in the folder of $version"

# The earlier one is refused now, and changes nothing.
if msiexec /i "$package"; then fail "version $version installed over $later"; fi
registered "$later_code" && ! registered "$earlier_code" || fail "the refused install changed what is registered"

# The uninstall takes the programs and the faces, and leaves the
# administrator's Data with its file and the suite's main program.
msiexec /x "$(run winepath -w "$work/later.msi")" || fail "uninstall of version $later"
for f in quorlan-settings.exe quorlan-settings-db.exe fonts; do
    [ ! -e "$suite/$f" ] || fail "the uninstall left $f"
done
! registered "$later_code" || fail "version $later is still registered"
cmp -s "$suite/Data/Vortaq.DLL" "$work/Vortaq.DLL" || fail "the uninstall changed or removed Data\\Vortaq.DLL"
cmp -s "$suite/Harnwick.exe" "$work/Harnwick.exe" || fail "the uninstall changed or removed the suite's Harnwick.exe"
! shortcut || fail "the uninstall left the shortcut"
echo "msi test: installed, upgraded, refused the earlier version and uninstalled under Wine"
