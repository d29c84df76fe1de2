# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of how the program starts: its command line without any
display, the clear refusal when there is no X display, a Wayland session run
through Xwayland, and a user's own Qt platform. (A window that cannot be lost
on a desktop without a tray: test_tray; a real Wayland compositor: test_wayland.)

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_command_line
"""

from __future__ import annotations

import os
import pwd
import shutil
import stat
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness.clock_app import lumora_bin
from harness.waiting import holds_for
from harness.testcase import DesktopTestCase

RUN_TIMEOUT = 30.0


def run(
    args: list[str],
    env_extra: dict[str, str] | None = None,
    drop: tuple[str, ...] = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"),
) -> subprocess.CompletedProcess:
    """The program run to its end with no display unless `env_extra` gives one."""
    env = {k: v for k, v in os.environ.items() if k not in drop}
    env.update(env_extra or {})
    return subprocess.run(
        [str(lumora_bin()), *args],
        env=env,
        capture_output=True,
        text=True,
        timeout=RUN_TIMEOUT,
        stdin=subprocess.DEVNULL,
    )


class CommandLineTest(unittest.TestCase):
    def test_help_and_version_need_no_display(self) -> None:
        for args, wanted in (
            (["--help"], "--version"),
            (["--help"], "--reset-layout"),
            (["-h"], "--help"),
            (["--version"], "lumora 3.0"),
            (["-v"], "lumora 3.0"),
        ):
            with self.subTest(args=args):
                done = run(args)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn(wanted, done.stdout)
                self.assertEqual(done.stderr, "")

    def test_an_unknown_option_or_any_other_word_is_refused_before_a_display_is_needed(
        self,
    ) -> None:
        for args, named in (
            (["--no-such-option"], "no-such-option"),
            (["foo"], "foo"),
            (["foo", "bar"], "foo"),
            (["--", "--help"], "--help"),
            (["--version", "extra"], "extra"),
        ):
            with self.subTest(args=args):
                done = run(args)
                self.assertEqual(done.returncode, 2, done.stderr)
                lines = done.stderr.splitlines()
                self.assertEqual(len(lines), 1, done.stderr)
                self.assertIn(named, lines[0])
                self.assertEqual(done.stdout, "")

    def test_without_an_x_display_one_line_says_so(self) -> None:
        cases = {
            "no display at all": {},
            "a display that does not open": {"DISPLAY": ":97"},
            "Wayland without Xwayland": {"WAYLAND_DISPLAY": "wayland-97"},
        }
        for what, env in cases.items():
            with self.subTest(what):
                done = run([], env)
                self.assertEqual(done.returncode, 1, done.stderr)  # not 134: no abort
                lines = done.stderr.splitlines()
                self.assertEqual(len(lines), 1, done.stderr)
                self.assertTrue(lines[0].startswith("lumora: "), lines[0])
                self.assertIn("X11", lines[0])

    def test_a_users_own_qt_platform_is_respected(self) -> None:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.environ.get("TMPDIR", "/tmp"))
        proc = subprocess.Popen(
            [str(lumora_bin())],
            env=env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
            stdin=subprocess.DEVNULL,
        )
        try:
            self.assertTrue(
                holds_for(lambda: proc.poll() is None, 2.0),
                "the clock ended on the offscreen platform",
            )
        finally:
            proc.terminate()
            proc.wait(timeout=RUN_TIMEOUT)


class DesktopStartTest(DesktopTestCase):
    def test_a_wayland_session_runs_the_clock_through_xwayland(self) -> None:
        # A Wayland socket that answers nothing: the clock must not try it.
        clock = self.start_clock(
            env_extra={"WAYLAND_DISPLAY": "wayland-97", "XDG_SESSION_TYPE": "wayland"}
        )
        self.assertTrue(clock.info().viewable)

    def test_without_a_runtime_folder_the_clock_makes_its_own_without_a_word(self) -> None:
        # As when root starts it from a shell: no XDG_RUNTIME_DIR.
        tmp = Path(tempfile.mkdtemp(prefix="lumora-tmp-"))
        self.addCleanup(shutil.rmtree, tmp, ignore_errors=True)
        clock = self.start_clock(env_extra={"XDG_RUNTIME_DIR": None, "TMPDIR": str(tmp)})
        self.assertTrue(clock.info().viewable)
        folder = tmp / f"runtime-{pwd.getpwuid(os.geteuid()).pw_name}"
        self.assertTrue(folder.is_dir(), sorted(p.name for p in tmp.iterdir()))
        self.assertEqual(stat.S_IMODE(folder.stat().st_mode), 0o700)
        clock.stop()
        self.assertNotIn("QStandardPaths", self.desk.session.output_of(clock.proc))


if __name__ == "__main__":
    unittest.main()
