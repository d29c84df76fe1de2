#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the whole program for 64-bit Windows into build-windows-gui/ against the Qt
# that scripts/build-qt-windows.sh made, and installs it with its Qt DLLs and plugins into
# build-windows-gui/install/bin. Targets named as arguments are built too (the installer:
# windows_installer, which scripts/build-windows-installer.sh asks for). Without that Qt it
# says how to build it and exits with code 77 (skipped), which its callers pass on.
set -euo pipefail
cd "$(dirname "$0")/.."

qt=${LUMORA_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumora/qt-6.4.2-mingw64}/qt
if [ ! -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] || [ ! -f "$qt/bin/Qt6Multimedia.dll" ]; then
  echo "skipped: no Qt for Windows in $qt; build it once with" \
    "'bash scripts/build-qt-windows.sh' (hours on two cores), then run this again"
  exit 77
fi

bash scripts/install-deps.sh cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  qt6-base-dev-tools qt6-shadertools-dev

build=build-windows-gui
mkdir -p "$build"
# Warnings are errors here too, but for GCC 12's -Wrestrict, which at -O3 warns of copies
# inside libstdc++'s own std::string code that cannot overlap (a known false alarm, GCC bug
# 105329): it stays a warning.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DLUMORA_WARNINGS_AS_ERRORS=ON -DCMAKE_CXX_FLAGS=-Wno-error=restrict \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_FIND_ROOT_PATH="$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$PWD/$build/install" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target lumora "$@" -j"$(nproc)"
# Afresh: the tree holds what this install put there and nothing an earlier one left.
rm -rf "$build/install"
cmake --install "$build" >/dev/null
