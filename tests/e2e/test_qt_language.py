# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of Qt's own texts in the user's language: the real program in
the Russian locale speaks Russian in the parts Qt writes (the command line's help
and errors, the file dialog), and English in the C locale. The program's own
captions are Russian either way.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_qt_language
Needs the ru_RU.UTF-8 locale and qt6-translations-l10n (scripts/install-deps.sh).
"""

from __future__ import annotations

import os
import subprocess
import unittest

from harness.clock_app import lumora_bin
from harness.testcase import DesktopTestCase

RUSSIAN = {"LANG": "ru_RU.UTF-8", "LC_ALL": "", "LC_MESSAGES": "", "LANGUAGE": ""}
C_LOCALE = {"LANG": "C.UTF-8", "LC_ALL": "", "LC_MESSAGES": "", "LANGUAGE": ""}


def run(args: list[str], locale: dict[str, str]) -> subprocess.CompletedProcess:
    """The program run to its end in `locale`, without a display."""
    env = {
        k: v
        for k, v in os.environ.items()
        if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")
    }
    env.update(locale)
    return subprocess.run(
        [str(lumora_bin()), *args],
        env=env,
        capture_output=True,
        text=True,
        timeout=30,
        stdin=subprocess.DEVNULL,
    )


class CommandLineLanguageTest(unittest.TestCase):
    def test_the_locale_is_there(self) -> None:
        names = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
        self.assertIn("ru_RU.utf8", names, "ru_RU.UTF-8 is not generated (scripts/install-deps.sh)")

    def test_help_and_errors_follow_the_locale(self) -> None:
        cases = (
            (
                "Russian",
                RUSSIAN,
                ("Использование: ", "Параметры:"),
                "Неизвестный параметр «bogus».",
            ),
            ("C", C_LOCALE, ("Usage: ", "Options:"), "Unknown option 'bogus'."),
        )
        for name, locale, help_words, error in cases:
            with self.subTest(name):
                done = run(["--help"], locale)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                for word in help_words:
                    self.assertIn(word, done.stdout)
                # the program's own description and options stay Russian
                self.assertIn("Показать версию и выйти.", done.stdout)

                done = run(["--bogus"], locale)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr.strip(), "lumora: " + error)


class FileDialogLanguageTest(DesktopTestCase):
    def test_the_file_dialog_speaks_russian(self) -> None:
        clock = self.start_clock(env_extra=RUSSIAN)
        clock.choose("Таймер")
        clock.wait_time_face("00:00:00")
        dialog = clock.open_file_dialog()
        # Qt's dialog without a caption of the program's: its title is Qt's "Open".
        title = self.desk.session.run("xdotool", "getwindowname", str(dialog)).strip()
        self.assertEqual(title, "Открыть")
        self.desk.input.key("Escape")
        clock.wait_closed(dialog, what="the file dialog to close on Escape")


if __name__ == "__main__":
    unittest.main()
