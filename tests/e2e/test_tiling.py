# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the clock under tiling window managers, which fit every
ordinary window into a tile: the clock and its colour settings window keep
their own size and place there (floating, with no border), whatever other
windows open.

- i3 on the tests' X server, in place of openbox: the clock is used as on any
  desktop (place and size as stored, a drag, the menu, a second window).
- sway, headless (no screen, no input), through Xwayland and as a native
  Wayland window: what sway made of the windows is read from its layout tree.
  sway refuses to run as root; it runs as another user, and is skipped with
  the reason where that cannot be done.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_tiling
The program under test is $LUMORA_BIN (default <repo>/build/lumora).
"""

from __future__ import annotations

import unittest
from typing import Optional

from harness import clock_layout as layout
from harness.clock_app import TITLE, Clock, lumora_bin
from harness.desktop import Desktop
from harness.processes import stop_process
from harness.session import I3, Session
from harness.sway import Sway, why_sway_cannot_run
from harness.waiting import holds_for, wait_until

COLOUR_OFFSET = 180  # the colour settings window stands this far left of the clock


class I3Test(unittest.TestCase):
    desk: Desktop
    i3: I3

    @classmethod
    def setUpClass(cls) -> None:
        cls.i3 = I3()
        cls.desk = cls.enterClassContext(Desktop(tray=False, window_manager=cls.i3))

    def start_clock(self, **kwargs) -> Clock:
        clock = Clock(self.desk, **kwargs)
        self.addCleanup(clock.stop)
        return clock

    def assert_floats_unframed(self, wid: int, geometry: tuple[int, int, int, int]) -> None:
        """i3 floats the window at `geometry` (x, y, width, height) with no
        border or title bar."""
        node: dict = {}

        def right() -> bool:
            node.clear()
            node.update(self.i3.node_of(wid) or {})
            return bool(node) and self.desk.windows.geometry(wid) == geometry

        try:
            wait_until(right, what=f"window {wid:#x} at {geometry}")
        except AssertionError:
            self.fail(
                f"window {wid:#x} is at {self.desk.windows.geometry(wid)}, not {geometry}; "
                f"i3: {({k: node.get(k) for k in ('floating', 'border', 'rect')})}"
            )
        self.assertTrue(node["floating"], f"i3 tiles the window: {node.get('rect')}")
        self.assertEqual(node["border"], "none")
        self.assertEqual(node["deco_rect"]["height"], 0, "a title bar")
        self.assertEqual(
            (node["rect"]["x"], node["rect"]["y"], node["rect"]["width"], node["rect"]["height"]),
            geometry,
            "i3's container is not the window itself",
        )

    def test_the_clock_floats_where_and_as_large_as_it_was_left(self) -> None:
        clock = self.start_clock()
        first = (*layout.FIRST_START_POSITION, *layout.WINDOW_SIZE)
        self.assert_floats_unframed(clock.window(), first)
        wait_until(lambda: clock.read().shows_wall_clock(1.0), what="the clock to read the time")

        # Another window opens: i3 gives it the screen, and leaves the clock as it is.
        other = self.desk.session.start_program("xclock", ["-digital"], name="xclock")
        self.addCleanup(stop_process, other)
        xclock = self.desk.windows.find_one("xclock")
        wait_until(lambda: self.desk.windows.info(xclock).viewable, what="xclock mapped")
        self.assertTrue(
            holds_for(lambda: clock.geometry() == first, 1.0),
            f"the clock went from {first} to {clock.geometry()} beside another window",
        )
        self.assertFalse(self.i3.node_of(xclock)["floating"], "i3 does not tile a window")

        # A drag by a cell moves it; the menu's "Выход" stores the place.
        x, y, w, h = first
        px, py = clock.to_screen(layout.TIME_FACE.cell_centre(1, min(layout.ALWAYS_LIT)))
        self.desk.input.drag(px, py, px - 150, py + 90)
        moved = (x - 150, y + 90, w, h)
        wait_until(lambda: clock.geometry() == moved, what=f"the clock dragged to {moved}")
        self.desk.input.park_pointer()

        # The colour settings window floats beside it.
        clock.choose("Настройки", "Настройки цветов")
        clock.wait_colour_window(True)
        colour = clock.colour_window()
        assert colour is not None
        self.assert_floats_unframed(
            colour, (moved[0] - COLOUR_OFFSET, moved[1], *layout.COLOUR_WINDOW_SIZE)
        )

        # One step smaller: i3 keeps the new size too.
        clock.shrink()
        small = (*moved[:2], *layout.scaled(clock.scale).window_size)
        self.assert_floats_unframed(clock.window(), small)

        clock.choose("Выход")
        self.assertEqual(clock.wait_exit(), 0, self.desk.session.output_of(clock.proc))
        again = self.start_clock(home=clock.home, scale=clock.scale)
        self.assert_floats_unframed(again.window(), small)


class SwayTest(unittest.TestCase):
    session: Session
    sway: Sway

    @classmethod
    def setUpClass(cls) -> None:
        reason = why_sway_cannot_run()
        if reason:
            raise unittest.SkipTest(reason)
        cls.session = cls.enterClassContext(Session())
        cls.sway = cls.session.start(Sway())

    def clock_window(self, pid: int) -> Optional[dict]:
        for window in self.sway.windows():
            if window.get("pid") == pid and window.get("name") == TITLE:
                return window
        return None

    def test_sway_floats_the_clock_with_no_border(self) -> None:
        for native in (False, True):
            with self.subTest("native Wayland" if native else "Xwayland"):
                home = self.session.fresh_home()
                env = {**self.session.home_env(home), **self.sway.client_env(native)}
                proc = self.session.start_program(lumora_bin(), env_extra=env)
                try:

                    def shown() -> Optional[dict]:
                        if proc.poll() is not None:
                            raise AssertionError(
                                f"the clock ended with {proc.returncode}:\n"
                                + self.session.output_of(proc)
                            )
                        return self.clock_window(proc.pid)

                    window = wait_until(shown, what="the clock in sway's tree")
                    self.assertTrue(window["floating"], f"sway tiles the clock: {window['rect']}")
                    self.assertIn(window["border"], ("none", "csd"))
                    size = (window["window_rect"]["width"], window["window_rect"]["height"])
                    self.assertEqual(size, layout.WINDOW_SIZE)
                    # Where: sway centres a floating window, X11's too, whatever place
                    # it asks for (only the user's own sway rules place it).
                finally:
                    stop_process(proc)


if __name__ == "__main__":
    unittest.main()
