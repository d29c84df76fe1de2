# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the clock's main window on a real (virtual) X desktop.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_clock_window
The program under test is $LUMORA_BIN (default <repo>/build/lumora); the
screenshot for the README goes to $LUMORA_BUILD_DIR/screenshot.png (default
<repo>/build).
"""

from __future__ import annotations

import os
import re
import signal
import subprocess
import time
import unittest
from pathlib import Path

from harness import clock_layout as layout
from harness.clock_app import (
    TIMING_RULES,
    TITLE,
    Clock,
    build_dir,
    distinct,
    save_on_calm_desktop,
)
from harness.testcase import DesktopTestCase
from harness.desktop import Desktop
from harness.waiting import holds_for, wait_until
from harness.processes import stop_process

SKIP_TASKBAR = "_NET_WM_STATE_SKIP_TASKBAR"
SKIP_PAGER = "_NET_WM_STATE_SKIP_PAGER"
ABOVE = "_NET_WM_STATE_ABOVE"
EXIT_TIMEOUT = 20.0


def near(actual: tuple[int, ...], expected: tuple[int, ...], tolerance: int = 1) -> bool:
    return len(actual) == len(expected) and all(
        abs(a - e) <= tolerance for a, e in zip(actual, expected)
    )


class ClockWindowTest(unittest.TestCase):
    """One desktop with a tray and one clock, shared by the tests here. Each
    test puts back what it changes (place, stacking, visibility)."""

    desk: Desktop
    clock: Clock
    first_geometry: tuple[int, int, int, int]
    first_state: set[str]

    @classmethod
    def setUpClass(cls) -> None:
        cls.desk = cls.enterClassContext(Desktop(tray=True))
        cls.clock = Clock(cls.desk, env_extra=TIMING_RULES)
        cls.first_geometry = cls.clock.geometry()
        cls.first_state = cls.clock.state()

    def setUp(self) -> None:
        self.desk.input.park_pointer()
        self.put_window_back()

    def put_window_back(self) -> None:
        """Undo a move an earlier test left behind, so one failure does not
        spread to the tests after it."""
        if near(self.clock.geometry(), self.first_geometry, 0):
            return
        # A move the window manager still runs ends with a click (the window
        # then sits under the pointer, so the click cannot reach the clock).
        self.desk.input.click(*self.desk.input.pointer())
        x, y, _, _ = self.first_geometry
        self.desk.input.window_move(self.clock.window(), x, y)
        self.wait_geometry(self.first_geometry, "the window to be put back")
        self.desk.input.park_pointer()

    # -- helpers ----------------------------------------------------------

    def press_point(self, face: layout.Face = layout.TIME_FACE, digit: int = 1) -> tuple[int, int]:
        """Screen point on a cell that is lit whatever the time shows."""
        return self.clock.to_screen(face.cell_centre(digit, min(layout.ALWAYS_LIT)))

    def wait_geometry(self, expected: tuple[int, int, int, int], what: str) -> None:
        last = []

        def there() -> bool:
            last[:] = [self.clock.geometry()]
            return near(last[0], expected)

        try:
            wait_until(there, what=what)
        except AssertionError:
            raise self.failureException(
                f"{what}: window at {last[0] if last else '?'}, expected {expected} (±1)"
            ) from None

    def choose_always_on_top(self) -> None:
        self.clock.choose("Настройки", "Поверх всех окон")

    # -- tests ------------------------------------------------------------

    def test_shows_current_time_and_date(self) -> None:
        x, y, _, _ = self.clock.geometry()
        seen: dict[str, object] = {}
        matching_times: set[str] = set()

        def read_matches() -> bool:
            before = time.time()
            shot = self.desk.screen.shot()
            after = time.time()
            shown_time, shown_date = layout.read_digits(shot, x, y, self.desk.screen.root_rgb)
            moments = [time.localtime(t) for t in range(int(before) - 1, int(after) + 1)]
            times = {time.strftime("%H:%M:%S", m) for m in moments}
            dates = {time.strftime("%d.%m.%Y", m) for m in moments}
            seen.update(shown=(shown_time, shown_date), wanted=(sorted(times), sorted(dates)))
            if shown_time in times and shown_date in dates:
                matching_times.add(shown_time)
                seen["shot"] = shot
            # Two different correct readings: the clock is right and ticking.
            return len(matching_times) >= 2

        try:
            wait_until(read_matches, what="the window to show the system time")
        except AssertionError:
            raise self.failureException(
                f"clock shows {seen.get('shown')}, system time/date were {seen.get('wanted')}; "
                f"correct readings seen: {sorted(matching_times)}"
            ) from None
        self.save_readme_screenshot()

    def test_every_second_is_shown(self) -> None:
        # Several screenshots a second for 12 s. Each shows the second the
        # program last drew (its timing log tells when it drew which), and the
        # seconds read go up one at a time, none left out and none coming back.
        # Twelve seconds hold a units digit going 0 -> 1 and 8 -> 9, which only
        # darken cells.
        wait_until(
            lambda: self.clock.read().shows_wall_clock(0.5), what="the clock to show the time"
        )
        readings = self.clock.sample_until(
            lambda rs: rs[-1].after - rs[0].before >= 12.5 and len(distinct(rs)) >= 13, timeout=40
        )
        drawn = sorted(
            (e.fields["second"], e.epoch)
            for e in self.clock.timing_events("clock-frame")
            if e.epoch >= readings[0].before - 3
        )
        self.assertGreaterEqual(len(drawn), 12, "the timing log has too few clock frames")
        slack = 0.2  # from a frame drawn to the screen showing it

        def face(second: int) -> str:
            return time.strftime("%H:%M:%S", time.localtime(second))

        def at(moment: float) -> str:
            return (
                time.strftime("%H:%M:%S", time.localtime(moment)) + f".{int(moment % 1 * 1000):03d}"
            )

        def shown_during(before: float, after: float) -> set[str]:
            """The faces drawn last at some moment from `before` to `after`."""
            faces = set()
            for (second, when), (_, next_when) in zip(drawn, [*drawn[1:], (0, float("inf"))]):
                if when <= after and next_when + slack > before:
                    faces.add(face(second))
            return faces

        wrong = []
        unreadable_since: float | None = None
        runs: list[tuple[str, float, float]] = []  # face, its first and last reading's time
        for r in readings:
            if "?" in r.time_face:
                # A screenshot between the shape's change and the paint of a
                # new second may mix two digits; that may not last.
                unreadable_since = unreadable_since or r.before
                if r.after - unreadable_since > 0.5:
                    lasted = r.after - unreadable_since
                    wrong.append(f"{r.time_face} for {lasted:.1f} s at {at(r.before)}")
                continue
            unreadable_since = None
            if r.time_face not in shown_during(r.before, r.after) or not r.shows_wall_clock(2.0):
                drawn_then = sorted(shown_during(r.before, r.after))
                wrong.append(f"{r.time_face} at {at(r.before)} (drawn: {drawn_then})")
            if runs and runs[-1][0] == r.time_face:
                runs[-1] = (r.time_face, runs[-1][1], r.after)
            else:
                runs.append((r.time_face, r.before, r.after))
        self.assertFalse(wrong, f"the screen did not show the second drawn: {wrong[:8]}")

        steps = []
        second_of = {face(second): second for second, _ in drawn}
        next_drawn = {second: when for (second, _), (_, when) in zip(drawn, drawn[1:])}
        when_drawn = dict(drawn)
        for (face_a, _, _), (face_b, _, _) in zip(runs, runs[1:]):
            a, b = second_of.get(face_a), second_of.get(face_b)
            if a is None or b is None:
                continue  # not drawn: reported above
            # A second drawn late, and so shown only briefly, may fall between
            # two screenshots; one that was up all through a screenshot may not.
            if b - a != 1 and not (
                b > a
                and all(
                    m in when_drawn
                    and not any(
                        r.before >= when_drawn[m] + slack
                        and r.after <= next_drawn.get(m, float("inf"))
                        for r in readings
                    )
                    for m in range(a + 1, b)
                )
            ):
                drawn_between = [
                    (face(m), round(when_drawn[m] % 60, 3))
                    for m in range(a + 1, b)
                    if m in when_drawn
                ]
                steps.append(f"{face_a} -> {face_b} (drawn in between: {drawn_between})")
        self.assertFalse(
            steps, f"seconds not shown one by one; read in turn: {[r[0] for r in runs]}"
        )
        self.assertGreaterEqual(len(runs), 12, f"too few seconds read: {[r[0] for r in runs]}")

    def save_readme_screenshot(self) -> None:
        """The window on a calm desktop colour, for the README."""
        target = save_on_calm_desktop(
            self.desk,
            self.clock.geometry(),
            self.clock.to_screen(layout.GAP_POINTS[0]),
            build_dir() / "screenshot.png",
        )
        self.assertGreater(target.stat().st_size, 0)

    def test_first_start_places_window_at_default_place_and_size(self) -> None:
        self.assertEqual(self.first_geometry, (*layout.FIRST_START_POSITION, *layout.WINDOW_SIZE))
        self.assertEqual(self.clock.geometry()[2:], layout.WINDOW_SIZE)

    def test_window_is_frameless_and_titled(self) -> None:
        wid = self.clock.window()
        name = self.desk.session.run("xprop", "-id", str(wid), "_NET_WM_NAME", "WM_NAME")
        self.assertIn(f'"{TITLE}"', name)
        # No decorations: the frame openbox puts around the client is no
        # bigger than the client itself.
        frame = self.desk.session.run("xprop", "-id", str(wid), "_NET_FRAME_EXTENTS")
        extents = (
            [int(v) for v in re.findall(r"\d+", frame.split("=", 1)[-1])] if "=" in frame else []
        )
        self.assertTrue(all(v == 0 for v in extents), f"window has a frame: {frame.strip()}")

    def test_the_shape_lies_inside_the_window(self) -> None:
        # The "X" starts a pixel left of the window: a shape reaching outside leaves a
        # compositing manager (xcompmgr) a trail of marks along a drag.
        wid = self.clock.window()
        _, _, w, h = self.clock.geometry()
        shape = self.desk.windows.shape(wid)
        outside = [r for r in shape if not layout.inside_window(r, (w, h))]
        self.assertEqual(outside, [], "parts of the shape outside the window")
        # The "X" is cut to the window, not left out.
        self.assertIn((0, 0, 16, 17), shape)

    def test_gaps_between_cells_show_the_desktop(self) -> None:
        shot = self.desk.screen.shot()
        x, y, _, _ = self.clock.geometry()
        for gx, gy in layout.GAP_POINTS:
            with self.subTest(point=(gx, gy)):
                self.assertEqual(shot.pixel(x + gx, y + gy), self.desk.screen.root_rgb)

    def test_faces_have_their_colours(self) -> None:
        shot = self.desk.screen.shot()
        x, y, _, _ = self.clock.geometry()
        time_cells = [
            layout.TIME_FACE.cell_centre(d, p) for d in range(6) for p in layout.ALWAYS_LIT
        ]
        date_cells = [
            layout.DATE_FACE.cell_centre(d, p) for d in range(8) for p in layout.ALWAYS_LIT
        ]
        time_dots = [layout.TIME_FACE.dot_centre(i) for i in range(4)]
        date_dots = [layout.DATE_FACE.dot_centre(i) for i in range(2)]
        cases = [
            ("time digit, blue", time_cells, 1),
            ("time dot, red", time_dots, 2),
            ("date digit, golden", date_cells, 3),
            ("date dot, dark green", date_dots, 9),
        ]
        for label, points, swatch in cases:
            for px, py in points:
                rgb = shot.pixel(x + px, y + py)
                with self.subTest(label, point=(px, py), rgb=rgb):
                    self.assertTrue(layout.looks_like(rgb, swatch))

    def test_window_is_kept_off_taskbar_and_pager(self) -> None:
        # As shown at start; keeping it through hide/show and restacking is
        # checked where those happen.
        self.assertIn(SKIP_TASKBAR, self.first_state)
        self.assertIn(SKIP_PAGER, self.first_state)
        # A frame of no size drawn by the program itself: a compositing window
        # manager that shadows framed windows (mutter) leaves the cells alone.
        self.assertEqual(
            self.desk.windows.cardinals(self.clock.window(), "_GTK_FRAME_EXTENTS"), [0, 0, 0, 0]
        )

    def test_dragging_a_cell_moves_the_window_with_the_mouse(self) -> None:
        x0, y0, w, h = self.clock.geometry()
        # Three drags that end where they started, each checked half-way
        # (button still down), at the end, and after the release.
        for dx, dy in ((150, 90), (-350, -210), (200, 120)):
            with self.subTest(offset=(dx, dy)):
                x, y, _, _ = self.clock.geometry()
                px, py = self.press_point(digit=1)
                self.desk.input.mouse_down(px, py)
                try:
                    mx, my = px + dx // 2, py + dy // 2
                    self.desk.input.move_in_steps(px, py, mx, my)
                    self.wait_geometry(
                        (x + dx // 2, y + dy // 2, w, h), "window following the mouse"
                    )
                    self.desk.input.move_in_steps(mx, my, px + dx, py + dy)
                    self.wait_geometry((x + dx, y + dy, w, h), "window following the mouse")
                finally:
                    self.desk.input.mouse_up()
                self.assert_stays_after_pointer_moves((x + dx, y + dy, w, h), "a drag ended")
        self.assertTrue(near(self.clock.geometry(), (x0, y0, w, h)))

    def test_a_drag_begun_while_the_clock_is_busy_keeps_the_point_pressed_under_the_mouse(
        self,
    ) -> None:
        # The clock sees the press only after the mouse has moved on (it is stopped
        # meanwhile, as a busy machine delays it): the window must still follow the
        # mouse from the point pressed, not lag by the way gone before.
        x, y, w, h = self.clock.geometry()
        px, py = self.press_point(digit=1)
        dx, dy = 60, 36
        os.kill(self.clock.proc.pid, signal.SIGSTOP)
        try:
            self.desk.input.mouse_down(px, py)
            self.desk.input.move_in_steps(px, py, px + dx, py + dy, steps=3)
        finally:
            os.kill(self.clock.proc.pid, signal.SIGCONT)
        try:
            self.desk.input.move_in_steps(px + dx, py + dy, px + 2 * dx, py + 2 * dy, steps=3)
            self.wait_geometry((x + 2 * dx, y + 2 * dy, w, h), "window following the mouse")
            self.desk.input.move_in_steps(px + 2 * dx, py + 2 * dy, px, py, steps=4)
            self.wait_geometry((x, y, w, h), "window following the mouse back")
        finally:
            self.desk.input.mouse_up()
        self.assert_stays_after_pointer_moves((x, y, w, h), "a drag ended")

    def assert_stays_after_pointer_moves(
        self, where: tuple[int, int, int, int], after: str
    ) -> None:
        """The window stays at `where` while the pointer moves on, no button held."""
        px, py = self.desk.input.pointer()
        self.desk.input.move_in_steps(px, py, px + 60, py + 40, steps=4)
        still = holds_for(lambda: near(self.clock.geometry(), where), 0.5)
        moved_to = self.clock.geometry()
        if not still:
            # The window hangs on the pointer in a window-manager move; a
            # click ends that move (and goes nowhere else).
            self.desk.input.click(px + 60, py + 40)
        self.desk.input.move_in_steps(px + 60, py + 40, px, py, steps=4)
        self.assertTrue(
            still, f"window went from {where} to {moved_to} when the pointer moved after {after}"
        )

    def test_click_on_a_cell_without_moving_leaves_window_in_place(self) -> None:
        before = self.clock.geometry()
        # A click as a hand makes it, and one whose press and release arrive
        # back to back (as from a touchpad tap on a busy machine).
        for digit, hold in ((0, 0.15), (5, 0.15), (0, 0.0), (5, 0.0)):
            with self.subTest(digit=digit, hold=hold):
                self.put_window_back()
                self.desk.input.click(*self.press_point(digit=digit), hold=hold)
                self.assert_stays_after_pointer_moves(before, f"a {hold:.2f} s click on a cell")
                self.assertTrue(self.clock.info().viewable)

    def test_always_on_top_menu_item_toggles_above_state(self) -> None:
        before = self.clock.geometry()
        self.assertNotIn(ABOVE, self.clock.state(), "window starts out on top already")
        for want_above in (True, False):
            with self.subTest(above=want_above):
                self.choose_always_on_top()
                self.clock.wait_state(ABOVE, want_above)
                self.clock.wait_state(SKIP_TASKBAR, True)
                self.assertTrue(self.clock.info().viewable)
                self.assertTrue(
                    holds_for(lambda: self.clock.geometry() == before, 0.5),
                    f"window moved from {before} to {self.clock.geometry()}",
                )


class ClockProcessTest(DesktopTestCase):
    """Tests that need a clock of their own: each starts (and stops) one."""

    tray = True

    def test_click_between_digits_reaches_window_below(self) -> None:
        # An X client that logs button presses, placed where the clock's time
        # face will be, so the clock (started later) is above it.
        probe = self.desk.session.start_program(
            "stdbuf",
            ["-oL", "xev", "-event", "button", "-geometry", "220x190+470+170"],
            name="xev",
        )
        self.addCleanup(stop_process, probe)
        probe_win = self.desk.windows.find_one("Event Tester")
        px, py, pw, ph = self.desk.windows.geometry(probe_win)

        clock = self.start_clock()
        # A point in the 75-px gap between the hour units and the minute tens
        # (beside the separator column), and an always-lit cell.
        gap = clock.to_screen((230, 110))
        cell = clock.to_screen(layout.TIME_FACE.cell_centre(1, 13))
        for label, (sx, sy) in (("gap", gap), ("cell", cell)):
            self.assertTrue(
                px <= sx < px + pw and py <= sy < py + ph,
                f"{label} point {(sx, sy)} is not over the probe window {(px, py, pw, ph)}",
            )

        def presses() -> list[tuple[int, int, int]]:
            text = Path(probe.stdout_path).read_text(errors="replace")
            return [
                (int(m[1]), int(m[2]), int(m[3]))
                for m in re.finditer(
                    r"ButtonPress event.*?root:\((-?\d+),(-?\d+)\).*?button (\d+)", text, re.S
                )
            ]

        # A press on a lit cell (middle button: the clock ignores it, and it
        # starts no move) stays with the clock; a press in the gap falls
        # through to the window below. The cell press comes first (the window
        # manager raises the probe once it is clicked), so by the time the
        # probe has the gap press it would have had the cell press too.
        self.desk.input.click(*cell, button=2)
        self.desk.input.click(*gap)
        wait_until(
            lambda: (*gap, 1) in presses(), what=f"the window below to get the press at {gap}"
        )
        self.assertEqual(
            [p for p in presses() if p[:2] == cell],
            [],
            "a press on a lit cell went through the clock",
        )
        self.assertIsNone(clock.proc.poll())

    def test_x_button_ends_program_with_success(self) -> None:
        clock = self.start_clock()
        shot = self.desk.screen.shot()
        bx, by = clock.to_screen(layout.strip_button_centre("X"))
        self.assertTrue(
            layout.is_lit(shot.pixel(bx, by), self.desk.screen.root_rgb), "no X button drawn"
        )
        self.desk.input.click(bx, by)
        try:
            code = clock.proc.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.fail(f"the program still runs {EXIT_TIMEOUT:.0f} s after a click on X")
        self.assertEqual(code, 0, self.desk.session.output_of(clock.proc))
        wait_until(lambda: not self.desk.windows.find(TITLE), what="the window to be gone")


if __name__ == "__main__":
    unittest.main()
