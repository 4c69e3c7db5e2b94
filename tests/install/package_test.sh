#!/bin/sh
# Makes the Debian package and the tarball from the build and looks inside:
# its control data, its dependencies (computed from the binaries, and those
# the window loads by name), what lintian finds, the manual pages as man
# shows them, the postinst's first and later configures, and the tools run
# from the unpacked tree.
# Usage: package_test.sh BUILD_DIR VERSION FORTIFIED
# FORTIFIED is "yes" for the build types a user installs, built by GCC; a
# debug or sanitized build has no checked buffers to find (glibc needs
# optimisation for them, AddressSanitizer checks the same calls itself), and
# neither has clang's: the only calls the programs would have checked are
# printf's, which glibc checks for GCC alone (they need __va_arg_pack).
set -eu
build=$1
version=$2
fortified=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/*.deb)
ls "$work"/out/*.tar.gz >/dev/null || fail "no tarball"

dpkg-deb -I "$deb" >"$work/info"
grep -q "^ Package: quorlan-settings$" "$work/info" || fail "package name"
grep -q "^ Version: $version$" "$work/info" || fail "package version"
grep -q "^ Depends:.*libqt6widgets6" "$work/info" || fail "no Qt dependency computed"
grep -q "^ Depends:.*libsqlcipher" "$work/info" || fail "no SQLCipher dependency computed"
for package in fonts-farsiweb fonts-noto-core qt6-translations-l10n adduser; do
    grep -Eq "^ Depends:(.*[ ,])?$package(,|$| )" "$work/info" || fail "Depends does not name $package"
done

# lintian's errors are faults of the package; its warnings are shown.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log" >&2
if grep -q "^E: " "$work/lintian.log"; then fail "lintian reports errors"; fi
grep -q "^W: .*no-manual-page" "$work/lintian.log" && fail "a program on the search path has no manual page"
# Down to its pedantic level, lintian finds nothing missing of the hardening
# that Debian builds its packages with.
lintian -EvIL +pedantic --tag-display-limit 0 "$deb" >"$work/lintian-pedantic.log" 2>&1 || true
grep "hardening-" "$work/lintian-pedantic.log" >"$work/hardening.log" || true
[ "$fortified" = yes ] || sed -i '/hardening-no-fortify-functions/d' "$work/hardening.log"
if [ -s "$work/hardening.log" ]; then cat "$work/hardening.log" >&2; fail "lintian finds programs built without hardening"; fi

dpkg-deb -x "$deb" "$work/root"
programs=$work/root/usr/lib/quorlan-settings
[ -x "$programs/quorlan-settings" ] && [ -x "$programs/Harnwick.exe" ] || fail "programs not in one folder"
# Each program is position independent, binds every symbol at start-up and
# then has its relocations made read-only.
for program in quorlan-settings quorlan-settings-db Harnwick.exe; do
    readelf -dlW "$programs/$program" >"$work/$program.elf" || fail "readelf cannot read $program"
    grep -Eq '\(FLAGS_1\).* PIE' "$work/$program.elf" || fail "$program is not position independent"
    grep -Eq '\(FLAGS\).* BIND_NOW|\(FLAGS_1\).* NOW' "$work/$program.elf" || fail "$program does not bind now"
    grep -q 'GNU_RELRO' "$work/$program.elf" || fail "$program has no read-only relocations"
done
[ "$(readlink "$programs/Data")" = /var/lib/quorlan-settings ] || fail "Data does not point to /var/lib/quorlan-settings"
[ -d "$work/root/var/lib/quorlan-settings" ] || fail "no settings folder"
[ -L "$work/root/usr/bin/quorlan-settings" ] || fail "no launcher"
[ -f "$work/root/usr/share/applications/com.quorlan.Settings.desktop" ] || fail "no desktop entry"
[ -f "$work/root/usr/share/icons/hicolor/16x16/apps/com.quorlan.Settings.png" ] || fail "no 16 x 16 icon"
# Staged at the usual mode: the postinst gives the folder its group and mode.
[ "$(stat -c %a "$work/root/var/lib/quorlan-settings")" = 755 ] || fail "the settings folder is not shipped at 755"

doc=$work/root/usr/share/doc/quorlan-settings
grep -q "All rights reserved; no licence granted" "$doc/copyright" || fail "the copyright file does not state the terms"
[ "$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version" ] \
    || fail "the changelog's latest entry is not version $version"

# Every program on the search path has its page, which man shows without a
# complaint and which names every command and option its --help lists.
for launcher in "$work"/root/usr/bin/*; do
    program=$(basename "$launcher")
    page=$work/root/usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || fail "no manual page for $program"
    MANWIDTH=100 man --warnings -l "$page" >"$work/$program.man" 2>"$work/$program.man.err" \
        || { cat "$work/$program.man.err" >&2; fail "man cannot show the page of $program"; }
    [ ! -s "$work/$program.man.err" ] || { cat "$work/$program.man.err" >&2; fail "man complains about the page of $program"; }
    grep -q "^NAME" "$work/$program.man" && grep -q "quorlan-settings $version" "$work/$program.man" \
        || fail "the page of $program has no NAME or is not of version $version"
    "$launcher" --help >"$work/$program.help"
    listed=$(grep -Eo -- '--[a-z][a-z-]*' "$work/$program.help"
             sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' "$work/$program.help")
    for word in $listed; do
        grep -q -- "$word" "$work/$program.man" || fail "the page of $program does not name $word"
    done
done

# The postinst, run with its commands standing in for the real ones: the
# first configure creates the group and gives the folder to it; an upgrade
# and a reinstall (a previously configured version given) change nothing.
dpkg-deb -e "$deb" "$work/control"
mkdir "$work/stand-ins"
for command in getent addgroup chgrp chmod; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n%s\n' "$command" "$work/calls" \
        "$([ "$command" = getent ] && echo 'exit 2' || echo 'exit 0')" >"$work/stand-ins/$command"
    chmod +x "$work/stand-ins/$command"
done
first="getent group quorlan-settings
addgroup --system quorlan-settings
chgrp quorlan-settings /var/lib/quorlan-settings
chmod 2770 /var/lib/quorlan-settings"
for case in "first install||$first" "upgrade|1.0.0|" "reinstall|$version|"; do
    name=${case%%|*}
    rest=${case#*|}
    previous=${rest%%|*}
    expected=${rest#*|}
    : >"$work/calls"
    PATH=$work/stand-ins /bin/sh "$work/control/postinst" configure "$previous" || fail "postinst, $name: failed"
    [ "$(cat "$work/calls")" = "$expected" ] \
        || { cat "$work/calls" >&2; fail "postinst, $name: not the expected commands"; }
done

[ "$("$work/root/usr/bin/quorlan-settings-db" --version)" = "quorlan-settings-db $version" ] || fail "tool --version"
"$work/root/usr/bin/quorlan-settings-db" create "$work/Vortaq.DLL" --sample 2 || fail "create"
mkdir "$work/copy" && cp "$programs/Harnwick.exe" "$work/copy/" && mkdir "$work/copy/Data" \
    && mv "$work/Vortaq.DLL" "$work/copy/Data/"
[ "$("$work/copy/Harnwick.exe" --list | wc -l)" -eq 2 ] || fail "Harnwick.exe --list"
# The unpacked tree's shared settings folder, set up as the postinst and the
# administrator's guide (docs/administration.md) set it up, with the group users standing in for the package's own
# (the test makes no group of its own): an ordinary member lists and saves, a
# user outside the group is told why not. The users have no account: numeric
# ids, nothing to clean up.
if [ "$(id -u)" -eq 0 ]; then
    tool=$work/root/usr/bin/quorlan-settings-db
    shared=$work/root/var/lib/quorlan-settings
    gid=$(getent group users | cut -d: -f3)
    [ -n "$gid" ] || fail "no group users to stand in for the settings group"
    uid=$((50000 + $$ % 10000))
    while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do uid=$((uid + 1)); done
    for folder in "$work" "$work/root" "$work/root/var" "$work/root/var/lib"; do chmod o+x "$folder"; done
    chgrp users "$shared" && chmod 2770 "$shared"
    "$tool" create "$shared/Vortaq.DLL" --sample 2 || fail "create in the settings folder"
    chgrp users "$shared/Vortaq.DLL" && chmod 660 "$shared/Vortaq.DLL"
    as_member() { setpriv --reuid="$uid" --regid="$uid" --groups="$gid" env HOME=/ "$@"; }
    as_outsider() { setpriv --reuid="$uid" --regid="$uid" --clear-groups env HOME=/ "$@"; }
    [ "$(as_member "$tool" list "$shared/Vortaq.DLL" | wc -l)" -eq 2 ] || fail "a member of the group cannot list"
    as_member "$tool" set-default "$shared/Vortaq.DLL" 2 || fail "a member of the group cannot save"
    as_member "$tool" list "$shared/Vortaq.DLL" | grep -q "^2	.*	1$" || fail "the member's save is not in the file"
    status=0
    as_outsider "$tool" list "$shared/Vortaq.DLL" >"$work/outsider.out" 2>"$work/outsider.err" || status=$?
    [ "$status" -eq 1 ] || fail "a user outside the group: status $status, not 1"
    grep -q "Permission denied: the settings file's folder .* belongs to the group users" "$work/outsider.err" \
        && grep -q "adduser" "$work/outsider.err" && grep -q "next login" "$work/outsider.err" \
        || { cat "$work/outsider.err" >&2; fail "a user outside the group is not told about the group"; }
else
    echo "package test: the settings group's members and outsiders need root to be set up; not tried"
fi

echo "package test: passed"
