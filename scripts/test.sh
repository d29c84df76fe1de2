#!/usr/bin/env bash
# Installs, builds and runs every test: the formatting check, unit, widget, player,
# end-to-end (on its own Xvfb), and the core's unit tests built for Windows and run under
# Wine. `scripts/test.sh -LE 'player|windows'` leaves the player and Windows tests out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/format.sh --check
ctest --test-dir build --output-on-failure --no-tests=error "$@"
