#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# warnings as errors, into build-sanitized/, and runs every test there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --packages-only
cmake -S . -B build-sanitized -DCMAKE_BUILD_TYPE=Debug -DQUORLAN_SANITIZE=ON -DQUORLAN_WARNINGS_AS_ERRORS=ON \
  -DBUILD_TESTING=ON -DQUORLAN_BUILD_BENCHMARKS=OFF
cmake --build build-sanitized -j"$(nproc)"
export ASAN_OPTIONS=abort_on_error=0:detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-sanitized --output-on-failure --no-tests=error -j"$(nproc)"
