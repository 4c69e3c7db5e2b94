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
# window's commands (quorlan_window_bench).
set -euo pipefail
cd "$(dirname "$0")/.."
steps=false
if [ "${1:-}" = "--steps" ]; then
  steps=true
  shift
fi
bash scripts/setup.sh >&2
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
