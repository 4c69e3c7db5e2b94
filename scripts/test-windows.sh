#!/usr/bin/env bash
# Builds the programs, their tests and the MSI for 64-bit Windows into
# build-windows/ with the cross toolchain of scripts/windows-toolchain.sh
# (made on its first run, then reused), and runs the tests as Windows
# programs under Debian's wine64, each run in a Wine prefix of its own
# (scripts/wine-run.sh). The Debian tool and Harnwick of build/ take part in
# the test of one settings file on both systems; they are built when missing.
#
# QUORLAN_JOBS sets the parallel jobs of the builds and of ctest (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."

# icoutils joins the window's pictures into the programs' icon; osslsigncode
# signs (and its test verifies) with openssl's test certificate.
bash scripts/setup.sh --packages-only wine64 util-linux msitools wixl locales icoutils osslsigncode openssl
jobs=${QUORLAN_JOBS:-$(nproc)}

# The Debian side of the settings file moved between the systems, from the
# same sources: build/ as scripts/test.sh leaves it, or made for these two.
[ -f build/CMakeCache.txt ] || cmake --preset dev
cmake --build --preset dev -j"$jobs" --target quorlan-settings-db Harnwick

QUORLAN_WINDOWS_TOOLCHAIN=$(QUORLAN_JOBS=$jobs bash scripts/windows-toolchain.sh)
export QUORLAN_WINDOWS_TOOLCHAIN
# The preset windows of CMakePresets.json. Benchmarks stay Debian's: Google
# Benchmark has no mingw build here. The emulator runs what the build itself
# runs (test discovery, the icons); a run in which no test ran fails.
# A build folder made with another toolchain folder (this script's or the
# libraries' versions changed) keeps finding that one's Qt: made afresh.
fresh=()
grep -qxF "Qt6_DIR:PATH=$QUORLAN_WINDOWS_TOOLCHAIN/lib/cmake/Qt6" build-windows/CMakeCache.txt 2>/dev/null ||
  fresh=(--fresh)
cmake --preset windows "${fresh[@]}"
cmake --build --preset windows -j"$jobs"
ctest --preset windows -j"$jobs"
echo "The Windows package: $(ls build-windows/quorlan-settings-*-x64.msi)"
