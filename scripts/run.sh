#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program alone (the `lumora` target, which brings its
# sound module; none of the tests, which scripts/test.sh builds) into build/ and starts the
# clock.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target lumora -j"$(nproc)"
exec ./build/lumora "$@"
