#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the UI-free core and its unit tests for 64-bit Windows with MinGW-w64 into
# build-windows/ and runs them under Wine, headless. Installs what is missing first; fails
# when a test fails. The test command runs it as the CTest test labelled "windows".
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh cmake make g++-mingw-w64-x86-64-posix googletest wine64 wine

build=build-windows
cmake -S . -B "$build" -DLUMORA_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" --target lumora_unit_tests -j2

# Debian puts the 64-bit loader beside its wrappers, off the PATH.
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver64 || echo /usr/lib/wine/wineserver64)

# A Wine of its own inside the build folder, with no display to open a window on, no menu
# entries written into the user's desktop, and no offer to fetch Mono or Gecko.
export WINEPREFIX="$PWD/$build/wine" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
unset DISPLAY WAYLAND_DISPLAY
# Wine's server outlives its last program by a few seconds: end it with this script.
trap '"$wineserver" -k 2>/dev/null || true' EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  if ! "$wine64" wineboot --init </dev/null >"$build/wineboot.log" 2>&1; then
    cat "$build/wineboot.log" >&2
    exit 1
  fi
  "$wineserver" -w
fi

echo "Windows core unit tests under Wine:"
"$wine64" "$build/tests/unit/lumora_unit_tests.exe" --gtest_brief=1 </dev/null
