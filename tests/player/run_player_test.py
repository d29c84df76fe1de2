#!/usr/bin/env python3
"""Runs the music player test with real sound.

Starts the harness's private PulseAudio server (one null sink, its monitor recorded
by parecord into a WAV file) and runs the test binary as that server's client; the
test reads the growing recording to hear what the player plays. Afterwards the whole
recording is scanned once more for bursts of sound as a cross-check. Every process
started here is stopped by its PID, also when something fails.

Usage: run_player_test.py TEST_BINARY [test arguments...]
The run's directory (server log, recording) is kept when the run fails, or always when
LUMORA_KEEP_PLAYER_RUN=1.
"""

import os
import shutil
import signal
import subprocess
import sys

from harness.processes import child_setup
from harness.session import Session
from harness.sound import PulseAudio

TEST_TIMEOUT_S = 240


class Stopped(Exception):
    pass


def on_signal(signum, _frame):
    raise Stopped(f"stopped by signal {signum}")


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary, test_args = sys.argv[1], sys.argv[2:]
    for tool in ("pulseaudio", "pactl", "parecord"):
        if shutil.which(tool) is None:
            print(f"{tool} is missing: run scripts/install-deps.sh", file=sys.stderr)
            return 1

    result = 1
    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    with Session(prefix="lumora-player-") as session:
        try:
            sound = session.start(PulseAudio())
            recording = sound.recording
            assert recording is not None
            env = dict(
                session.env,  # the sound server's client environment included
                QT_QPA_PLATFORM="offscreen",
                LUMORA_SINK_RECORDING=str(recording.path),
                TMPDIR=str(session.workdir),  # the test's own files (its music) go with the run
            )
            # It runs ahead of ordinary work, as the recorder does, so that a busy
            # machine delays the sound it listens for less; and it dies with this script.
            try:
                result = subprocess.run(
                    [binary, *test_args],
                    env=env,
                    timeout=TEST_TIMEOUT_S,
                    preexec_fn=child_setup(nice=-10),
                ).returncode
            except subprocess.TimeoutExpired:
                print(f"the test did not finish in {TEST_TIMEOUT_S} s", file=sys.stderr)
            if result == 0:
                # Cross-check the test's own hearing on the finished file: every kind of
                # music the test plays to its end leaves a burst of sound.
                found = recording.bursts()
                total = sum(length for _, length in found)
                print(f"run_player_test: {len(found)} bursts of sound, {total:.1f} s in all")
                if not test_args and len(found) < 9:
                    print(
                        "run_player_test: the recording holds too few bursts of sound",
                        file=sys.stderr,
                    )
                    result = 1
        except (AssertionError, Stopped) as e:
            print(f"run_player_test: {e}", file=sys.stderr)
            result = 1
        session.keep = result != 0 or os.environ.get("LUMORA_KEEP_PLAYER_RUN") == "1"
    return result


if __name__ == "__main__":
    sys.exit(main())
