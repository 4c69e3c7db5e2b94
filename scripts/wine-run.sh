#!/usr/bin/env bash
# Runs a Windows program under Debian's wine64, in a Wine prefix of its own
# that is gone afterwards: runs side by side (ctest -j) share no registry,
# no C: drive and no wine server. CMake's CROSSCOMPILING_EMULATOR for the
# Windows build (scripts/test-windows.sh).
#
#   scripts/wine-run.sh program.exe [arguments...]
#
# The program sees no display (as the tests run offscreen) unless
# QUORLAN_WINE_DISPLAY=1 lets it use the X server DISPLAY names.
#
# The fresh prefix is a copy of one prepared once per Wine version (its
# files hard-linked, not copied: Wine replaces what it changes, the registry
# included). Wine gives the program no QT_* variable of the environment but
# passes WINEQT_* on under the QT_ name, so each QT_ variable goes as WINEQT_.
# The program's standard output comes back with Unix line ends, as CMake's
# test discovery reads it.
set -euo pipefail
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
# No debugger for a program that crashes: Wine's would print a backtrace and
# end it with status 0, a pass to ctest; without one it ends with the
# exception's code. No menu builder either: it would turn an installed
# shortcut into menu entries and icons in the user's own ~/.local/share,
# outside the prefix, where every later Qt program's icon look-ups find them.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d" WINEARCH=win64
unset WAYLAND_DISPLAY
[ "${QUORLAN_WINE_DISPLAY:-}" = 1 ] || unset DISPLAY

version=$("$wine" --version)
templates=${XDG_CACHE_HOME:-$HOME/.cache}/quorlan-wine-prefix
template=$templates/$version
if [ ! -f "$template/.update-timestamp" ]; then
  mkdir -p "$templates"
  exec 9> "$templates/.lock"
  flock 9
  if [ ! -f "$template/.update-timestamp" ]; then
    new=$(mktemp -d "$templates/.new-XXXXXX")
    WINEPREFIX=$new "$wine" wineboot --init > /dev/null 2>&1
    WINEPREFIX=$new "$wineserver" -w
    rm -rf "$template"
    mv -T "$new" "$template"
  fi
  exec 9>&-
fi

# The suite's workstations run Windows with the Persian system locale, whose
# ANSI code page (1256) holds the stored passwords. Wine takes the system
# locale from LC_CTYPE and the user's, its messages among them, from
# LC_MESSAGES: Persian code page, English messages and formats.
locale_dir=$templates/locale
if [ ! -d "$locale_dir/fa_IR.UTF-8" ]; then
  mkdir -p "$templates"
  exec 9> "$templates/.lock"
  flock 9
  if [ ! -d "$locale_dir/fa_IR.UTF-8" ]; then
    rm -rf "$locale_dir.new"
    mkdir -p "$locale_dir.new"
    localedef -i fa_IR -f UTF-8 "$locale_dir.new/fa_IR.UTF-8"
    rm -rf "$locale_dir"
    mv -T "$locale_dir.new" "$locale_dir"
  fi
  exec 9>&-
fi
unset LC_ALL LANGUAGE
locale=(env LOCPATH="$locale_dir" LANG=C LC_CTYPE=fa_IR.UTF-8 LC_MESSAGES=C)

# Beside the template, on its file system: a /tmp of its own (a tmpfs, as
# many machines have) takes no hard link into the cache.
mkdir -p "$templates/runs"
prefix=$(mktemp -d "$templates/runs/XXXXXX")
cleanup() {
  WINEPREFIX=$prefix "$wineserver" -k 2> /dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
cp -al "$template/drive_c" "$prefix/"
cp -a "$template/dosdevices" "$template/.update-timestamp" "$template"/*.reg "$prefix/"
export WINEPREFIX=$prefix

while IFS='=' read -r name _; do
  case $name in QT_*) export "WINE$name=${!name}" ;; esac
done < <(env)

status=0
"${locale[@]}" "$wine" "$@" | tr -d '\r' || status=$?
exit "$status"
