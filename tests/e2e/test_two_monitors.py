# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end test of a clock on the second of two monitors that is unplugged for a while
(a laptop away from its desk): the clock opens on the monitor that is left, and the place
it had comes back with the monitor, unless the user moved the clock meanwhile. The desktop
is Xorg's dummy driver with two RandR monitors (harness/monitors.py); where Xorg cannot
start, the test is skipped and says why.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_two_monitors
The program under test is $LUMORA_BIN (default <repo>/build/lumora).
"""

from __future__ import annotations

import configparser
import unittest
from pathlib import Path

from harness.clock_app import SETTINGS_FILE_NAME, Clock
from harness.desktop import Desktop
from harness.monitors import SIZE, TwoMonitorXorg, Unavailable
from harness.waiting import wait_until

RIGHT = (1700, 300)  # the stored place, on the right monitor
BROUGHT_BACK = (477, 300)  # where the clock's lit cells come onto the left one


def stored_place(path: Path) -> tuple[int, int]:
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str  # type: ignore[assignment,method-assign]  # keys keep their case
    ini.read_string(path.read_text(encoding="ascii"))
    return int(ini["FORM1"]["Form1Left"]), int(ini["FORM1"]["Form1Top"])


class TwoMonitorsTest(unittest.TestCase):
    desk: Desktop
    xorg: TwoMonitorXorg

    @classmethod
    def setUpClass(cls) -> None:
        cls.xorg = TwoMonitorXorg()
        try:
            cls.desk = cls.enterClassContext(
                Desktop(tray=False, size=SIZE, display_server=cls.xorg)
            )
        except Unavailable as exc:
            raise unittest.SkipTest(f"no two-monitor desktop: {exc}") from None

    def setUp(self) -> None:
        self.desk.input.park_pointer()
        self.xorg.plug_right()
        self.home = self.desk.session.fresh_home()
        (self.home / ".config" / SETTINGS_FILE_NAME).write_text(
            f"[FORM1]\nForm1Left={RIGHT[0]}\nForm1Top={RIGHT[1]}\n", encoding="ascii"
        )

    @property
    def settings_file(self) -> Path:
        return self.home / ".config" / SETTINGS_FILE_NAME

    def start(self, place: tuple[int, int]) -> Clock:
        """A clock with the test's home, once it is shown at `place`."""
        clock = Clock(self.desk, home=self.home)
        self.addCleanup(clock.stop)
        wait_until(lambda: clock.geometry()[:2] == place, what=f"the clock at {place}")
        return clock

    def close(self, clock: Clock) -> None:
        clock.choose("Выход")
        self.assertEqual(clock.wait_exit(), 0, self.desk.session.output_of(clock.proc))

    def test_a_clock_comes_back_to_its_monitor_unless_the_user_moved_it(self) -> None:
        # Stored on the right monitor: it opens there.
        self.close(self.start(RIGHT))
        self.assertEqual(stored_place(self.settings_file), RIGHT)

        # The right monitor gone: on the left one, and the close keeps the stored place.
        self.xorg.unplug_right()
        self.close(self.start(BROUGHT_BACK))
        self.assertEqual(stored_place(self.settings_file), RIGHT)

        # The monitor back: on the right one again.
        self.xorg.plug_right()
        self.close(self.start(RIGHT))
        self.assertEqual(stored_place(self.settings_file), RIGHT)

        # Moved by the user while the monitor was gone: the new place is kept.
        self.xorg.unplug_right()
        clock = self.start(BROUGHT_BACK)
        px, py = clock.menu_point()
        self.desk.input.drag(px, py, px - 200, py + 100)
        moved = (BROUGHT_BACK[0] - 200, BROUGHT_BACK[1] + 100)
        wait_until(lambda: clock.geometry()[:2] == moved, what="the clock to be dragged")
        self.desk.input.park_pointer()
        self.close(clock)
        self.assertEqual(stored_place(self.settings_file), moved)
        self.xorg.plug_right()
        self.close(self.start(moved))


if __name__ == "__main__":
    unittest.main()
