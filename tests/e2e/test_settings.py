# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the settings file on a real (virtual) X desktop: what
the user sets survives a close and a new start with the same home, and a close
whose settings cannot be written says so and leaves the clock open.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_settings
The program under test is $LUMORA_BIN (default <repo>/build/lumora).
"""

from __future__ import annotations

import configparser
import unittest
from pathlib import Path

from harness import clock_layout as layout
from harness.clock_app import (
    SETTINGS_FILE_NAME,
    Clock,
)
from harness.testcase import DesktopTestCase
from harness.waiting import holds_for, wait_until

ABOVE = "_NET_WM_STATE_ABOVE"
STRIP = layout.ALWAYS_SHOWN_CONTROLS


def read_settings(path: Path) -> configparser.ConfigParser:
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str  # type: ignore[assignment,method-assign]  # keys keep their case
    ini.read_string(path.read_text(encoding="ascii"))
    return ini


class SettingsTest(DesktopTestCase):
    """One desktop for all; each test starts (and stops) its clocks."""

    DEFAULT = (311, 153, *layout.WINDOW_SIZE)

    def setUp(self) -> None:
        self.desk.input.park_pointer()

    def wait_above(self, clock: Clock) -> None:
        wait_until(lambda: ABOVE in clock.state(), what="the window to stay on top")

    def wait_colours(self, clock: Clock, swatches: dict[str, int]) -> None:
        off: dict[str, list[object]] = {}

        def right() -> bool:
            shot = clock.read().shot
            assert shot is not None
            off.clear()
            off.update(
                (g, w[:3])
                for g, s in swatches.items()
                if (w := clock.group_colours_off(g, s, shot))
            )
            return not off

        try:
            wait_until(right, what=f"the colours {swatches}")
        except AssertionError as exc:
            raise self.failureException(f"{exc}; off: {off}") from None

    def test_settings_survive_a_restart(self) -> None:
        first = self.start_clock()
        self.assertFalse(first.settings_file.exists(), "a first start found a settings file")

        # Somewhere else on the screen, two steps smaller, grey time digits,
        # no strip, on top.
        x, y, _, _ = first.geometry()
        px, py = first.menu_point()
        self.desk.input.drag(px, py, px - 140, py - 90)
        wait_until(
            lambda: first.geometry()[:2] == (x - 140, y - 90), what="the clock to be dragged"
        )
        for _ in range(2):
            first.shrink()
        first.choose("Настройки", "Настройки цветов")
        first.wait_colour_window(shown=True)
        first.click_swatch("time", 12)
        chosen = {"time": 12, "time_dots": 2, "date": 3, "date_dots": 9}
        self.wait_colours(first, chosen)
        first.choose("Настройки", "Убрать кнопки")
        first.wait_strip(shown=(), hidden=STRIP, what="the strip to be hidden")
        first.choose("Настройки", "Поверх всех окон")
        self.wait_above(first)
        self.desk.input.park_pointer()
        geometry = first.geometry()
        self.assertEqual(geometry, (x - 140, y - 90, 763, 310))

        # "Выход" (the strip, "X" with it, is hidden) ends the program and
        # writes the settings.
        first.choose("Выход")
        self.assertEqual(first.wait_exit(), 0, self.desk.session.output_of(first.proc))
        ini = read_settings(first.settings_file)
        self.assertEqual(ini["schet4ik"]["X"], "20")
        self.assertEqual(dict(ini["cvet"]), {"1": "12", "2": "2", "3": "3", "4": "9"})
        self.assertEqual(dict(ini["setting"]), {"bt": "1", "fs": "1"})
        self.assertEqual(
            [ini["FORM1"][k] for k in ("Form1Left", "Form1Top", "form1.Width", "form1.Height")],
            [str(v) for v in geometry],
        )
        self.assertEqual(list(first.settings_file.parent.iterdir()), [first.settings_file])

        # A new start with the same home comes back as it was left.
        second = self.start_clock(home=first.home, scale=20)
        self.assertEqual(second.geometry(), geometry)
        self.wait_above(second)
        second.wait_strip(shown=(), hidden=STRIP, what="the strip to stay hidden")
        self.wait_colours(second, chosen)
        second.wait_wall_clock()
        self.assertFalse(second.colour_window_shown(), "the colour window is shown at start")
        second.choose("Выход")
        self.assertEqual(second.wait_exit(), 0, self.desk.session.output_of(second.proc))

    def test_a_failed_write_keeps_the_clock_open_until_a_write_succeeds(self) -> None:
        clock = self.start_clock()
        config = clock.settings_file.parent
        clock.settings_file.mkdir()  # a folder where the file is to go: no write can replace it

        pid = clock.proc.pid
        before = self.desk.windows.of(pid)
        clock.click_strip("close")
        box = clock.wait_message_box(before, "a message box about the failed write")
        self.assertEqual(self.desk.windows.name(box), "Lumora v3")
        self.assertEqual(clock.message_box_text(box), f"Unable to write to {SETTINGS_FILE_NAME}")
        self.assertTrue(
            holds_for(lambda: clock.proc.poll() is None and clock.info().viewable, 1.0),
            "the clock closed although its settings were not written",
        )
        self.assertEqual(list(config.iterdir()), [clock.settings_file], "the attempt left files")
        self.desk.input.key("Return")
        clock.wait_closed(box, what="the message box to close on Return")
        self.assertTrue(clock.info().viewable)
        clock.wait_wall_clock()  # and it still ticks

        clock.settings_file.rmdir()
        self.desk.input.park_pointer()
        clock.click_strip("close")
        self.assertEqual(clock.wait_exit(), 0, self.desk.session.output_of(clock.proc))
        self.assertTrue(clock.settings_file.is_file())
        self.assertEqual(read_settings(clock.settings_file)["schet4ik"]["X"], "22")
        self.assertEqual(list(config.iterdir()), [clock.settings_file])

    # A way back to a clock that shows nothing: "--reset-layout", and the default layout
    # shown for the run where the file's would show nothing.

    def start_with(self, text: str, args: tuple[str, ...] = ()) -> Clock:
        home = self.desk.session.fresh_home()
        (home / ".config" / SETTINGS_FILE_NAME).write_text(text, encoding="ascii")
        return self.start_clock(home=home, args=args)

    def said(self, clock: Clock) -> list[str]:
        return [line for line in clock.other_stderr_lines() if "--reset-layout" in line]

    def test_reset_layout_brings_back_the_default_layout_and_keeps_the_rest(self) -> None:
        clock = self.start_with(
            "[FORM1]\nForm1Top=40\nForm1Left=700\nform1.Width=500\nform1.Height=200\n"
            "[Image]\nImage27.Height=9\n[schet4ik]\nX=19\n[cvet]\n1=12\n[setting]\nfs=1\n",
            args=("--reset-layout",),
        )
        self.assertEqual(clock.geometry(), self.DEFAULT)
        self.wait_colours(clock, {"time": 12, "time_dots": 2, "date": 3, "date_dots": 9})
        self.wait_above(clock)
        clock.wait_wall_clock()  # every digit where the default layout has it
        self.assertEqual(self.said(clock), [])
        clock.choose("Выход")
        self.assertEqual(clock.wait_exit(), 0, self.desk.session.output_of(clock.proc))
        ini = read_settings(clock.settings_file)
        self.assertEqual(
            [ini["FORM1"][k] for k in ("Form1Left", "Form1Top", "form1.Width", "form1.Height")],
            [str(v) for v in self.DEFAULT],
        )
        self.assertEqual(ini["Image"]["Image27.Height"], "25")
        self.assertEqual(ini["schet4ik"]["X"], "22")
        self.assertEqual(ini["cvet"]["1"], "12")
        self.assertEqual(ini["setting"]["fs"], "1")

    def test_a_layout_that_shows_nothing_gives_way_for_the_run_only(self) -> None:
        no_cells = "".join(f"Image{n}.Width=0\n" for n in range(1, 189))
        cases = {
            "a window of one pixel, no strip": "[FORM1]\nform1.Width=1\nform1.Height=1\n"
            "[setting]\nbt=1\n",
            "a window of no size, no strip": "[FORM1]\nform1.Width=-2147483648\nform1.Height=0\n"
            "[setting]\nbt=1\n",
            # The window manager puts it where nothing of it is on the screen.
            "a window as large as X allows": "[FORM1]\nform1.Width=32767\nform1.Height=32767\n",
            "cells of no size, no strip": f"[Image]\n{no_cells}[setting]\nbt=1\n",
        }
        for what, text in cases.items():
            with self.subTest(what):
                text += "[cvet]\n3=12\n"
                clock = self.start_with(text)
                try:
                    self.check_default_layout_for_the_run(clock)
                finally:
                    clock.stop()

    def check_default_layout_for_the_run(self, clock: Clock) -> None:
        wait_until(lambda: clock.geometry() == self.DEFAULT, what="the clock at its default layout")
        clock.wait_wall_clock()
        self.wait_colours(clock, {"time": 1, "time_dots": 2, "date": 12, "date_dots": 9})
        wait_until(lambda: len(self.said(clock)) == 1, what="one line naming the option")
        self.assertTrue(self.said(clock)[0].startswith("lumora: "))
        before = read_settings(clock.settings_file)
        clock.choose("Выход")
        self.assertEqual(clock.wait_exit(), 0, self.desk.session.output_of(clock.proc))
        # Every key the file held keeps its value; the close adds the ones it lacked.
        after = read_settings(clock.settings_file)
        for section in before.sections():
            for key, value in before[section].items():
                self.assertEqual(after[section][key], value, f"{section}/{key}")
        self.assertEqual(len(self.said(clock)), 1)


if __name__ == "__main__":
    unittest.main()
