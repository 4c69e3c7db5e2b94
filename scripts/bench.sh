#!/usr/bin/env bash
# Sets up, then runs the benchmarks: the store's steps (quorlan_bench) and
# the window's whole commands and start-up (quorlan_window_bench), each
# against its bare reference; the ratio column is what the goals speak of.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build/bin/quorlan_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"
build/bin/quorlan_window_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"
