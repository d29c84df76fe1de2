# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows program (lumora.exe, cross-built with its Qt DLLs beside it) run under Wine on
the end-to-end tests' desktop: Wine draws a Windows program's windows as X11 windows, with
window regions as X shapes and the notification area as an XEmbed tray icon, so the same
harness reads and drives it.

Run by scripts/test-windows-gui.sh, which builds it; from this directory:
  LUMORA_WINDOWS_EXE=... LUMORA_WINEPREFIX=... PYTHONPATH=.. python3 -m unittest -v test_windows_gui
"""

from __future__ import annotations

import configparser
import os
import shutil
import subprocess
import time
import unittest
from pathlib import Path
from typing import Optional

from harness import clock_layout as layout
from harness.clock_app import Clock
from harness.sound import PulseAudio, SoundServer
from harness.testcase import DesktopTestCase
from harness.tones import make_tone
from harness.waiting import wait_until

EXE = Path(os.environ.get("LUMORA_WINDOWS_EXE", ""))
PREFIX = Path(os.environ.get("LUMORA_WINEPREFIX", ""))
WINE = shutil.which("wine64") or "/usr/lib/wine/wine64"
WINESERVER = shutil.which("wineserver64") or "/usr/lib/wine/wineserver64"

# A Wine of its own, with no menu entries written into the user's desktop and no offer to
# fetch Mono or Gecko.
WINE_ENV = {
    "WINEPREFIX": str(PREFIX),
    "WINEARCH": "win64",
    "WINEDEBUG": "-all",
    "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
}


def prepare_prefix() -> None:
    """Makes the Wine prefix once (without a display: nothing to show)."""
    if (PREFIX / "system.reg").is_file():
        return
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(WINE_ENV)
    subprocess.run(
        [WINE, "wineboot", "--init"],
        env=env,
        check=True,
        timeout=600,
        stdin=subprocess.DEVNULL,
        capture_output=True,
    )
    subprocess.run([WINESERVER, "-w"], env=env, check=True, timeout=600)


def appdata_settings() -> Path:
    """Where the program keeps its settings under Wine: %APPDATA%\\lumora_v3.ini."""
    user = os.environ.get("USER") or "root"
    return PREFIX / "drive_c" / "users" / user / "AppData" / "Roaming" / "lumora_v3.ini"


class WindowsProgramTest(DesktopTestCase):
    """One desktop (with trayer), sound server and Wine prefix for all; each test starts the
    Windows program afresh."""

    tray = True
    sound: SoundServer
    wrapper: Path

    @classmethod
    def setUpClass(cls) -> None:
        if not EXE.is_file():
            raise unittest.SkipTest(f"no Windows program at {EXE} (scripts/test-windows-gui.sh)")
        prepare_prefix()
        super().setUpClass()
        cls.sound = cls.desk.session.start(PulseAudio())
        # The harness starts programs by path: this one starts the .exe under Wine.
        cls.wrapper = cls.desk.session.workdir / "lumora-under-wine"
        cls.wrapper.write_text(f'#!/bin/sh\nexec "{WINE}" "{EXE}" "$@"\n')
        cls.wrapper.chmod(0o755)

    @classmethod
    def tearDownClass(cls) -> None:
        super().tearDownClass()
        env = dict(os.environ, **WINE_ENV)
        subprocess.run([WINESERVER, "-k"], env=env, check=False, timeout=60)

    def setUp(self) -> None:
        self.desk.input.park_pointer()
        appdata_settings().unlink(missing_ok=True)

    def start(self) -> Clock:
        return self.start_clock(binary=self.wrapper, env_extra=WINE_ENV)

    # -- tests ------------------------------------------------------------

    def test_shaped_see_through_and_showing_the_time_and_date(self) -> None:
        clock = self.start()
        reading = clock.wait_wall_clock()
        # See-through where no cell is: the desktop shows between the cells.
        x, y, _, _ = clock.geometry()
        assert reading.shot is not None
        for gx, gy in layout.GAP_POINTS:
            self.assertEqual(reading.shot.pixel(x + gx, y + gy), self.desk.screen.root_rgb)

    def test_menu_shrink_colours_and_tray(self) -> None:
        clock = self.start()
        clock.wait_wall_clock()
        # The tray icon is in the tests' tray (drawn by Wine's explorer.exe, which shows
        # every Windows program's notification icons: the only icon there).
        self.desk.tray.icon_position()
        # "-" shrinks it one step.
        clock.shrink()
        # The popup menu opens on a right click, and "Настройки цветов" shows the colour
        # window, whose swatch of row 12 turns the time digits grey.
        clock.choose("Настройки", "Настройки цветов")
        clock.wait_colour_window(shown=True)
        clock.click_swatch("time", 12)
        wait_until(
            lambda: not clock.group_colours_off("time", 12, clock.read().shot),
            what="the time digits to turn grey",
        )

    def test_settings_kept_in_appdata_across_a_restart(self) -> None:
        first = self.start()
        first.wait_wall_clock()
        first.shrink()
        size = layout.scaled(first.scale).window_size
        first.choose("Выход")
        self.assertEqual(first.wait_exit(60), 0)
        ini = configparser.ConfigParser(interpolation=None)
        ini.optionxform = str  # type: ignore[assignment,method-assign]
        ini.read_string(appdata_settings().read_text(encoding="ascii"))
        self.assertEqual(ini.get("FORM1", "form1.Width"), str(size[0]))
        second = self.start_clock(
            binary=self.wrapper, env_extra=WINE_ENV, scale=layout.DEFAULT_SCALE - 1
        )
        wait_until(lambda: second.geometry()[2:] == size, what="the shrunk size back")

    def choose_wav(self, clock: Clock) -> Optional[str]:
        """Chooses a WAV file as the alarm (typed into the file dialog as its Windows path):
        None when the player took it, else the text of the error box that said it did not
        (the box is closed)."""
        music = self.desk.session.workdir / "alarm.wav"
        make_tone(music, [(660, 1.0)], level=0.7)
        windows_path = subprocess.run(
            [WINE, "winepath", "-w", str(music)],
            env=dict(os.environ, **WINE_ENV),
            capture_output=True,
            text=True,
            check=True,
        ).stdout.strip()
        clock.choose("Таймер")
        clock.wait_time_face("00:00:00")
        dialog = clock.open_file_dialog()
        before = self.desk.windows.of(clock.proc.pid)
        self.desk.input.type_text(windows_path)
        self.desk.input.key("Return")
        clock.wait_closed(dialog, what="the file dialog to close on a typed path")

        def outcome() -> Optional[tuple[str, int]]:
            if self.desk.windows.focused() == clock.window():
                return ("taken", 0)
            boxes = [
                w
                for w in self.desk.windows.of(clock.proc.pid) - before
                if self.desk.windows.info(w).viewable and self.desk.windows.info(w).width > 50
            ]
            return ("refused", boxes[0]) if len(boxes) == 1 else None

        kind, box = wait_until(outcome, what="the music taken, or an error box")
        if kind == "taken":
            return None
        text = clock.message_box_text(box)
        self.desk.input.key("Return")
        clock.wait_closed(box, what="the error box to close")
        return text

    def test_music_the_player_cannot_open_is_said_and_the_clock_runs_on(self) -> None:
        clock = self.start()
        clock.wait_wall_clock()
        said = self.choose_wav(clock)
        if said is None:
            self.skipTest("this Wine's Media Foundation opens WAV files: the next test hears it")
        # Wine 8's Media Foundation opens no WAV file for Qt's player (the source resolver
        # fails): the program says so in its own words, naming the file, and runs on.
        self.assertIn("Не удаётся открыть файл «Z:\\", said)
        self.assertIn("alarm.wav»: ", said)
        # The player's answer, from the sound module beside the program.
        self.assertNotIn("модуль звука", said)
        clock.wait_time_face("00:00:00")  # the timer face, as it was
        self.assertIsNone(clock.proc.poll())

    def test_the_countdown_sounds_on_the_sink(self) -> None:
        clock = self.start()
        clock.wait_wall_clock()
        if self.choose_wav(clock) is not None:
            self.skipTest("Wine 8's Media Foundation opens no WAV file for Qt's player")
        clock.fill_box("seconds", "2")
        started = time.time()
        clock.click_strip("countdown_start")
        rec = self.sound.recording
        assert rec is not None
        onset = wait_until(
            lambda: rec.first_sound(since=started), timeout=30, what="the alarm on the sink"
        )
        self.assertGreater(onset - started, 1.5, "the alarm came before the count ended")


if __name__ == "__main__":
    unittest.main()
