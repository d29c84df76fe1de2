#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows installer, build-windows-gui/lumora-<version>-setup.exe, with Debian's
# NSIS (makensis) from packaging/windows/lumora.nsi over the Windows program's install tree
# (scripts/build-windows-gui.sh builds both; a second run rebuilds only what changed).
# Prints the installer's path. Without a Qt for Windows it exits with code 77, saying how
# to build one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh nsis
bash scripts/build-windows-gui.sh windows_installer >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows-gui/CMakeCache.txt)
setup=build-windows-gui/lumora-$version-setup.exe
[ -f "$setup" ] || { echo "no installer at $setup" >&2; exit 1; }
echo "$setup"
