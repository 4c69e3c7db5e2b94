#!/usr/bin/env bash
# Sets up, makes a demo settings database beside the program if there is
# none, and starts the settings window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
database=build/bin/Data/Vortaq.DLL
if [ ! -e "$database" ]; then
  mkdir -p build/bin/Data
  build/bin/quorlan-settings-db create "$database" --sample 5
fi
exec build/bin/quorlan-settings
