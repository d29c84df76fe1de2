#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, builds and runs every test: the formatting and licence-line checks, unit,
# widget, player, end-to-end (on its own Xvfb), and the core's unit tests built for Windows
# and run under Wine. `scripts/test.sh -LE 'player|windows'` leaves the player and Windows tests out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/format.sh --check
bash scripts/add-spdx.sh --check
ctest --test-dir build --output-on-failure --no-tests=error "$@"
