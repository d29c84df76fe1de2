#!/usr/bin/env python3
"""Runs the music player test with real sound.

Starts a private PulseAudio server with one null sink, records the sink's monitor with
parecord into a WAV file, and runs the test binary as that server's client; the test
reads the growing recording to hear what the player plays. Afterwards the whole
recording is scanned once more for bursts of sound as a cross-check. Every process
started here is stopped by its PID, also when something fails.

Usage: run_player_test.py TEST_BINARY [test arguments...]
The run's directory (server log, recording) is kept when the run fails, or always when
LUMORA_KEEP_PLAYER_RUN=1.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import wave

DEADLINE_S = 20
TEST_TIMEOUT_S = 240
RATE = 44100
LOUD = 300  # the same threshold as the test: about -40 dBFS


def die_with_parent():
    """Run in each child: the kernel sends it SIGTERM should this script be killed."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def sound_child():
    """Run in the recorder and the test: they die with this script, and they run ahead
    of ordinary work, as the sound server does (it raises its own priority), so that a
    busy machine delays the sound the test listens for less."""
    die_with_parent()
    try:
        os.nice(-10)
    except PermissionError:
        pass


class Stopped(Exception):
    pass


def on_signal(signum, _frame):
    raise Stopped(f"stopped by signal {signum}")


def wait_for(condition, what, timeout=DEADLINE_S):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.1)
    raise RuntimeError(f"timed out waiting for {what}")


def stop(proc, name, first_signal=signal.SIGTERM):
    """Stops one process started here, by its PID; kills it when it does not end."""
    if proc is None or proc.poll() is not None:
        return
    try:
        os.kill(proc.pid, first_signal)
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        print(f"{name} (pid {proc.pid}) did not end, killing it", file=sys.stderr)
        os.kill(proc.pid, signal.SIGKILL)
        proc.wait()
    except ProcessLookupError:
        pass


def bursts(path):
    """The stretches of sound in a finished recording, as (start s, length s)."""
    with wave.open(path, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        frames = w.readframes(w.getnframes())
    if width != 2:
        raise RuntimeError(f"{path}: expected 16-bit samples, got {width * 8}")
    samples = memoryview(frames).cast("h")
    window = rate // 100 * channels
    found, start, quiet = [], None, 0
    for i in range(0, len(samples), window):
        chunk = samples[i : i + window]
        loud = max(max(chunk), -min(chunk)) >= LOUD
        t = i / channels / rate
        if loud:
            if start is None:
                start = t
            quiet = 0
            last = t + 0.01
        elif start is not None:
            quiet += 1
            if quiet >= 10:  # 100 ms of silence ends a burst
                found.append((start, last - start))
                start = None
    if start is not None:
        found.append((start, last - start))
    return found


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary, test_args = sys.argv[1], sys.argv[2:]
    for tool in ("pulseaudio", "pactl", "parecord"):
        if shutil.which(tool) is None:
            print(f"{tool} is missing: run scripts/install-deps.sh", file=sys.stderr)
            return 1

    run_dir = tempfile.mkdtemp(prefix="lumora-player-")
    socket = os.path.join(run_dir, "pulse.sock")
    recording = os.path.join(run_dir, "sink.wav")
    env = dict(os.environ)
    # The server and its clients keep their state here, away from any real session.
    env.update(HOME=run_dir, XDG_RUNTIME_DIR=run_dir, XDG_CONFIG_HOME=run_dir)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    # TMPDIR: the test's own files (the music it makes) go with the run as well.
    client_env = dict(env, PULSE_SERVER=f"unix:{socket}", LUMORA_SINK_RECORDING=recording,
                      TMPDIR=run_dir)

    server = recorder = None
    result = 1
    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    try:
        with open(os.path.join(run_dir, "pulseaudio.log"), "wb") as log:
            server = subprocess.Popen(
                [
                    "pulseaudio", "--system=false", "--daemonize=no", "-n", "-F", "/dev/null",
                    "--exit-idle-time=-1", "--disallow-exit", "--disable-shm=yes",
                    "--log-target=stderr",
                    "-L", f"module-null-sink sink_name=nullsink rate={RATE} norewinds=1",
                    "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1",
                ],
                env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                preexec_fn=die_with_parent,
            )

        def server_answers():
            if server.poll() is not None:
                raise RuntimeError(f"pulseaudio ended with {server.returncode}, see {run_dir}/pulseaudio.log")
            sinks = subprocess.run(["pactl", "list", "short", "sinks"], env=client_env,
                                   capture_output=True, text=True)
            return sinks.returncode == 0 and "nullsink" in sinks.stdout

        wait_for(server_answers, "the private PulseAudio server and its null sink")

        # Mono 16-bit at the sink's rate; a short latency puts the sound into the file
        # promptly, since the test reads the file while it grows.
        recorder = subprocess.Popen(
            ["parecord", "--device=nullsink.monitor", "--file-format=wav", "--format=s16le",
             "--channels=1", f"--rate={RATE}", "--latency-msec=20", recording],
            env=client_env, stdin=subprocess.DEVNULL, preexec_fn=sound_child,
        )
        wait_for(lambda: os.path.exists(recording) and os.path.getsize(recording) > RATE // 10,
                 "parecord to record the sink")

        try:
            result = subprocess.run([binary, *test_args], env=client_env,
                                    timeout=TEST_TIMEOUT_S, preexec_fn=sound_child).returncode
        except subprocess.TimeoutExpired:
            print(f"the test did not finish in {TEST_TIMEOUT_S} s", file=sys.stderr)
            result = 1
    except (RuntimeError, Stopped) as e:
        print(f"run_player_test: {e}", file=sys.stderr)
        result = 1
    finally:
        stop(recorder, "parecord", signal.SIGINT)  # SIGINT lets it finish the WAV header
        stop(server, "pulseaudio")

    if result == 0:
        # Cross-check the test's own hearing on the finished file: every kind of music
        # the test plays to its end leaves a burst of sound.
        found = bursts(recording)
        total = sum(length for _, length in found)
        print(f"run_player_test: {len(found)} bursts of sound, {total:.1f} s in all")
        if not test_args and len(found) < 9:
            print("run_player_test: the recording holds too few bursts of sound", file=sys.stderr)
            result = 1

    if result == 0 and os.environ.get("LUMORA_KEEP_PLAYER_RUN") != "1":
        shutil.rmtree(run_dir, ignore_errors=True)
    else:
        print(f"run_player_test: server log and recording kept in {run_dir}", file=sys.stderr)
    return result


if __name__ == "__main__":
    sys.exit(main())
