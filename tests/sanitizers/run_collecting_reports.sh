#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test whose programs are built with AddressSanitizer and UndefinedBehaviorSanitizer
# (LUMORA_SANITIZE) and sends what they report to files in REPORT_DIR rather than to their
# stderr, which the test may not show: a program the test starts in the background, ended
# by a signal or by its X server, still leaves its report there. Any report fails the test
# and is printed, whatever the test itself said.
#   run_collecting_reports.sh REPORT_DIR COMMAND...
set -uo pipefail
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir"
# A program the test runs as another user (nobody) leaves its report here too.
chmod 1777 "$dir"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$dir/report"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$dir/report"
"$@"
status=$?
shopt -s nullglob
reports=("$dir"/report*)
if [ ${#reports[@]} -gt 0 ]; then
  for report in "${reports[@]}"; do
    echo "=== sanitizer report $report"
    cat "$report"
  done
  echo "FAILED: the sanitizers reported ${#reports[@]} time(s) (above)"
  exit 1
fi
exit "$status"
