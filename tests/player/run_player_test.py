#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the music player test with real sound.

Starts the harness's private PulseAudio server (one null sink, its monitor recorded
into a WAV file) and runs the test binary as that server's client, on Qt's offscreen
platform. Over a pair of pipes (LUMORA_HARNESS_LINK, see harness_link.h) the test asks
this script for its tones (tests/harness/tones.py) and for what the recording holds
(tests/harness/recording.py) while it grows. Afterwards the whole recording is scanned
once more for bursts of sound as a cross-check. Every process started here is stopped
by its PID, also when something fails.

Usage: run_player_test.py TEST_BINARY [test arguments...]
The run's directory (server log, recording) is kept when the run fails, or always when
LUMORA_KEEP_PLAYER_RUN=1.
"""

import os
import shutil
import signal
import subprocess
import sys
import threading
from pathlib import Path
from typing import IO

from harness.processes import child_setup, stop_process
from harness.recording import Recording
from harness.session import Session
from harness.sound import PulseAudio
from harness.tones import make_tone

TEST_TIMEOUT_S = 240
TONE_HZ = 880


class Stopped(Exception):
    pass


def on_signal(signum, _frame):
    raise Stopped(f"stopped by signal {signum}")


def answer(recording: Recording, request: str) -> str:
    """The value that answers one request of the test (see harness_link.h)."""
    word, _, rest = request.partition(" ")
    if word == "tone":
        kind, seconds, path = rest.split(" ", 2)
        make_tone(Path(path), [(TONE_HZ, float(seconds))], kind=kind)
        return ""
    if word == "recorded":
        return str(int(recording.recorded_until() * 1000))
    since, until = (int(v) / 1000 for v in rest.split())
    if word == "sound":
        return str(round(recording.sound_seconds(since, until) * 1000))
    if word == "end":
        last = recording.last_sound(since, until)
        return str(round((last if last is not None else since) * 1000))
    if word == "first":
        first = recording.first_sound(since)
        return str(round(first * 1000) if first is not None and first < until else -1)
    raise ValueError(f"unknown request {word!r}")


def serve(recording: Recording, requests: IO[str], answers: IO[str]) -> None:
    """Answer the test's requests until it closes its end."""
    for line in requests:
        try:
            value = answer(recording, line.strip())
            reply = f"ok {value}" if value else "ok"
        except Exception as e:  # noqa: BLE001 - the test reports it
            reply = "error " + " ".join(str(e).split())
        answers.write(reply + "\n")
        answers.flush()


def run_test(binary: str, test_args: list[str], session: Session, recording: Recording) -> int:
    requests_r, requests_w = os.pipe()
    answers_r, answers_w = os.pipe()
    env = dict(
        session.env,  # the sound server's client environment included
        QT_QPA_PLATFORM="offscreen",
        LUMORA_HARNESS_LINK=f"{answers_r},{requests_w}",
        TMPDIR=str(session.workdir),  # the test's own files (its music) go with the run
    )
    # It runs ahead of ordinary work, as the recorder does, so that a busy machine
    # delays the sound it listens for less; and it dies with this script.
    proc = subprocess.Popen(
        [binary, *test_args],
        env=env,
        stdin=subprocess.DEVNULL,
        pass_fds=(answers_r, requests_w),
        preexec_fn=child_setup(nice=-10),
    )
    os.close(answers_r)
    os.close(requests_w)
    with open(requests_r, encoding="utf-8") as requests, open(answers_w, "w") as answers:
        server = threading.Thread(target=serve, args=(recording, requests, answers), daemon=True)
        server.start()
        try:
            return proc.wait(TEST_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            print(f"the test did not finish in {TEST_TIMEOUT_S} s", file=sys.stderr)
            return 1
        finally:
            stop_process(proc)
            server.join(5)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary, test_args = sys.argv[1], sys.argv[2:]
    for tool in ("pulseaudio", "pactl", "parecord", "ffmpeg"):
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
            result = run_test(binary, test_args, session, recording)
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
