# SPDX-License-Identifier: GPL-3.0-or-later
"""The recording of a test sound server's sink, read while it grows: when sound
starts and ends on the wall clock, how much of a stretch holds sound, its pitch,
and the bursts of sound in it. The one reader of the tests' recordings: the
end-to-end tests and run_player_test.py (for the player test) use it.
"""

from __future__ import annotations

import array
import sys
import time
from pathlib import Path
from typing import Optional

from .waiting import wait_until

RATE = 44100
# A 10 ms window whose peak reaches LOUD holds sound (about -40 dBFS): the null sink's
# silence is exact zeros, the test tones reach -6 dBFS, a MIDI tune through fluidsynth
# about -23 dBFS.
LOUD = 300
WINDOW_S = 0.01


class Recording:
    """The sink's monitor as parecord writes it: 16-bit mono WAV, read while it
    grows (the header's sizes are only fixed when parecord ends, so the length
    comes from the file's size).

    Frame i of the file was played at about `start + i / RATE` on the wall
    clock (time.time()); `start` is the latest moment consistent with every
    look at the file's length, so a sound is never placed earlier than it was.
    """

    def __init__(self, path: Path) -> None:
        self.path = path
        self._data_offset: Optional[int] = None
        self._channels = 1
        self._rate = RATE
        self._start = float("inf")
        self._peaks = array.array("i")  # peak of each 10 ms window read so far
        self._crossings = array.array("i")  # sign changes in each such window

    # -- the file -------------------------------------------------------

    def _header(self) -> bool:
        if self._data_offset is not None:
            return True
        try:
            head = self.path.read_bytes()[:4096]
        except OSError:
            return False
        if len(head) < 12 or head[:4] != b"RIFF" or head[8:12] != b"WAVE":
            return False
        at = 12
        fmt_seen = False
        while at + 8 <= len(head):
            kind = head[at : at + 4]
            size = int.from_bytes(head[at + 4 : at + 8], "little")
            if kind == b"fmt ":
                if at + 24 > len(head):
                    return False
                tag = int.from_bytes(head[at + 8 : at + 10], "little")
                self._channels = int.from_bytes(head[at + 10 : at + 12], "little")
                self._rate = int.from_bytes(head[at + 12 : at + 16], "little")
                bits = int.from_bytes(head[at + 22 : at + 24], "little")
                if tag not in (1, 0xFFFE) or bits != 16:
                    raise AssertionError(f"{self.path}: not 16-bit PCM (tag {tag}, {bits} bits)")
                fmt_seen = True
            elif kind == b"data":
                if not fmt_seen:
                    return False
                self._data_offset = at + 8
                return True
            at += 8 + size + (size & 1)
        return False

    def frames(self) -> int:
        """Frames recorded so far (0 before the header is written)."""
        now = time.time()
        if not self._header():
            return 0
        assert self._data_offset is not None
        size = self.path.stat().st_size - self._data_offset
        count = max(0, size) // (2 * self._channels)
        self._start = min(self._start, now - count / self._rate)
        return count

    def _read_windows(self) -> None:
        """Extend the per-window peaks and zero crossings to what is in the file."""
        total = self.frames()
        per = round(self._rate * WINDOW_S)
        have = len(self._peaks)
        whole = total // per
        if whole <= have:
            return
        assert self._data_offset is not None
        with open(self.path, "rb") as f:
            f.seek(self._data_offset + have * per * 2 * self._channels)
            blob = f.read((whole - have) * per * 2 * self._channels)
        samples = array.array("h")
        samples.frombytes(blob[: len(blob) // 2 * 2])
        if sys.byteorder != "little":
            samples.byteswap()
        if self._channels > 1:
            samples = samples[:: self._channels]  # the first channel is enough
        for i in range(0, len(samples) - per + 1, per):
            chunk = samples[i : i + per]
            self._peaks.append(max(max(chunk), -min(chunk)))
            self._crossings.append(sum(1 for a, b in zip(chunk, chunk[1:]) if (a < 0) != (b < 0)))

    # -- the wall clock ------------------------------------------------

    def recorded_until(self) -> float:
        """Wall-clock time up to which the recording is complete."""
        frames = self.frames()
        return self._start + frames / self._rate

    def _time_of_window(self, index: int) -> float:
        return self._start + index * WINDOW_S

    def _window_at(self, wall: float) -> int:
        return max(0, int((wall - self._start) / WINDOW_S))

    # -- what was heard ------------------------------------------------

    def first_sound(self, since: float) -> Optional[float]:
        """Wall-clock time of the first sound at or after `since`, or None."""
        self._read_windows()
        for i in range(self._window_at(since), len(self._peaks)):
            if self._peaks[i] >= LOUD:
                return self._time_of_window(i)
        return None

    def last_sound(self, since: float, until: float) -> Optional[float]:
        """Wall-clock end of the last sound in [since, until), or None."""
        self._read_windows()
        last = None
        for i in range(self._window_at(since), min(self._window_at(until), len(self._peaks))):
            if self._peaks[i] >= LOUD:
                last = self._time_of_window(i + 1)
        return last

    def sound_seconds(self, since: float, until: float) -> float:
        """How much of [since, until) holds sound, in seconds."""
        self._read_windows()
        end = min(self._window_at(until), len(self._peaks))
        return (
            sum(1 for i in range(self._window_at(since), end) if self._peaks[i] >= LOUD) * WINDOW_S
        )

    def pitch(self, since: float, until: float) -> float:
        """Mean frequency (Hz, from zero crossings) of the sound in [since, until)."""
        self._read_windows()
        end = min(self._window_at(until), len(self._peaks))
        loud = [i for i in range(self._window_at(since), end) if self._peaks[i] >= LOUD]
        if not loud:
            return 0.0
        return sum(self._crossings[i] for i in loud) / (2 * WINDOW_S * len(loud))

    def bursts(self, gap: float = 0.1) -> list[tuple[float, float]]:
        """The stretches of sound recorded so far, as (wall-clock start,
        seconds); `gap` seconds of silence end one."""
        self._read_windows()
        runs: list[list[int]] = []  # [first window, window after the last] of each
        for i, peak in enumerate(self._peaks):
            if peak < LOUD:
                continue
            if runs and (i - runs[-1][1]) * WINDOW_S < gap:
                runs[-1][1] = i + 1
            else:
                runs.append([i, i + 1])
        return [(self._time_of_window(a), (b - a) * WINDOW_S) for a, b in runs]

    def wait_recorded(self, until: float, timeout: float = 20.0) -> None:
        """Wait until the recording reaches wall-clock time `until`."""
        wait_until(lambda: self.recorded_until() >= until, timeout, "the recording to catch up")
