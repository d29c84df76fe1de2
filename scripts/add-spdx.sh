#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence line "SPDX-License-Identifier: GPL-3.0-or-later" at the top of source
# files, in each kind's comment syntax (after a #! line, and after an XML declaration),
# unless the file has one already.
#   add-spdx.sh [FILE...]          the files named, or every source file git knows of
#   add-spdx.sh --check [FILE...]  changes nothing; lists the files without the line and
#                                  fails if there are any
set -euo pipefail
cd "$(dirname "$0")/.."
spdx="SPDX-License-Identifier: GPL-3.0-or-later"

check=
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi

# The comment that carries the line in a file of this name; empty: a kind left alone.
comment_for() {
  case "$1" in
    *.cpp | *.h | *.rc | *.rc.in) echo "// $spdx" ;;
    *.sh | *.py | *.cmake | */CMakeLists.txt | CMakeLists.txt | *.desktop | *.nsi | .ci/run | \
      debian/rules | debian/tests/*) echo "# $spdx" ;;
    *.xml | *.xml.in) echo "<!-- $spdx -->" ;;
    *.1 | *.1.in) echo ".\\\" $spdx" ;;
    *) echo "" ;;
  esac
}

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files --cached --others --exclude-standard)
fi

missing=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  [ "$f" = debian/tests/control ] && continue  # a control file, not a script
  line=$(comment_for "$f")
  [ -n "$line" ] || continue
  head -n 5 "$f" | grep -q "SPDX-License-Identifier:" && continue
  missing=$((missing + 1))
  if [ -n "$check" ]; then
    echo "$f"
    continue
  fi
  # After a #! line or an XML declaration, which must stay first; else at the very top.
  {
    if head -n 1 "$f" | grep -qE '^(#!|<\?xml)'; then
      head -n 1 "$f"
      printf '%s\n' "$line"
      tail -n +2 "$f"
    else
      printf '%s\n' "$line"
      cat "$f"
    fi
  } >"$f.spdx"
  cat "$f.spdx" >"$f"  # the file keeps its mode
  rm "$f.spdx"
  echo "added to $f"
done

if [ -n "$check" ] && [ "$missing" -gt 0 ]; then
  echo "add-spdx: $missing file(s) without the licence line" >&2
  exit 1
fi
