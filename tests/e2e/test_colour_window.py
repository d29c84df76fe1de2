# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the colour settings window on a real (virtual) X desktop:
shown from the menu beside the clock, its swatches recolour the clock's faces,
the two windows move together, "Х" hides it.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_colour_window
The program under test is $LUMORA_BIN (default <repo>/build/lumora); the
README's picture of both windows goes to $LUMORA_BUILD_DIR/screenshot-colours.png
(default <repo>/build).
"""

from __future__ import annotations

import unittest
from typing import Callable

from harness import clock_layout as layout
from harness.clock_app import (
    build_dir,
    save_on_calm_desktop,
)
from harness.waiting import holds_for, wait_until
from harness.testcase import ClockTestCase

SKIP_TASKBAR = "_NET_WM_STATE_SKIP_TASKBAR"
SKIP_PAGER = "_NET_WM_STATE_SKIP_PAGER"
OFFSET = layout.COLOUR_WINDOW_OFFSET
SKY_BLUE = (0xA6, 0xCA, 0xF0)

# The colours every start shows: palette swatch of each colour group.
DEFAULT_SWATCHES = {"time": 1, "time_dots": 2, "date": 3, "date_dots": 9}

Geometry = tuple[int, int, int, int]


class ColourWindowTest(ClockTestCase):
    """One desktop for all; each test starts (and stops) a clock of its own."""

    # -- helpers ----------------------------------------------------------

    def wait_geometry(self, get: Callable[[], Geometry], expected: Geometry, what: str) -> None:
        last: list[Geometry] = []

        def there() -> bool:
            last[:] = [get()]
            return last[0] == expected

        try:
            wait_until(there, what=what)
        except AssertionError:
            raise self.failureException(
                f"{what}: at {last[0] if last else '?'}, expected {expected}"
            ) from None

    def beside_main(self) -> Geometry:
        """Where the colour window belongs: the main window's Top, its Left - 180."""
        x, y, _, _ = self.clock.geometry()
        return (x - OFFSET, y, *layout.COLOUR_WINDOW_SIZE)

    def show_colour_window(self) -> None:
        self.clock.choose("Настройки", "Настройки цветов")
        self.clock.wait_colour_window(shown=True)
        self.desk.input.park_pointer()

    def wait_group_colours(self, swatches: dict[str, int], what: str) -> None:
        """Wait for a screenshot in which each colour group's lit cells look
        like the swatch given for it."""
        off: dict[str, list[object]] = {}

        def right() -> bool:
            shot = self.clock.read().shot
            assert shot is not None
            off.clear()
            for group, swatch in swatches.items():
                wrong = self.clock.group_colours_off(group, swatch, shot)
                if wrong:
                    off[group] = wrong[:3]
            return not off

        try:
            wait_until(right, what=what)
        except AssertionError as exc:
            raise self.failureException(f"{exc}; cells off their swatch: {off}") from None

    def assert_groups_keep(self, swatches: dict[str, int], after: str) -> None:
        """The groups keep the look of their swatches for a while."""
        shot_off: dict[str, list[object]] = {}

        def same() -> bool:
            shot = self.clock.read().shot
            assert shot is not None
            for group, swatch in swatches.items():
                wrong = self.clock.group_colours_off(group, swatch, shot)
                if wrong:
                    shot_off[group] = wrong[:3]
                    return False
            return True

        self.assertTrue(holds_for(same, 1.0), f"colours changed after {after}: {shot_off}")

    # -- tests ------------------------------------------------------------

    def test_menu_item_shows_the_window_beside_the_clock_and_hides_it(self) -> None:
        self.assertFalse(self.clock.colour_window_shown(), "shown before it was asked for")
        self.show_colour_window()
        wid = self.clock.colour_window()
        assert wid is not None
        self.assertEqual(self.clock.colour_geometry(), self.beside_main())
        self.assertEqual(self.desk.windows.name(wid), layout.COLOUR_TITLE)
        state = self.desk.windows.net_wm_state(wid)
        self.assertIn(SKIP_TASKBAR, state)
        self.assertIn(SKIP_PAGER, state)
        # Its shape lies inside it (its close button would reach a pixel past its edge).
        _, _, w, h = self.clock.colour_geometry()
        outside = [r for r in self.desk.windows.shape(wid) if not layout.inside_window(r, (w, h))]
        self.assertEqual(outside, [], "parts of the shape outside the window")

        # Its headers are sky blue, and the desktop shows between its controls.
        shot = self.desk.screen.shot()
        for column in range(1, 5):
            x, y = self.clock.colour_to_screen((layout.COLOUR_COLUMN_LEFTS[column - 1] + 2, 4))
            with self.subTest(header=column):
                self.assertLessEqual(max(abs(a - b) for a, b in zip(shot.pixel(x, y), SKY_BLUE)), 8)
        gap = self.clock.colour_to_screen((layout.COLOUR_COLUMN_LEFTS[1] - 3, 200))
        self.assertEqual(
            shot.pixel(*gap), self.desk.screen.root_rgb, "no see-through gap between columns"
        )
        self.save_readme_screenshot()

        # Chosen again, the item hides the window; the clock runs on.
        self.clock.choose("Настройки", "Настройки цветов")
        self.clock.wait_colour_window(shown=False)
        self.assertTrue(self.clock.info().viewable)

    def save_readme_screenshot(self) -> None:
        """Both windows on a calm desktop colour, for the README."""
        cx, cy, cw, ch = self.clock.colour_geometry()
        mx, my, mw, mh = self.clock.geometry()
        left, top = min(cx, mx), min(cy, my)
        rect = (left, top, max(cx + cw, mx + mw) - left, max(cy + ch, my + mh) - top)
        see_through = self.clock.to_screen(layout.GAP_POINTS[0])
        target = save_on_calm_desktop(
            self.desk, rect, see_through, build_dir() / "screenshot-colours.png"
        )
        self.assertGreater(target.stat().st_size, 0)

    def test_a_swatch_click_recolours_its_group_only(self) -> None:
        self.clock.wait_wall_clock()  # not the start's face, every cell lit until the first tick
        self.wait_group_colours(DEFAULT_SWATCHES, "the default colours")
        self.show_colour_window()
        first = self.clock.read().shot
        assert first is not None
        lit_before = set(self.clock.group_points("time", first))

        self.clock.click_swatch("time", 12)
        chosen = {**DEFAULT_SWATCHES, "time": 12}
        self.wait_group_colours(chosen, "the time digits to turn grey, the rest unchanged")
        self.assertTrue(self.clock.colour_window_shown(), "the window closed on a click")

        # Cells dark at the click show the new colour once the seconds light them.
        newly_lit: list[tuple[int, int]] = []

        def new_cells_grey() -> bool:
            shot = self.clock.read().shot
            assert shot is not None
            newly_lit[:] = [p for p in self.clock.group_points("time", shot) if p not in lit_before]
            return bool(newly_lit) and not self.clock.group_colours_off("time", 12, shot)

        wait_until(new_cells_grey, timeout=15, what="cells dark at the click to light up grey")
        # The same swatch again changes nothing.
        self.clock.click_swatch("time", 12)
        self.assert_groups_keep(chosen, "a second click on the same swatch")

    def test_dragging_the_colour_window_brings_the_clock_along(self) -> None:
        self.show_colour_window()
        # Pressed on a swatch (dark green for the time digits) or on a header,
        # moved and released: a drag, no choice.
        drags = (
            ("swatch", layout.swatch_centre(layout.COLOUR_COLUMNS["time"], 9), (70, 45)),
            ("header", layout.header_centre(layout.COLOUR_COLUMNS["date"]), (-60, 35)),
        )
        for handle, point, (dx, dy) in drags:
            with self.subTest(handle=handle):
                cx, cy, cw, ch = self.clock.colour_geometry()
                main_before = self.clock.geometry()
                px, py = self.clock.colour_to_screen(point)
                self.desk.input.mouse_down(px, py)
                try:
                    self.desk.input.move_in_steps(px, py, px + dx, py + dy)
                    self.wait_geometry(
                        self.clock.colour_geometry,
                        (cx + dx, cy + dy, cw, ch),
                        "the colour window to follow the mouse",
                    )
                finally:
                    self.desk.input.mouse_up()
                self.wait_geometry(
                    self.clock.geometry,
                    (cx + dx + OFFSET, cy + dy, *main_before[2:]),
                    "the clock to follow the colour window",
                )
                self.desk.input.park_pointer()
                self.assertEqual(self.clock.colour_geometry(), (cx + dx, cy + dy, cw, ch))
                self.assert_groups_keep(DEFAULT_SWATCHES, f"a drag by a {handle}")

    def test_dragging_the_clock_brings_the_colour_window_along(self) -> None:
        self.show_colour_window()
        x, y, w, h = self.clock.geometry()
        px, py = self.clock.menu_point()
        dx, dy = 120, 70
        self.desk.input.drag(px, py, px + dx, py + dy)
        self.wait_geometry(self.clock.geometry, (x + dx, y + dy, w, h), "the clock to be dragged")
        self.wait_geometry(
            self.clock.colour_geometry,
            (x + dx - OFFSET, y + dy, *layout.COLOUR_WINDOW_SIZE),
            "the colour window to follow the clock",
        )

    def test_close_button_hides_the_window_and_unticks_its_item(self) -> None:
        self.show_colour_window()
        close = layout.COLOUR_CLOSE
        self.desk.input.click(
            *self.clock.colour_to_screen((close[0] + close[2] // 2, close[1] + close[3] // 2))
        )
        self.clock.wait_colour_window(shown=False)
        self.assertTrue(self.clock.info().viewable, "the clock went with the colour window")

        # The clock moves while the colour window is hidden; the item, unticked
        # by "Х", shows the window again (a ticked one would hide it) beside
        # the clock where it is now.
        x, y, w, h = self.clock.geometry()
        px, py = self.clock.menu_point()
        self.desk.input.drag(px, py, px + 90, py - 60)
        self.wait_geometry(self.clock.geometry, (x + 90, y - 60, w, h), "the clock to be dragged")
        self.show_colour_window()
        self.assertEqual(self.clock.colour_geometry(), self.beside_main())
        wid = self.clock.colour_window()
        assert wid is not None
        self.assertIn(SKIP_TASKBAR, self.desk.windows.net_wm_state(wid))


if __name__ == "__main__":
    unittest.main()
