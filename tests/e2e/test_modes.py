# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the stopwatch mode and of the control strip on a real
(virtual) X desktop: the menu picks the mode, the strip's buttons drive it, and
what the user sees is read from screenshots.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_modes
The program under test is $LUMORA_BIN (default <repo>/build/lumora).
"""

from __future__ import annotations

import time
import unittest
from typing import Callable

from harness import clock_layout as layout
from harness import fake_time
from harness.clock_app import (
    TIMING_RULES,
    Clock,
    Reading,
    distinct,
    face_seconds,
    widest_gap,
)
from harness.testcase import ClockTestCase, DesktopTestCase
from harness.waiting import holds_for, wait_until

ZERO = "00:00:00"
# Samples further apart than this may miss a whole count: the order of the
# counts read is then all that can be checked.
DENSE_SAMPLING_S = 0.8
# How long the stopwatch's process is stopped (SIGSTOP), as a suspend would stop it.
STALL_S = 3.0


class StopwatchTest(ClockTestCase):
    """One desktop for all; each test starts (and stops) a clock of its own."""

    def clock_env(self) -> dict[str, str]:
        return TIMING_RULES

    # -- helpers ----------------------------------------------------------

    def enter_stopwatch(self) -> None:
        self.clock.choose("Секундомер")
        self.clock.wait_time_face(ZERO)
        self.clock.wait_strip(
            shown=layout.ALWAYS_SHOWN_CONTROLS + layout.STOPWATCH_CONTROLS,
            hidden=layout.COUNTDOWN_CONTROLS + ("alarm_stop",),
            what="the stopwatch's strip",
        )

    def start_button_enabled(self) -> bool:
        return self.clock.strip_enabled(self.clock.read().shot, "stopwatch_start")

    def sample_until(self, done: Callable[[int], bool], timeout: float = 10) -> list[Reading]:
        """Screenshots as fast as they come until `done(count shown)`."""
        return self.clock.sample_until(
            lambda rs: done(face_seconds(rs[-1].time_face) or 0), timeout
        )

    # -- tests ------------------------------------------------------------

    def test_stopwatch_counts_pauses_and_resets(self) -> None:
        self.enter_stopwatch()
        self.assertTrue(self.start_button_enabled(), '">" is not enabled in a fresh stopwatch')
        # Entering the mode does not start the count.
        self.assertTrue(
            holds_for(lambda: self.clock.read().time_face == ZERO, 1.5),
            f'the stopwatch counts before ">": {self.clock.read().time_face}',
        )

        clicked = time.time()
        self.clock.click_strip("stopwatch_start")
        sent = time.time()
        readings = self.sample_until(lambda n: n >= 3)
        start = self.clock.wait_timing_event("stopwatch-start")
        self.assertGreaterEqual(start.epoch, clicked - 0.05)
        seen = distinct(readings)
        counts = [face_seconds(r.time_face) for r in readings]
        self.assertNotIn(None, counts, f"unreadable counts among {seen}")
        self.assertEqual(counts, sorted(counts), f"the count went back: {seen}")
        # No count shows before it is due: N seconds after ">".
        early = [
            f"{r.time_face} {r.after - start.epoch:.2f} s after"
            for r, n in zip(readings, counts)
            if r.after - start.epoch < n - 0.1
        ]
        self.assertFalse(early, 'counts shown before they were due after ">"')
        if max(widest_gap(readings), readings[0].before - sent) < DENSE_SAMPLING_S:
            # Sampled densely enough to see every count: none left out, and 3
            # read within the second it is up (with room for a slow screenshot).
            self.assertEqual(
                seen, [ZERO, "00:00:01", "00:00:02", "00:00:03"], "the counts read in turn"
            )
            self.assertLess(
                readings[-1].before - start.epoch, 4.6, "00:00:03 read too late: it was passed"
            )
        self.assertFalse(self.start_button_enabled(), '">" stays enabled while the stopwatch runs')

        # "||" holds the count; ">" can be pressed again once it is handled.
        self.clock.click_strip("stopwatch_pause")
        wait_until(self.start_button_enabled, what='">" enabled again after "||"')
        held = self.clock.read().time_face
        self.assertGreaterEqual(face_seconds(held) or 0, 3, f"paused at {held}")
        changed_to: list[str] = []

        def same() -> bool:
            face = self.clock.read().time_face
            if face != held:
                changed_to.append(face)
            return face == held

        self.assertTrue(holds_for(same, 2.5), f"the paused count went from {held} to {changed_to}")

        # "-" of a paused stopwatch shows 00 00 00 and it stays there.
        self.clock.click_strip("stopwatch_reset")
        self.clock.wait_time_face(ZERO)
        self.assertTrue(
            holds_for(lambda: self.clock.read().time_face == ZERO, 1.5),
            f'a reset stopwatch counts without ">": {self.clock.read().time_face}',
        )

        # Running again it counts from 0; "-" pressed just after a tick shows
        # 00 00 00, and the count goes on from there.
        ticks_before = len(self.clock.timing_events("stopwatch-tick"))
        self.clock.click_strip("stopwatch_start")
        before_reset = self.sample_until(lambda n: n >= 2)[-1]
        counted = face_seconds(before_reset.time_face) or 0
        self.clock.click_strip("stopwatch_reset")

        def counting_again(rs: list[Reading]) -> bool:
            counts = [face_seconds(r.time_face) or 0 for r in rs]
            return any(c < counted for c in counts) and counts[-1] >= 1 and counts[-1] < counted

        readings = [before_reset, *self.clock.sample_until(counting_again, timeout=10)]
        seen = distinct(readings)
        # The reset shows 0 for most of a second: seen unless the screenshots
        # (or the click) were held up.
        if widest_gap(readings) < 0.5:
            self.assertEqual(seen[-2:], [ZERO, "00:00:01"], f"after a reset while running: {seen}")
        ticks = self.clock.timing_events("stopwatch-tick")[ticks_before:]
        elapsed = [t.fields["elapsed"] for t in ticks]
        self.assertEqual(elapsed[:2], [1, 2], "the count after a paused reset")
        self.assertIn(1, elapsed[2:], f"no count of 1 after the reset while running: {elapsed}")

    def test_a_stopped_stopwatch_shows_the_time_that_passed(self) -> None:
        self.enter_stopwatch()
        self.clock.click_strip("stopwatch_start")
        start = self.clock.wait_timing_event("stopwatch-start")
        self.sample_until(lambda n: n >= 1)
        _, went_on = self.clock.stall(STALL_S)

        # The first tick after the stall shows the seconds since ">" at once, and
        # the ticks after it come on whole seconds of the time since ">": no run
        # of catch-up ticks, no second lost.
        def since_start_ms(tick) -> int:
            return tick.epoch_ms - start.epoch_ms

        after = self.clock.wait_timing_event(
            "stopwatch-tick", match=lambda t: t.epoch >= went_on - 0.05
        )
        self.assertLess(after.epoch - went_on, 0.5, "no tick at once after the stall")
        shown = after.fields["elapsed"]
        self.assertGreaterEqual(shown, STALL_S + 1, f"the count after a {STALL_S:.0f} s stall")
        self.assertLessEqual(shown * 1000, since_start_ms(after) + 50, "a count not yet due")
        self.assertLess(
            since_start_ms(after) - shown * 1000,
            1000,
            f"{shown} s shown {since_start_ms(after)} ms on",
        )
        ticks = self.clock.wait_timing_event(
            "stopwatch-tick", match=lambda t: t.fields["elapsed"] >= shown + 2
        )
        later = [
            t for t in self.clock.timing_events("stopwatch-tick") if t.epoch_ms > after.epoch_ms
        ]
        later = later[: later.index(ticks) + 1]
        self.assertEqual(
            [t.fields["elapsed"] for t in later],
            [shown + 1, shown + 2],
            "the ticks after the stall",
        )
        # The timing lines carry whole milliseconds of the wall clock, and the count runs
        # on the elapsed clock: a tick due on its second may read a millisecond short.
        off = [since_start_ms(t) - t.fields["elapsed"] * 1000 for t in later]
        self.assertTrue(all(-2 <= o < 100 for o in off), f"ticks off their seconds by {off} ms")

        # And the screen shows it: the count read is the seconds since ">".
        r = self.clock.read()
        n = face_seconds(r.time_face)
        self.assertIsNotNone(n, f"unreadable count {r.time_face}")
        assert n is not None
        self.assertLessEqual(n, int(r.after - start.epoch), f"{r.time_face} read too early")
        self.assertGreaterEqual(n, int(r.before - start.epoch) - 1, f"{r.time_face} read late")

    def test_hiding_the_strip_hides_every_control_and_showing_it_brings_back_the_modes(
        self,
    ) -> None:
        self.enter_stopwatch()
        self.clock.choose("Настройки", "Убрать кнопки")
        self.clock.wait_strip(
            shown=(), hidden=tuple(layout.STRIP_CONTROLS), what="every strip control hidden"
        )
        self.assertEqual(self.clock.read().time_face, ZERO, "the time face changed with the strip")

        self.clock.choose("Настройки", "Убрать кнопки")
        self.clock.wait_strip(
            shown=layout.ALWAYS_SHOWN_CONTROLS + layout.STOPWATCH_CONTROLS,
            hidden=layout.COUNTDOWN_CONTROLS + ("alarm_stop",),
            what="the stopwatch's strip shown again",
        )
        # The buttons brought back work.
        self.assertTrue(self.start_button_enabled())
        self.clock.click_strip("stopwatch_start")
        self.sample_until(lambda n: n >= 1)

    def test_leaving_the_stopwatch_shows_the_time_again(self) -> None:
        self.enter_stopwatch()
        self.clock.click_strip("stopwatch_start")
        self.sample_until(lambda n: n >= 1)

        self.clock.choose("Секундомер")  # ticked: unticking it goes back to the clock
        left = time.time()
        correct: list[Reading] = []
        seen: list[str] = []

        def shows_the_time() -> bool:
            r = self.clock.read()
            seen.append(r.time_face)
            if r.shows_wall_clock(lag=1.0) and r.time_face not in {c.time_face for c in correct}:
                correct.append(r)
            return len(correct) >= 2  # right, and ticking

        try:
            wait_until(shows_the_time, timeout=10, what="the clock's time after the stopwatch")
        except AssertionError as exc:
            raise self.failureException(f"{exc}; read in turn: {distinct(seen)[-12:]}") from None
        self.assertLess(
            correct[0].before - left,
            3.0,
            f"the time came {correct[0].before - left:.1f} s after the menu",
        )
        self.clock.wait_strip(
            shown=layout.ALWAYS_SHOWN_CONTROLS,
            hidden=layout.STOPWATCH_CONTROLS + layout.COUNTDOWN_CONTROLS + ("alarm_stop",),
            what="the clock's strip",
        )


@unittest.skipUnless(fake_time.available(), "libfaketime is not installed")
class CountingModesAtMidnightTest(DesktopTestCase):
    """The date face turns at midnight in the stopwatch and countdown modes while
    nothing counts (no count tick redraws it then), the wall clock driven by
    libfaketime."""

    def wait_date(self, clock: Clock, date: str) -> Reading:
        seen: list[str] = []

        def look() -> Reading | None:
            r = clock.read()
            if not seen or seen[-1] != r.date_face:
                seen.append(r.date_face)
            return r if r.date_face == date else None

        try:
            return wait_until(look, timeout=10, what=f"the date face to read {date}", interval=0.05)
        except AssertionError as exc:
            raise AssertionError(f"{exc}; read in turn: {seen[-8:]}") from None

    def test_the_date_turns_at_midnight_when_nothing_counts(self) -> None:
        wall = fake_time.FakeWallClock(self.desk.session.workdir / "wall-clock")
        clock = self.start_clock(env_extra={**TIMING_RULES, **wall.env()})
        for mode, eve in (("Секундомер", "2026-12-31"), ("Таймер", "2027-12-31")):
            with self.subTest(mode=mode):
                clock.choose(mode)
                clock.wait_time_face(ZERO)
                # The wall clock stepped to a few seconds before the new year, as
                # NTP steps it: the date face follows within a second.
                wall.set(f"{eve} 23:59:57")
                day, month, year = eve.split("-")[::-1]
                self.wait_date(clock, f"{day}.{month}.{year}")
                new_year = f"{int(year) + 1}-01-01 00:00:00"
                turned = self.wait_date(clock, f"01.01.{int(year) + 1}")
                late = turned.before - wall.real_time_of(new_year)
                self.assertLess(late, 1.5, f"the new date read {late:.2f} s after midnight")
                self.assertEqual(turned.time_face, ZERO, "the time face changed with the date")


if __name__ == "__main__":
    unittest.main()
