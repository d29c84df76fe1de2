# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of display scaling on a real (virtual) X desktop: the
strip's "-" and "+" and the menu's "Масштаб" resize the window about its
top-left corner, the faces still read the time at every scale, and the
window's shape follows the cells.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_scaling
The program under test is $LUMORA_BIN (default <repo>/build/lumora).
"""

from __future__ import annotations

import unittest

from harness import clock_layout as layout
from harness.testcase import ClockTestCase
from harness.waiting import wait_until

Point = tuple[int, int]

# One step each: how it is taken, and the scale counter after it.
STEPS = (
    ("strip -", 21),
    ("strip -", 20),
    ("strip -", 19),
    ("menu  +", 20),
    ("menu  -", 19),
    ("strip +", 20),
)
# At least this far (px) from every cell of the new layout, so a point is
# clear of a cell's edge wherever it is drawn.
CLEARANCE = 2


def uncovered_points(before: int, after: int, count: int = 24) -> list[Point]:
    """Client points inside a cell at scale counter `before` that lie in no
    cell and no strip control at `after`, yet inside the window there; up to
    `count` of them, spread over all such points."""
    old, new = layout.scaled(before), layout.scaled(after)
    w, h = new.window_size
    blockers = [*new.cell_rects(), *layout.STRIP_CONTROLS.values()]
    found = []
    for x, y, cw, ch in old.cell_rects():
        for px in range(x, x + cw, 3):
            for py in range(y, y + ch, 3):
                if not (CLEARANCE <= px < w - CLEARANCE and CLEARANCE <= py < h - CLEARANCE):
                    continue
                if any(layout.inside((px, py), r, CLEARANCE) for r in blockers):
                    continue
                found.append((px, py))
    stride = max(1, len(found) // count)
    return found[::stride][:count]


class ScalingTest(ClockTestCase):
    """One desktop for all; each test starts (and stops) a clock of its own."""

    def take_step(self, how: str) -> None:
        if how == "strip -":
            self.clock.click_strip("shrink")
        elif how == "strip +":
            self.clock.click_strip("grow")
        elif how == "menu  -":
            self.clock.choose("Настройки", "Масштаб", " -")
        elif how == "menu  +":
            self.clock.choose("Настройки", "Масштаб", " +")
        else:
            raise ValueError(how)
        self.desk.input.park_pointer()

    def test_steps_resize_the_window_about_its_corner_and_the_faces_follow(self) -> None:
        x, y, w, h = self.clock.geometry()
        self.assertEqual((w, h), layout.WINDOW_SIZE)
        self.assertEqual(layout.scaled(19).window_size, (739, 298))  # the table's own check
        self.clock.wait_wall_clock()
        counter = self.clock.scale
        for how, after in STEPS:
            with self.subTest(step=how, counter=after):
                before = counter
                self.take_step(how)
                size = layout.scaled(after).window_size
                last: list[tuple[int, int, int, int]] = []

                def resized() -> bool:
                    last[:] = [self.clock.geometry()]
                    return last[0] == (x, y, *size)

                try:
                    wait_until(resized, what=f"the window to become {size}")
                except AssertionError:
                    self.fail(f"after {how!r} the window is {last}, expected {(x, y, *size)}")
                counter = self.clock.scale = after

                # Both faces read the time and date where the cells are now.
                self.clock.wait_wall_clock()

                # Where a cell was before the step and none is now, the desktop
                # shows through.
                points = uncovered_points(before, after)
                self.assertGreaterEqual(len(points), 8, "too few points to test the shape with")
                lit: list[Point] = []

                def see_through() -> bool:
                    shot = self.desk.screen.shot()
                    lit[:] = [
                        p
                        for p in points
                        if shot.pixel(*self.clock.to_screen(p)) != self.desk.screen.root_rgb
                    ]
                    return not lit

                try:
                    wait_until(see_through, what="the old cells' places to show the desktop")
                except AssertionError:
                    self.fail(f"after {how!r} still drawn at {lit[:6]} (client points)")


if __name__ == "__main__":
    unittest.main()
