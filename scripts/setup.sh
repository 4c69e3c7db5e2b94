#!/usr/bin/env bash
# Installs the Debian packages the project needs (those that are missing)
# and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-translations-l10n
  libsqlcipher-dev libssl-dev nettle-dev sqlcipher rapidjson-dev
  libx11-dev libxtst-dev libxdamage-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb x11-xkb-utils x11-utils xkb-data
  dbus at-spi2-core libatspi2.0-dev
  dpkg-dev file desktop-file-utils appstream jq lintian man-db clang-format-14
  fonts-farsiweb fonts-noto-core
)
# After --packages-only, further packages a script needs (the Windows tests'
# Wine, say) are installed the same way.
[ "${1:-}" = "--packages-only" ] && packages+=("${@:2}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

[ "${1:-}" = "--packages-only" ] && exit 0
# One configuration of build/ for run.sh, test.sh and bench.sh, the preset
# dev of CMakePresets.json, whatever an earlier configure left in its cache:
# tests and benchmarks on, every warning an error (as CI and the sanitized
# build have it). Run one after the other, the second builds nothing.
cmake --preset dev
cmake --build --preset dev -j"$(nproc)"
