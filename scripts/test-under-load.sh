#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the test command (scripts/test.sh, arguments passed on) with two busy loops beside
# it, one for each core of a two-core machine, as a machine busy with other work would be:
# a test that only passes on a quiet machine fails here. On a machine with more cores, the
# test command and the loops are held to its first two (taskset), so that it is as busy.
# With --runs N it does so N times in a row and says how many passed.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=1
if [ "${1:-}" = "--runs" ]; then
  runs=$2
  shift 2
fi
loops=()
stop_loops() { [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2>/dev/null || true; }
trap stop_loops EXIT
pin=()
if [ "$(nproc)" -gt 2 ] && command -v taskset >/dev/null; then
  pin=(taskset -c 0,1)
fi
for _ in 1 2; do
  "${pin[@]}" bash -c 'while :; do :; done' &
  loops+=($!)
done
passed=0
for run in $(seq "$runs"); do
  echo "== run $run of $runs, with ${#loops[@]} busy loops beside it"
  start=$SECONDS
  if "${pin[@]}" bash scripts/test.sh "$@"; then
    passed=$((passed + 1))
    echo "== run $run passed in $((SECONDS - start)) s"
  else
    echo "== run $run FAILED after $((SECONDS - start)) s"
  fi
done
echo "== $passed of $runs runs passed under load"
[ "$passed" -eq "$runs" ]
