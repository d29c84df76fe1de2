# SPDX-License-Identifier: GPL-3.0-or-later
"""Private sound servers for the tests and the benchmark.

A `SoundServer` is a session part (see session.py) whose only output is a null
sink; programs started after it play there (it adds its client environment to
the session's), and with `record` the sink's monitor is recorded into a WAV
file that `recording` reads while it grows. Two servers a desktop may run:

- `PulseAudio`: pulseaudio with module-null-sink, on a socket of its own;
- `PipeWire`: pipewire, its session manager wireplumber and its PulseAudio
  server pipewire-pulse, as Debian 12's desktops run them, in the session's
  private runtime dir; programs play to it through PulseAudio's protocol.

`from_environment()` gives the one $LUMORA_E2E_SOUND names (PulseAudio unless it
says "pipewire").
"""

from __future__ import annotations

import os
import signal
from pathlib import Path
from typing import Optional

from .bus import SessionBus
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


class _PulseProtocol(SoundServer):
    """A server that programs reach through PulseAudio's protocol, recorded with
    parecord and asked with pactl, at `socket`."""

    SINK = "nullsink"

    @property
    def socket(self) -> Path:
        raise NotImplementedError

    @property
    def client_env(self) -> dict[str, str]:
        return {"PULSE_SERVER": f"unix:{self.socket}"}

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


class PulseAudio(_PulseProtocol):
    """pulseaudio with module-null-sink and the native protocol on a socket of its
    own."""

    @property
    def socket(self) -> Path:
        return self.workdir / "pulse.sock"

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


class PipeWire(_PulseProtocol):
    """pipewire, wireplumber and pipewire-pulse, each by PID, in the session's
    runtime dir (where pipewire-pulse puts its socket, pulse/native, as on a
    desktop), with a null sink made the default one. wireplumber needs the
    session bus (without one it ends at once, and no stream reaches a sink):
    the session's, started here if there is none yet. No sound card is needed:
    the null sink drives the graph."""

    @property
    def socket(self) -> Path:
        assert self.session is not None
        return Path(self.session.env["XDG_RUNTIME_DIR"]) / "pulse" / "native"

    def _start_server(self) -> None:
        session = self.session
        assert session is not None
        SessionBus.of(session)
        runtime = Path(session.env["XDG_RUNTIME_DIR"])
        servers = [session.processes.start("pipewire", ["pipewire"])]

        def running() -> None:
            for proc in servers:
                if proc.poll() is not None:
                    raise AssertionError(
                        f"{Path(proc.args[0]).name} ended with {proc.returncode}:\n"
                        + session.output_of(proc)
                    )

        wait_until(
            lambda: running() or (runtime / "pipewire-0").exists(),
            what="pipewire's socket",
        )
        servers.append(session.processes.start("wireplumber", ["wireplumber"]))
        servers.append(session.processes.start("pipewire-pulse", ["pipewire-pulse"]))
        wait_until(lambda: running() or self.pactl("info"), what="pipewire-pulse to answer pactl")
        self.pactl(
            "load-module",
            "module-null-sink",
            f"sink_name={self.SINK}",
            f"rate={RATE}",
            "sink_properties=device.description=Null-for-tests",
        )
        wait_until(
            lambda: running() or self.SINK in self.pactl("list", "short", "sinks"),
            what="PipeWire's null sink",
        )
        # wireplumber makes a fallback sink of its own; ours is to be the default.
        self.pactl("set-default-sink", self.SINK)
        wait_until(
            lambda: running() or f"Default Sink: {self.SINK}\n" in self.pactl("info"),
            what=f"{self.SINK} to be PipeWire's default sink",
        )


SOUND_SERVERS = {"pulseaudio": PulseAudio, "pipewire": PipeWire}


def from_environment(record: bool = True) -> SoundServer:
    """The sound server $LUMORA_E2E_SOUND names, PulseAudio by default."""
    name = os.environ.get("LUMORA_E2E_SOUND") or "pulseaudio"
    try:
        return SOUND_SERVERS[name](record=record)
    except KeyError:
        raise AssertionError(
            f"LUMORA_E2E_SOUND={name!r}: not one of {sorted(SOUND_SERVERS)}"
        ) from None
