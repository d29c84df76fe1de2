# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end test of the tick sound ("Звук"), heard as a user hears it: the
clock plays to a private sound server's null sink, whose monitor is recorded,
and the bursts of sound in the recording are the ticks heard.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_tick_sound
The program under test is $LUMORA_BIN (default <repo>/build/lumora).
"""

from __future__ import annotations

import math
import time
import unittest

from harness.clock_app import TIMING_RULES
from harness.recording import Recording
from harness.sound import SoundServer, from_environment
from harness.testcase import ClockTestCase
from harness.waiting import holds_for, wait_until

HEARD_S = 20  # how long the clock's ticks are listened to
STOPWATCH_HEARD_S = 5


class TickSoundTest(ClockTestCase):
    sound: SoundServer

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        cls.sound = cls.desk.session.start(from_environment())

    def clock_env(self) -> dict[str, str]:
        return TIMING_RULES

    @property
    def recording(self) -> Recording:
        assert self.sound.recording is not None
        return self.sound.recording

    def ticks_heard(self, since: float, until: float) -> list[float]:
        """When each burst of sound from `since` to `until` began."""
        self.recording.wait_recorded(until + 0.5, timeout=30)
        return [start for start, _ in self.recording.bursts() if since <= start < until]

    def assert_a_tick_a_second(self, ticks: list[float], seconds: int, what: str) -> None:
        spacing = [round(b - a, 3) for a, b in zip(ticks, ticks[1:])]
        self.assertEqual(len(ticks), seconds, f"{what}: ticks a second apart? {spacing}")
        self.assertTrue(all(0.75 <= s <= 1.25 for s in spacing), f"{what}: {spacing}")

    def test_a_tick_is_heard_every_second_while_sound_is_ticked(self) -> None:
        self.assertEqual(self.sound.playback_streams(), [], "a stream before any tick")
        self.clock.choose("Настройки", "Звук")
        # Listened to from just after a wall-clock second: the clock's ticks come
        # just after each second, so whole seconds hold one tick each.
        wait_until(lambda: self.recording.first_sound(time.time() - 2), what="the first tick")
        since = math.floor(time.time()) + 1.5
        streams: set[str] = set()

        def listen() -> bool:
            streams.update(line.split()[0] for line in self.sound.playback_streams())
            return time.time() >= since + HEARD_S

        wait_until(listen, timeout=HEARD_S + 10, what=f"{HEARD_S} s of ticks", interval=0.5)
        ticks = self.ticks_heard(since, since + HEARD_S)
        self.assert_a_tick_a_second(ticks, HEARD_S, "clock mode")
        # Each tick is heard with the second it belongs to.
        late = [round(t % 1, 3) for t in ticks if not 0.0 <= t % 1 < 0.4]
        self.assertFalse(late, f"ticks heard late in their second (at these fractions): {late}")
        # One output for all of them.
        self.assertEqual(len(streams), 1, f"playback streams seen: {sorted(streams)}")

        # The stopwatch ticks through the same output.
        self.clock.choose("Секундомер")
        self.clock.click_strip("stopwatch_start")
        self.clock.wait_timing_event("stopwatch-tick")
        since = time.time()
        stopwatch_ticks = self.ticks_heard(since, since + STOPWATCH_HEARD_S + 0.5)
        # Its first tick may fall on either side of when the test saw it in the log.
        self.assert_a_tick_a_second(
            stopwatch_ticks[-STOPWATCH_HEARD_S:], STOPWATCH_HEARD_S, "the stopwatch"
        )
        self.assertEqual(
            {line.split()[0] for line in self.sound.playback_streams()},
            streams,
            "the stopwatch's ticks went to another output",
        )

        # Unticked: the output closes and nothing more is heard.
        self.clock.choose("Настройки", "Звук")
        wait_until(lambda: not self.sound.playback_streams(), what="the output closed")
        quiet_from = time.time() + 0.5
        self.assertEqual(self.ticks_heard(quiet_from, quiet_from + 3), [], "ticks after unticking")
        self.assertTrue(
            holds_for(lambda: not self.sound.playback_streams(), 1.0), "an output came back"
        )


if __name__ == "__main__":
    unittest.main()
