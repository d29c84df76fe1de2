#!/usr/bin/env bash
# Installs, builds and runs every test: the formatting check, unit, widget, player and
# end-to-end (on its own Xvfb). `scripts/test.sh -LE player` leaves the player test out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/format.sh --check
ctest --test-dir build --output-on-failure --no-tests=error "$@"
