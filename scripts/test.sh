#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/, and runs every test there: the formatting
# and licence-line checks, clang-tidy, unit, widget, music player, end-to-end (each on a
# private Xvfb), the installed tree, and the core's unit tests built for Windows and run
# under Wine. A sanitizer report fails the test that caused it, the program's own reports
# from the end-to-end runs included.
#
# Arguments go to ctest: `scripts/test.sh -LE 'player|windows'` leaves the player and
# Windows tests out, `-R e2e_modes` runs one test. LUMORA_TEST_JOBS sets how many tests run
# at once (3 by default: the end-to-end tests mostly wait, for the clock's seconds).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build-sanitize
# -O1 -g1: a third of the compile time of -O2 -g under the sanitizers, and stacks with lines.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
  -DLUMORA_SANITIZE=ON -DLUMORA_WARNINGS_AS_ERRORS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
bash scripts/format.sh --check
bash scripts/add-spdx.sh --check
ctest --test-dir "$build" --output-on-failure --no-tests=error \
  --parallel "${LUMORA_TEST_JOBS:-3}" "$@"
