#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz/ (clang with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, in build-fuzz/: the
# preset fuzz) and runs each for SECONDS (default 60) from its seeds in
# tests/fuzz/corpus/, FUZZ_JOBS of them at a time (default 1). Prints each
# target's "Done N runs" line. Status 0 only when no target found a crash,
# a leak, a sanitizer report or a timeout; a finding's input is kept in
# build-fuzz/fuzz-findings/ and its report in build-fuzz/fuzz-logs/, for a
# test of the ordinary suite.
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bash scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi
jobs=${FUZZ_JOBS:-1}

# The project's packages, clang, then libFuzzer and the sanitizers'
# runtime of that clang's own version.
bash scripts/setup.sh --packages-only clang
major=$(clang++ -dumpversion | cut -d. -f1)
bash scripts/setup.sh --packages-only "libclang-rt-$major-dev"

cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)" --target fuzz_targets

bin=build-fuzz/fuzz
work=build-fuzz/fuzz-corpus     # what the runs add; the seeds stay as they are
findings=build-fuzz/fuzz-findings
logs=build-fuzz/fuzz-logs
mkdir -p "$work" "$findings" "$logs"
rm -f "$logs"/*.log "$logs"/*.status

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1

run() {
  local name=$1 status=0 dict=()
  mkdir -p "$work/$name"
  # A target's words (tests/fuzz/NAME.dict), and what the targets themselves
  # print (a refused command line's message) discarded, libFuzzer's own
  # lines and the sanitizers' reports kept.
  [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
  "$bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 -close_fd_mask=3 \
    "${dict[@]}" -artifact_prefix="$findings/$name-" "$work/$name" "tests/fuzz/corpus/$name" >"$logs/$name.log" 2>&1 \
    || status=$?
  echo "$status" >"$logs/$name.status"
}

targets=()
for seeds in tests/fuzz/corpus/*/; do
  targets+=("$(basename "$seeds")")
done
running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  run "$name" &
  running=$((running + 1))
done
wait

failed=0
for name in "${targets[@]}"; do
  done_line=$(grep -m1 -E '^Done [0-9]+ runs' "$logs/$name.log" || true)
  status=$(cat "$logs/$name.status")
  if [ "$status" -eq 0 ] && [ -n "$done_line" ]; then
    echo "$name: $done_line"
  else
    failed=1
    echo "$name: FOUND something (status $status): $logs/$name.log"
    grep -E 'SUMMARY|ERROR: libFuzzer|runtime error|Test unit written' "$logs/$name.log" | head -5 | sed 's/^/  /'
  fi
done
exit "$failed"
