#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the whole program for 64-bit Windows against the Qt that
# scripts/build-qt-windows.sh made, installs it with its Qt DLLs and plugins into
# build-windows-gui/install/bin, builds its installer (scripts/build-windows-installer.sh,
# which does both), and runs the program and the installer under Wine on the end-to-end
# tests' desktop (tests/windows/test_windows_gui.py). The test command runs it as the CTest
# test labelled windows-gui; without that Qt it is reported as skipped (exit code 77),
# saying how to build it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Exits with the build's own code 77 where there is no Qt for Windows.
setup=$(bash scripts/build-windows-installer.sh)
# The tests read the executables' resources with pefile, a Debian package: Debian's Python.
bash scripts/install-deps.sh wine64 wine python3 python3-pefile

build=build-windows-gui
export LUMORA_WINDOWS_EXE="$PWD/$build/install/bin/lumora.exe"
export LUMORA_WINDOWS_INSTALLER="$PWD/$setup"
export LUMORA_WINEPREFIX="$PWD/$build/wine"
export PYTHONPATH="$PWD/tests${PYTHONPATH:+:$PYTHONPATH}" PYTHONDONTWRITEBYTECODE=1
cd tests/windows
exec /usr/bin/python3 -m unittest -v test_windows_gui
