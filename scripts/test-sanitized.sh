#!/usr/bin/env bash
# Builds everything with clang and Ninja (the dev build is GCC's with Make,
# so CI meets both compilers and both generators), under AddressSanitizer
# and UndefinedBehaviorSanitizer, warnings as errors, into build-sanitized/,
# and runs every test there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --packages-only clang libclang-rt-dev ninja-build
# The preset sanitize of CMakePresets.json; its test preset sets the
# sanitizers' options (leaks reported, Qt's own known ones suppressed).
cmake --preset sanitize
cmake --build --preset sanitize -j"$(nproc)"
ctest --preset sanitize -j"$(nproc)"
