#!/usr/bin/env bash
# Runs .ci/run as CI would on a machine where nothing was installed by hand:
# in a fresh Debian 12 root (debootstrap's minbase, with this machine's
# archive settings and none of its packages), on a fresh clone of the
# project's committed HEAD, with a copy of shared/ beside it when there is
# one. Prints the test summaries and ends with .ci/run's status.
#
#   bash scripts/check-fresh-machine.sh [--keep]
#
# The bare root is made once and kept, as a tarball, in
# ~/.cache/quorlan-fresh-machine/; every run unpacks a new copy of it into a
# work folder of its own (QUORLAN_FRESH_WORK, default /var/tmp) and removes
# it at the end unless --keep is given. The whole log is kept beside the
# tarball as last-run.log. Needs root (or sudo) for debootstrap, chroot and
# the mounts; not part of .ci/run, since a run takes as long as CI itself.
set -euo pipefail

keep=no
[ "${1:-}" = "--keep" ] && keep=yes
if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E bash "$0" "$@"
fi
project=$(cd "$(dirname "$0")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quorlan-fresh-machine
suite=bookworm
bare=$cache/$suite-minbase.tar
log=$cache/last-run.log
say() { echo "check-fresh-machine: $*" >&2; }
mkdir -p "$cache"

# What the check itself needs on this machine.
missing=()
for p in debootstrap debian-archive-keyring git; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  apt-get update >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi

# The archive this machine uses, from its deb822 or one-line sources.
mirror=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*debian\.org\/debian\)[[:space:]]*$/\1/p' \
           /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=$(sed -n 's/^deb[[:space:]]\+\(http[^[:space:]]*debian\.org\/debian\)[[:space:]].*/\1/p' \
                               /etc/apt/sources.list 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

if [ ! -f "$bare" ]; then
  say "making a bare Debian $suite root from $mirror (once; kept in $cache)"
  staging=$(mktemp -d "$cache/.debootstrap-XXXXXX")
  debootstrap --variant=minbase "$suite" "$staging" "$mirror" >&2
  # mktemp's folder is its owner's alone; a root folder is everyone's to enter.
  chmod 0755 "$staging"
  tar -C "$staging" -cf "$bare.partial" .
  mv "$bare.partial" "$bare"
  rm -rf "$staging"
fi

work=$(mktemp -d "${QUORLAN_FRESH_WORK:-/var/tmp}/quorlan-fresh-XXXXXX")
root=$work/root
mounted=()
cleanup() {
  # Whatever the run left going inside (an X server, a Wine server) keeps
  # the mounts busy: end every process whose root is this one first.
  for link in /proc/[0-9]*/root; do
    if [ "$(readlink "$link" 2>/dev/null)" = "$root" ]; then
      pid=${link#/proc/}; pid=${pid%/root}
      kill -9 "$pid" 2>/dev/null || true
    fi
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[i]}" 2>/dev/null || umount -lR "${mounted[i]}" 2>/dev/null || true
  done
  if [ "$keep" = yes ]; then
    say "kept $root"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
mkdir -p "$root"
tar -C "$root" -xf "$bare"
# The test's ordinary users must reach the programs' libraries through /.
chmod 0755 "$root"

# The machine's archive settings (sources, keys, apt's options), so the root
# reaches the same archive CI's machine does; nothing of its installed state.
rm -rf "$root/etc/apt/sources.list.d" "$root/etc/apt/apt.conf.d"
cp -a /etc/apt/sources.list.d /etc/apt/apt.conf.d "$root/etc/apt/"
[ -f /etc/apt/sources.list ] && cp /etc/apt/sources.list "$root/etc/apt/"
find "$root/etc/apt/sources.list.d" -type f ! -name 'debian*' -delete
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount_into() {
  local target=$root$2
  mkdir -p "$target"
  mount "${@:3}" "$1" "$target"
  mounted+=("$target")
}
mount_into proc /proc -t proc
mount_into sysfs /sys -t sysfs
mount_into /dev /dev --rbind
mount --make-rslave "$root/dev"
mount_into tmpfs /dev/shm -t tmpfs
mount_into tmpfs /tmp -t tmpfs -o mode=1777

# A fresh clone of what is committed, as CI takes it, and shared/ beside it
# without write bits, as CI lays it.
mkdir -p "$root/work"
git clone --quiet --no-local "$project" "$root/work/main"
if [ -d "$project/../shared" ]; then
  cp -r "$project/../shared" "$root/work/shared"
  chmod -R a-w "$root/work/shared"
fi

say "running .ci/run in $root (the whole log: $log)"
status=0
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    CI=true LANG=C.UTF-8 bash -c 'cd /work/main && bash .ci/run' </dev/null >"$log" 2>&1 || status=$?

# ctest's closing lines, one a test run.
grep -E '^[0-9]+% tests passed|^Total Test time|tests failed out of' "$log" || true
if [ "$status" -eq 0 ]; then
  say ".ci/run passed in a fresh Debian $suite root"
else
  tail -n 40 "$log" >&2
  say ".ci/run failed in a fresh Debian $suite root (status $status)"
fi
exit "$status"
