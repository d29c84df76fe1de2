# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the clock in a Wayland session: weston with Xwayland.

As in a Wayland desktop session the clock gets WAYLAND_DISPLAY, DISPLAY (the
Xwayland server's) and no QT_QPA_PLATFORM: it runs through Xwayland, a shaped
X window. With QT_QPA_PLATFORM=wayland, as a user may choose, it runs natively.
Either way what counts is what weston shows: the tests read the clock's face
from weston's own screenshots (weston-screenshooter) and click and type
through weston's seat (see harness/wayland.py).

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_wayland
The program under test is $LUMORA_BIN (default <repo>/build/lumora).
"""

from __future__ import annotations

import configparser
import time
import unittest
from pathlib import Path
from typing import Callable, Mapping, Optional

from harness import clock_layout as layout
from harness.clock_app import MENU, SETTINGS_FILE_NAME, TITLE, Clock, Reading
from harness.menu import keys_to
from harness.screen import Screenshot
from harness.waiting import wait_until
from harness.wayland import BACKGROUND_RGB, WaylandDesktop, native_wayland_env

LIT = (0, 0, 255)  # what a shape's rectangles are painted in to read them


def stored_place(path: Path) -> tuple[int, int]:
    """(Form1Left, Form1Top) from a settings file."""
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str  # type: ignore[assignment,method-assign]  # keys keep their case
    ini.read_string(path.read_text(encoding="ascii"))
    return int(ini["FORM1"]["Form1Left"]), int(ini["FORM1"]["Form1Top"])


class WaylandTestCase(unittest.TestCase):
    """One weston for the class; each test starts (and stops) its clocks."""

    desk: WaylandDesktop

    @classmethod
    def setUpClass(cls) -> None:
        cls.desk = cls.enterClassContext(WaylandDesktop())

    def start_clock(
        self, env: Optional[Mapping[str, str]] = None, home: Optional[Path] = None
    ) -> Clock:
        # Clock waits for its window with X tools, which a native Wayland
        # window is not: the tests wait for what weston shows instead.
        clock = Clock(self.desk, env_extra=env, home=home, wait_shown=False)
        self.addCleanup(clock.stop)
        return clock

    def assert_face_shows_the_time(self, clock: Clock) -> None:
        """Weston's screenshots of the clock read the current time and date,
        twice with different seconds (it ticks, not a picture that stands)."""
        self.desk.input.park_pointer()
        correct: set[str] = set()
        seen: list[str] = []

        def ticking() -> bool:
            if clock.proc.poll() is not None:
                raise AssertionError(
                    f"the program exited with code {clock.proc.returncode}\n"
                    + self.desk.session.output_of(clock.proc)
                )
            got = self.desk.read()
            if got is None:
                return False
            reading = got[0]
            seen[:] = [f"{reading.time_face} {reading.date_face}"]
            if reading.shows_wall_clock(1.0) and reading.shows_wall_date():
                correct.add(reading.time_face)
            return len(correct) >= 2

        try:
            wait_until(ticking, what="weston to show the clock's face reading the time")
        except AssertionError as exc:
            raise self.failureException(
                f"{exc}\nweston shows the face as {seen} at "
                f"{time.strftime('%H:%M:%S %d.%m.%Y')}; correct readings: {sorted(correct)}"
            ) from None

    def choose_exit(
        self, clock: Clock, point: tuple[int, int], menus: Callable[[], set[int]]
    ) -> None:
        """A right click at `point` (a lit cell), then "Выход" by keyboard."""

        def right_click() -> None:
            # Weston gives the pointer to a surface once the pointer moves over it.
            self.desk.input.park_pointer()
            self.desk.input.click(*point, button=3)

        clock.choose_in(right_click, menus, "Выход")


class XwaylandTest(WaylandTestCase):
    """The clock as a Wayland session starts it: through Xwayland."""

    def test_it_maps_shaped_and_its_menu_closes_it(self) -> None:
        clock = self.start_clock()
        wid = wait_until(clock.viewable_window, what=f"the {TITLE!r} window mapped on Xwayland")
        self.assertIn("WAYLAND_DISPLAY", self.desk.session.env)
        self.assertNotIn("QT_QPA_PLATFORM", self.desk.session.env)

        # Shaped to its lit cells: where it takes the mouse (the X server's
        # bounding and input shapes together), read as a face, reads the time.
        size = self.desk.windows.geometry(wid)[2:]
        seen: list[object] = []

        def shape_reads_the_time() -> bool:
            before = time.time()
            bounding = self.desk.windows.shape(wid)
            taking = self.desk.windows.shape(wid, input=True)
            picture = shape_picture(size, bounding, taking)
            time_face, date_face = layout.read_digits(picture, 0, 0, BACKGROUND_RGB)
            reading = Reading(before, time.time(), time_face, None, date_face)
            seen[:] = [len(bounding), len(taking), time_face, date_face]
            return reading.shows_wall_clock(1.0) and reading.shows_wall_date()

        try:
            wait_until(shape_reads_the_time, what="the window's shape to read the time")
        except AssertionError:
            raise self.failureException(
                "the shape (bounding and input rectangles, what they read): " + repr(seen)
            ) from None

        # Its popup menu (an X window of the clock's) opens on a right click on
        # a cell and "Выход" ends it, its settings written.
        left, top = self.desk.wait_face()
        cell = layout.TIME_FACE.cell_centre(3, min(layout.ALWAYS_LIT))
        pid = clock.proc.pid
        self.choose_exit(
            clock, (left + cell[0], top + cell[1]), lambda: self.desk.windows.popup_menus([pid])
        )
        self.assertEqual(clock.wait_exit(), 0, self.desk.session.output_of(clock.proc))
        self.assertTrue(clock.settings_file.is_file(), "no settings written at the close")
        stored_place(clock.settings_file)  # a place is there

    def test_weston_shows_the_current_time(self) -> None:
        # Weston draws the X window whole, its shape left out: only lit cells
        # may be drawn, on a see-through background, or the face reads 88:88:88.
        clock = self.start_clock()
        wait_until(clock.viewable_window, what=f"the {TITLE!r} window mapped on Xwayland")
        self.assert_face_shows_the_time(clock)


class NativeWaylandTest(WaylandTestCase):
    """The clock with QT_QPA_PLATFORM=wayland: a Wayland window of its own."""

    NATIVE = native_wayland_env()

    def test_it_runs_natively_and_keeps_the_stored_place(self) -> None:
        # A place stored by an earlier start on X11, which a Wayland window
        # cannot know or change (the compositor places it).
        home = self.desk.session.fresh_home()
        settings = home / ".config" / SETTINGS_FILE_NAME
        settings.write_text("[FORM1]\nForm1Top=200\nForm1Left=150\n", encoding="ascii")
        clock = self.start_clock(self.NATIVE, home=home)
        left, top = self.desk.wait_face()
        self.assertEqual(self.desk.windows.find(TITLE), [], "the clock runs on Xwayland")

        # Its menu, a Wayland popup, shows beside the pointer after a right click
        # on a separator cell (lit at any time: only lit cells take clicks).
        dot = layout.TIME_FACE.dot_centre(0)
        point = (left + dot[0], top + dot[1])

        def menu_shown() -> bool:
            # Beside the pointer: below and to the right unless the screen's
            # edges turn it.
            shot = self.desk.screen.shot()
            x, y = point
            beside = [(x + 4, y + 4), (x - 104, y + 4), (x + 4, y - 64), (x - 104, y - 64)]
            return max(pale_share(shot, (bx, by, 100, 60)) for bx, by in beside) > 0.6

        def right_click_shows_menu() -> bool:
            # Weston gives the pointer to a surface once the pointer moves over it; a
            # click that comes before the window takes the mouse is made again.
            self.desk.input.park_pointer()
            self.desk.input.click(*point, button=3)
            try:
                wait_until(menu_shown, timeout=5.0, what="the popup menu beside the pointer")
            except AssertionError:
                return False
            return True

        wait_until(
            right_click_shows_menu, timeout=60.0, what="a right click to open the popup menu"
        )
        self.desk.input.key(*keys_to(MENU, ["Выход"])[0])
        self.assertEqual(clock.wait_exit(), 0, self.desk.session.output_of(clock.proc))
        self.assertEqual(
            stored_place(settings),
            (150, 200),
            "the stored place was overwritten by a native Wayland run",
        )

    def test_weston_shows_the_current_time(self) -> None:
        clock = self.start_clock(self.NATIVE)
        self.assert_face_shows_the_time(clock)


def shape_picture(
    size: tuple[int, int],
    bounding: list[tuple[int, int, int, int]],
    taking: list[tuple[int, int, int, int]],
) -> Screenshot:
    """The face's cells as a window's shape gives them: a cell is painted (in
    LIT, on the background) when its centre lies in both the bounding and the
    input shape."""

    def within(point: tuple[int, int], rects: list[tuple[int, int, int, int]]) -> bool:
        return any(layout.inside(point, rect) for rect in rects)

    centres = []
    for face in (layout.TIME_FACE, layout.DATE_FACE):
        centres += [
            face.cell_centre(digit, position)
            for digit in range(len(face.origins))
            for position in layout.ALL_CELLS
        ]
    lit = [(x, y, 1, 1) for x, y in centres if within((x, y), bounding) and within((x, y), taking)]
    return Screenshot.painted(size, BACKGROUND_RGB, lit, LIT)


def pale_share(shot: Screenshot, rect: tuple[int, int, int, int]) -> float:
    """The share of a rectangle's pixels that are pale grey or white, as a
    menu's background is (nothing of the clock's face is)."""
    x, y, w, h = rect
    part = shot.crop(x, y, w, h)
    pixels = [part.pixel(i, j) for j in range(part.height) for i in range(part.width)]
    return sum(1 for p in pixels if min(p) >= 200) / max(1, len(pixels))


if __name__ == "__main__":
    unittest.main()
