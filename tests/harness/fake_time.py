# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's wall clock driven from a file with libfaketime: set to a local
date and time of the test's choosing, and stepped while the program runs, as NTP
steps a clock. The elapsed and monotonic clocks are left alone, so its timers and
its counts run as they would.

Needs libfaketime (scripts/install-deps.sh installs it).
"""

from __future__ import annotations

import time
from pathlib import Path

# The library for programs with threads of their own, as the clock has.
LIBRARY = Path("/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1")


def available() -> bool:
    return LIBRARY.is_file()


def local_epoch(local: str) -> float:
    """The epoch of a local "YYYY-MM-DD HH:MM:SS" in this process's time zone."""
    return time.mktime(time.strptime(local, "%Y-%m-%d %H:%M:%S"))


class FakeWallClock:
    """A wall clock of its own for the programs started with `env()`: an offset
    from the real one, read from `path` at every reading of the clock."""

    def __init__(self, path: Path) -> None:
        self.path = path
        self.offset = 0.0
        self._write()

    def env(self) -> dict[str, str]:
        return {
            "LD_PRELOAD": str(LIBRARY),
            "FAKETIME_TIMESTAMP_FILE": str(self.path),
            "FAKETIME_NO_CACHE": "1",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1",
        }

    def set(self, local: str) -> None:
        """From now on the program's wall clock reads `local` and runs on from it."""
        self.offset = local_epoch(local) - time.time()
        self._write()

    def real_time_of(self, local: str) -> float:
        """When (time.time()) the program's wall clock reads `local`."""
        return local_epoch(local) - self.offset

    def _write(self) -> None:
        tmp = self.path.with_suffix(".tmp")
        tmp.write_text(f"{self.offset:+.3f}\n")
        tmp.replace(self.path)  # never read half written
