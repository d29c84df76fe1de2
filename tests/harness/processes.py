"""Starting and stopping the harness's child processes.

Every child runs in a session of its own, so a Ctrl-C at the terminal reaches
only the Python process, which then stops its children by PID in order. The
servers (X, window manager, sound) also get SIGTERM from the kernel should the
Python process die without stopping them (killed by a test runner's timeout,
say), so none is left behind; the programs under test then end with their X
server.
"""

from __future__ import annotations

import ctypes
import os
import signal
import subprocess
from pathlib import Path
from typing import IO, Callable, Mapping, Optional, Sequence

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def child_setup(nice: int = 0) -> Callable[[], None]:
    """A Popen `preexec_fn`: the child dies with this process, and runs at
    `nice` (a raised priority only where this process may give one)."""

    def setup() -> None:
        _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)
        if nice:
            try:
                os.nice(nice)
            except PermissionError:
                pass

    return setup


def spawn(
    argv: Sequence[str],
    env: Mapping[str, str],
    cwd: Path,
    stdout: IO[bytes],
    stderr: IO[bytes],
    nice: int = 0,
    pass_fds: Sequence[int] = (),
    dies_with_parent: bool = True,
) -> subprocess.Popen:
    """Start a child as described above, its output going to the files given.

    Tying it to this process (`dies_with_parent`) or setting its `nice` takes a
    Python `preexec_fn`, which runs in the forked child and counts as the
    child's own work (a few hundred page faults, some 10 ms of CPU): the
    programs under test, whose start-up the benchmark measures, go without.
    """
    setup = child_setup(nice) if dies_with_parent or nice else None
    return subprocess.Popen(
        list(argv),
        env=dict(env),
        cwd=cwd,
        stdin=subprocess.DEVNULL,
        stdout=stdout,
        stderr=stderr,
        pass_fds=tuple(pass_fds),
        start_new_session=True,
        preexec_fn=setup,
    )


def stop_process(
    proc: subprocess.Popen, grace: float = 5.0, first_signal: int = signal.SIGTERM
) -> Optional[int]:
    """Stop one process by its PID: `first_signal`, then SIGKILL after `grace`
    seconds; returns its exit status."""
    if proc.poll() is None:
        try:
            os.kill(proc.pid, first_signal)
        except ProcessLookupError:
            pass
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            try:
                os.kill(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait(grace)
    return proc.returncode
