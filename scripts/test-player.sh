#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the music player's test against the release build in build/ (the program as it
# ships) and runs it with real sound (tests/player/run_player_test.py). The test command
# runs it so as the test player_music: the test measures when music is heard, which the
# sanitizers' slowness would blur; and slowed by them, a race in Qt 6.4's GStreamer player
# (its streaming thread connects the audio output while the thread setting up a file
# flushes the pipeline, and each waits for the other) hangs the test now and then.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build --target lumora_player_tests lumora_sound -j"$(nproc)"
export LUMORA_SOUND_MODULE="$PWD/build/lumora_sound.so"
export PYTHONPATH="$PWD/tests:$PWD/assets${PYTHONPATH:+:$PYTHONPATH}" PYTHONDONTWRITEBYTECODE=1
exec python3 tests/player/run_player_test.py build/tests/player/lumora_player_tests "$@"
