# SPDX-License-Identifier: GPL-3.0-or-later
"""Test cases on the test desktop: one desktop for all the tests of a class, and a
clock of their own for the tests that want one."""

from __future__ import annotations

import unittest
from typing import Any, Mapping

from .clock_app import Clock
from .desktop import Desktop


class DesktopTestCase(unittest.TestCase):
    """One desktop (Xvfb, openbox and, with `tray`, a tray host) for the class."""

    tray = False
    desk: Desktop

    @classmethod
    def setUpClass(cls) -> None:
        cls.desk = cls.enterClassContext(Desktop(tray=cls.tray))

    def start_clock(self, **kwargs: Any) -> Clock:
        """A clock started for this test and stopped at its end."""
        clock = Clock(self.desk, **kwargs)
        self.addCleanup(clock.stop)
        return clock


class ClockTestCase(DesktopTestCase):
    """Each test starts with the pointer out of the way and a clock of its own."""

    clock: Clock

    def clock_env(self) -> Mapping[str, str]:
        """What the clock's environment gets besides its own home."""
        return {}

    def setUp(self) -> None:
        self.desk.input.park_pointer()
        self.clock = self.start_clock(env_extra=self.clock_env())
