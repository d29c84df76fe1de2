# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end test of "Запускать при входе в систему": ticked, the clock writes
the session's autostart entry ($XDG_CONFIG_HOME/autostart/<application
id>.desktop) that runs the program by its own path; at the next login the
session's launcher runs that entry (here GLib's, `gio launch`, as the GNOME and
XFCE sessions launch autostart entries) and the clock shows; unticked, the entry
goes. The clock runs from a folder whose name a shell would take apart, so the
entry must quote its path for exactly that file to start.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_login_start
"""

from __future__ import annotations

import os
import shutil
import signal
import unittest
from pathlib import Path
from typing import Optional

from harness.clock_app import TITLE, lumora_bin
from harness.testcase import DesktopTestCase
from harness.waiting import wait_until

APP_ID = os.environ.get("LUMORA_APP_ID", "org.example.lumora")


class LoginStartTest(DesktopTestCase):
    def clock_window_pid(self) -> Optional[int]:
        """The process of a shown clock window, if there is one."""
        for wid in self.desk.windows.find(TITLE):
            info = self.desk.windows.info(wid)
            if info.viewable and info.width >= 300 and info.height >= 100:
                return self.desk.windows.pid(wid)
        return None

    def test_ticked_the_clock_starts_at_the_next_login_unticked_not(self) -> None:
        if not shutil.which("gio"):
            self.skipTest("no gio (libglib2.0-bin) to launch the entry as a session does")
        folder = self.desk.session.workdir / 'my clock; $HOME `id` "x" \\ ~'
        folder.mkdir()
        binary = folder / "lumora"
        shutil.copy2(lumora_bin(), binary)

        clock = self.start_clock(binary=binary)
        entry = clock.home / ".config" / "autostart" / f"{APP_ID}.desktop"
        clock.choose("Настройки", "Запускать при входе в систему")
        wait_until(entry.is_file, what=f"the autostart entry {entry}")
        clock.choose("Выход")
        self.assertEqual(clock.wait_exit(), 0)

        # The next login: the session runs its autostart entries.
        launcher = self.desk.session.start_program(
            shutil.which("gio") or "gio",
            ["launch", str(entry)],
            env_extra=self.desk.session.home_env(clock.home),
        )
        pid = wait_until(self.clock_window_pid, timeout=60, what="the clock started by the entry")
        self.assertEqual(Path(os.readlink(f"/proc/{pid}/exe")), binary)
        launcher.wait(timeout=30)

        # Ended as a logout would, then the item unticked in the next run.
        os.kill(pid, signal.SIGTERM)
        wait_until(lambda: not Path(f"/proc/{pid}").exists(), what="the clock to end")
        again = self.start_clock(binary=binary, home=clock.home)
        again.choose("Настройки", "Запускать при входе в систему")
        wait_until(lambda: not entry.exists(), what="the autostart entry to go")
        self.assertTrue(entry.parent.is_dir())


if __name__ == "__main__":
    unittest.main()
