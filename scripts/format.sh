#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Formats the repository's code: C++ with its .clang-format, Python with black
# (pyproject.toml). With --check, changes nothing and fails when a file is not formatted
# or the Python does not pass flake8 (.flake8); the test command runs it so.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t cpp < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
mapfile -t python < <(git ls-files --cached --others --exclude-standard -- '*.py')
if [ "${1:-}" = "--check" ]; then
  status=0
  clang-format --dry-run --Werror "${cpp[@]}" || status=1
  black --check --quiet "${python[@]}" || { echo "format.sh: run scripts/format.sh" >&2; status=1; }
  flake8 "${python[@]}" || status=1
  exit "$status"
else
  clang-format -i "${cpp[@]}"
  black --quiet "${python[@]}"
  # What black cannot mend (long strings and comments, unused names) flake8 still reports.
  flake8 "${python[@]}" || true
fi
