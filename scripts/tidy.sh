#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# clang-tidy with the checks of .clang-tidy on every source file of the program (src/),
# from the compile commands of a build tree configured with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
# (the test command's build-sanitize/ is). Fails on any finding. The test command runs it
# as the CTest test lint_clang_tidy, beside the end-to-end tests, which mostly wait.
#   scripts/tidy.sh [BUILD_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-sanitize}
jobs=${2:-$(nproc)}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy.sh: no $build/compile_commands.json (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)" >&2
  exit 2
fi
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# run-clang-tidy exits non-zero when clang-tidy reported an error (WarningsAsErrors).
status=0
"$runner" -quiet -p "$build" -j "$jobs" "$PWD/src/" >"$out" 2>&1 || status=$?
grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^clang-tidy-[0-9]+ ' "$out" || true
if [ "$status" -eq 0 ]; then echo "tidy.sh: no findings"; fi
exit "$status"
