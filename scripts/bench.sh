#!/usr/bin/env bash
# Sets up, then measures what the user waits for, on private X servers
# (quorlan_frame_bench): start-up and keys to the frame the server draws,
# the window's peak memory and the administrator's tool, each against its
# bare reference in the same run. Standard output gets the table of ratios
# with their goals, then the absolute times; the set-up and the progress go
# to standard error.
#
# Options go to quorlan_frame_bench: --runs N, --key-runs N, --slow-runs N,
# --figures startup,keys,tools,null,cold. With --steps first, the in-process
# benchmarks run before it: the store's steps (quorlan_bench) and the
# window's commands (quorlan_window_bench). With --windows first, instead,
# the Windows programs' start-up under Wine (9 runs unless --runs says):
# the shipped window of build-windows/ against the bare window made with
# the same toolchain, built here as scripts/test-windows.sh builds.
set -euo pipefail
cd "$(dirname "$0")/.."
steps=false
windows=false
case "${1:-}" in
  --steps) steps=true; shift ;;
  --windows) windows=true; shift ;;
esac
bash scripts/setup.sh >&2
if $windows; then
  bash scripts/setup.sh --packages-only wine64 util-linux msitools wixl locales icoutils osslsigncode openssl >&2
  QUORLAN_WINDOWS_TOOLCHAIN=$(bash scripts/windows-toolchain.sh)
  export QUORLAN_WINDOWS_TOOLCHAIN
  # As scripts/test-windows.sh: a build folder of another toolchain is made afresh.
  fresh=()
  grep -qxF "Qt6_DIR:PATH=$QUORLAN_WINDOWS_TOOLCHAIN/lib/cmake/Qt6" build-windows/CMakeCache.txt 2>/dev/null ||
    fresh=(--fresh)
  cmake --preset windows "${fresh[@]}" >&2
  cmake --build --preset windows --target shipped_programs windows_bench_programs >&2
  set -- --windows build-windows --runs 9 "$@"
fi
if $steps; then
  build/bin/quorlan_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
  build/bin/quorlan_window_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
fi
# The bare window gets a server of its own, started first; the settings
# window the second, whose DISPLAY the bench inherits. Neither window takes
# the other's keyboard or keyboard layout.
sh tests/x11/run_with_xvfb.sh sh -c \
  'bare=$DISPLAY; exec sh tests/x11/run_with_xvfb.sh build/bin/quorlan_frame_bench --bare-display "$bare" "$@"' \
  frame-bench "$@"
