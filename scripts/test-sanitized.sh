#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# warnings as errors, into build-sanitized/, and runs every test there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --packages-only
# The preset sanitize of CMakePresets.json; its test preset sets the
# sanitizers' options (leaks reported, Qt's own known ones suppressed).
cmake --preset sanitize
cmake --build --preset sanitize -j"$(nproc)"
ctest --preset sanitize -j"$(nproc)"
