#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the settings file's reader and writer and the number reader with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer. Not part of the CTest run.
# Usage: scripts/fuzz.sh [seconds]   (default 600; the corpus is kept in build-fuzz/corpus)
# The fuzz target is built by CMake (-DLUMORA_FUZZ=ON, tests/fuzz/CMakeLists.txt) from the
# core's own list of sources, with clang.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}

bash scripts/install-deps.sh clang-14 libfuzzer-14-dev cmake libgtest-dev

out=build-fuzz
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
  -DLUMORA_CORE_ONLY=ON -DLUMORA_FUZZ=ON >/dev/null
nice -n 5 cmake --build "$out" --target lumora_settings_fuzzer -j"$(nproc)"
mkdir -p "$out/corpus"

# Leaks are reported at exit and by -detect_leaks (on by default with AddressSanitizer).
"$out/tests/fuzz/lumora_settings_fuzzer" -max_total_time="$seconds" -max_len=8192 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" tests/fuzz/starting_inputs
