# SPDX-License-Identifier: GPL-3.0-or-later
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


class ProcessGroup:
    """The processes one desktop or server started: each one's stdout and stderr
    in files in `workdir` (the Popen gets `stdout_path` and `stderr_path`), all
    stopped by their PIDs when the group stops, the last started first."""

    def __init__(self, workdir: Path, env: Mapping[str, str]) -> None:
        self.workdir = workdir
        self.env = dict(env)  # what every process gets unless told otherwise
        self._procs: list[tuple[str, subprocess.Popen, int]] = []

    def start(
        self,
        name: str,
        argv: Sequence[str],
        env: Optional[Mapping[str, str]] = None,
        pass_fds: Sequence[int] = (),
        dies_with_parent: bool = True,
        nice: int = 0,
        stop_signal: int = signal.SIGTERM,
    ) -> subprocess.Popen:
        """Start `argv` (see `spawn`); `stop_signal` is what stops it at the end
        (SIGINT lets a recorder finish its file, say)."""
        index = len(self._procs)
        out = open(self.workdir / f"{index:02d}-{name}.out", "wb")
        err = open(self.workdir / f"{index:02d}-{name}.err", "wb")
        try:
            proc = spawn(
                argv,
                env if env is not None else self.env,
                self.workdir,
                out,
                err,
                nice=nice,
                pass_fds=pass_fds,
                dies_with_parent=dies_with_parent,
            )
        finally:
            out.close()
            err.close()
        proc.stdout_path = Path(out.name)  # type: ignore[attr-defined]
        proc.stderr_path = Path(err.name)  # type: ignore[attr-defined]
        self._procs.append((name, proc, stop_signal))
        return proc

    def run(
        self,
        argv: Sequence[str],
        check: bool = True,
        timeout: float = 30.0,
        env_extra: Optional[Mapping[str, str]] = None,
    ) -> subprocess.CompletedProcess:
        """Run a command to completion in this group's environment (and
        `env_extra`), its output captured as text."""
        return subprocess.run(
            list(argv),
            env={**self.env, **(env_extra or {})},
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=timeout,
            check=check,
        )

    def log_tail(self, name: str, limit: int = 2000) -> str:
        """The end of what the processes called `name` wrote, for messages."""
        texts = []
        for proc_name, proc, _ in self._procs:
            if proc_name == name:
                texts.append(output_of(proc, limit))
        return "\n".join(texts) or "(no output)"

    def stop_all(self) -> None:
        for _, proc, stop_signal in reversed(self._procs):
            stop_process(proc, first_signal=stop_signal)
        self._procs.clear()


def output_of(proc: subprocess.Popen, limit: int = 4000) -> str:
    """The tail of the stdout and stderr of a process a group started."""
    parts = []
    for label in ("stdout", "stderr"):
        try:
            text = Path(getattr(proc, f"{label}_path")).read_text(errors="replace")
        except OSError:
            text = ""
        if text.strip():
            parts.append(f"--- {label} ---\n{text[-limit:]}")
    return "\n".join(parts) or "(no output)"


def descendants(pid: int) -> set[int]:
    """`pid` and every process below it (from /proc), for programs that run
    parts of themselves in helper processes."""
    parents: dict[int, int] = {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue  # ended meanwhile
        # "pid (comm) state ppid ...": comm may hold spaces and parentheses.
        parents[int(entry.name)] = int(stat.rsplit(")", 1)[1].split()[1])
    found = {pid}
    grew = True
    while grew:
        below = {child for child, parent in parents.items() if parent in found}
        grew = not below <= found
        found |= below
    return found
