#!/usr/bin/env bash
# Sets up and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# A run in which no test ran is a failure, not a pass.
ctest --preset dev -j"$(nproc)"
