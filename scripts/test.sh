#!/usr/bin/env bash
# Installs, builds and runs every test: unit, widget and end-to-end (on its own Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure
