"""Private sound servers for the tests and the benchmark.

A `SoundServer` is a session part (see session.py) whose only output is a null
sink; programs started after it play there (it adds its client environment to
the session's), and with `record` the sink's monitor is recorded into a WAV
file that `recording` reads while it grows. `PulseAudio` is the one there is; a
PipeWire server would be another subclass with its own server, client
environment, recorder command and stream listing.
"""

from __future__ import annotations

import signal
from pathlib import Path
from typing import Optional

from .recording import RATE, Recording
from .session import Part, Session
from .waiting import wait_until


class SoundServer(Part):
    def __init__(self, record: bool = True) -> None:
        self.record = record
        self.recording: Optional[Recording] = None
        self.session: Optional[Session] = None
        self.workdir = Path()

    # -- what a sound server is ------------------------------------------

    def _start_server(self) -> None:
        """Start the server with its null sink and wait until it answers."""
        raise NotImplementedError

    @property
    def client_env(self) -> dict[str, str]:
        """Environment entries that make a program play to the null sink."""
        raise NotImplementedError

    def _recorder(self, path: Path) -> list[str]:
        """The command that records the null sink's monitor into `path`: 16-bit
        WAV at RATE, mono, written promptly (it is read while it grows)."""
        raise NotImplementedError

    def playback_streams(self) -> list[str]:
        """The streams playing to the server now, one line each."""
        raise NotImplementedError

    # -- starting ------------------------------------------------------------

    def start(self, session: Session) -> None:
        self.session = session
        self.workdir = session.workdir / type(self).__name__.lower()
        self.workdir.mkdir()
        self._start_server()
        session.env.update(self.client_env)
        if not self.record:
            return
        self.recording = Recording(self.workdir / "sink.wav")
        # Like the server (which raises its own priority) the recorder runs ahead of
        # ordinary work, so that a busy machine delays the sound in the file less.
        # SIGINT lets it finish the file's header.
        recorder = session.processes.start(
            "recorder", self._recorder(self.recording.path), nice=-10, stop_signal=signal.SIGINT
        )

        def recording() -> bool:
            if recorder.poll() is not None:
                raise AssertionError("the recorder ended:\n" + self.log_tail("recorder"))
            assert self.recording is not None
            return self.recording.frames() > RATE // 5

        wait_until(recording, what="the recorder to record the null sink's monitor")

    def log_tail(self, name: str) -> str:
        assert self.session is not None
        return self.session.processes.log_tail(name)


class PulseAudio(SoundServer):
    """pulseaudio with module-null-sink and the native protocol on a socket of its
    own; parecord records, pactl lists the streams."""

    SINK = "nullsink"

    @property
    def socket(self) -> Path:
        return self.workdir / "pulse.sock"

    @property
    def client_env(self) -> dict[str, str]:
        return {"PULSE_SERVER": f"unix:{self.socket}"}

    def _start_server(self) -> None:
        assert self.session is not None
        server = self.session.processes.start(
            "pulseaudio",
            ["pulseaudio", "--system=false", "--daemonize=no", "-n", "-F", "/dev/null"]
            + ["--exit-idle-time=-1", "--disallow-exit", "--disable-shm=yes"]
            + ["--log-target=stderr"]
            + ["-L", f"module-null-sink sink_name={self.SINK} rate={RATE} norewinds=1"]
            + ["-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
        )

        def answers() -> bool:
            if server.poll() is not None:
                raise AssertionError(
                    f"pulseaudio ended with {server.returncode}:\n" + self.log_tail("pulseaudio")
                )
            return self.SINK in self.pactl("list", "short", "sinks")

        wait_until(answers, what="the private PulseAudio server and its null sink")

    def _recorder(self, path: Path) -> list[str]:
        # A short latency gets the sound into the file promptly.
        return ["parecord", f"--device={self.SINK}.monitor", "--file-format=wav"] + [
            "--format=s16le",
            "--channels=1",
            f"--rate={RATE}",
            "--latency-msec=20",
            str(path),
        ]

    def pactl(self, *args: str) -> str:
        """What `pactl ARGS` prints about this server ("" when it failed)."""
        assert self.session is not None
        done = self.session.processes.run(
            ["pactl", *args], check=False, timeout=10, env_extra=self.client_env
        )
        return done.stdout if done.returncode == 0 else ""

    def playback_streams(self) -> list[str]:
        return self.pactl("list", "short", "sink-inputs").splitlines()
