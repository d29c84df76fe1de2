#!/usr/bin/env bash
# Fuzzes the settings file's reader and writer and the number reader with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer. Not part of the CTest run.
# Usage: scripts/fuzz.sh [seconds]   (default 600; the corpus is kept in build-fuzz/corpus)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}

bash scripts/install-deps.sh clang-14 libfuzzer-14-dev

out=build-fuzz
mkdir -p "$out/corpus" "$out/obj"
flags=(-std=c++20 -g -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -Wall -Wextra -Isrc
  -Wno-defaulted-function-deleted)  # the model's defaulted == is unused here
# The INI text and the number reader carry coverage feedback; the table and the model
# they are driven by are only checked by the sanitizers, which keeps the runs fast.
for f in src/settings/params.cpp src/model/main_window_model.cpp src/display/faces.cpp; do
  clang++-14 "${flags[@]}" -c "$f" -o "$out/obj/$(basename "$f" .cpp).o"
done
clang++-14 "${flags[@]}" -fsanitize=fuzzer \
  tests/fuzz/settings_fuzzer.cpp src/settings/ini_document.cpp src/settings/ini_integer.cpp \
  "$out"/obj/*.o -o "$out/settings_fuzzer"

# Leaks are reported at exit and by -detect_leaks (on by default with AddressSanitizer).
"$out/settings_fuzzer" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus" tests/fuzz/starting_inputs
