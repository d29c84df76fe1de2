# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of what becomes of the settings however the clock ends, where a stored
place puts it, which settings files it keeps its hands off, and that one user runs one
clock on a display.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_session_end
The program under test is $LUMORA_BIN (default <repo>/build/lumora).
"""

from __future__ import annotations

import configparser
import os
import select
import signal
import stat
import subprocess
import tempfile
import unittest
from pathlib import Path
from typing import Callable, Optional

from harness import clock_layout as layout
from harness.clock_app import SETTINGS_FILE_NAME, TITLE, Clock, lumora_bin
from harness.testcase import DesktopTestCase
from harness.waiting import holds_for, wait_until

SHRUNK_WIDTH = layout.scaled(layout.DEFAULT_SCALE - 1).window_size[0]


def stored(path: Path, key: str, section: str = "FORM1") -> Optional[str]:
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str  # type: ignore[assignment,method-assign]  # keys keep their case
    ini.read_string(path.read_text(encoding="ascii"))
    return ini.get(section, key, fallback=None)


def session_manager() -> Path:
    return Path(os.environ["LUMORA_SESSION_MANAGER"])


class SessionManager:
    """The tests' session manager (tests/harness/session_manager.cpp), driven by lines."""

    def __init__(self, folder: Path) -> None:
        self.auth = folder / "iceauthority"
        self.proc = subprocess.Popen(
            [str(session_manager())],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            text=True,
            env={**os.environ, "ICEAUTHORITY": str(self.auth)},
        )
        first = self.read_line()
        assert first.startswith("SESSION_MANAGER="), first
        self.address = first.split("=", 1)[1]

    def env(self) -> dict[str, str]:
        """What a client needs to find it and to prove itself."""
        return {"SESSION_MANAGER": self.address, "ICEAUTHORITY": str(self.auth)}

    def read_line(self, timeout: float = 60.0) -> str:
        assert self.proc.stdout is not None
        ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
        if not ready:
            raise AssertionError(f"the session manager said nothing for {timeout:.0f} s")
        line = self.proc.stdout.readline()
        if not line:
            raise AssertionError("the session manager ended")
        return line.strip()

    def send(self, command: str) -> str:
        assert self.proc.stdin is not None
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        return self.read_line()

    def stop(self) -> None:
        if self.proc.poll() is None:
            try:
                self.send("quit")
            except (AssertionError, BrokenPipeError):
                pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        for pipe in (self.proc.stdin, self.proc.stdout):
            if pipe:
                pipe.close()


class EndingTest(DesktopTestCase):
    """However the clock ends in an orderly way, what the user set is in the file."""

    def setUp(self) -> None:
        self.desk.input.park_pointer()

    def test_each_end_signal_writes_the_settings_first(self) -> None:
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name):
                clock = self.start_clock()
                clock.shrink()
                clock.proc.send_signal(number)
                self.assertEqual(clock.wait_exit(), 0, clock.desk.session.output_of(clock.proc))
                self.assertEqual(stored(clock.settings_file, "form1.Width"), str(SHRUNK_WIDTH))

    def test_a_logout_saves_through_the_session_manager_without_waiting(self) -> None:
        manager = SessionManager(self.desk.session.workdir)
        self.addCleanup(manager.stop)
        clock = self.start_clock(env_extra=manager.env())
        self.assertEqual(manager.read_line(), "registered 1")
        clock.shrink()
        answer = manager.send("save-shutdown").split()
        self.assertEqual(answer[:2], ["saved", "1/1"], answer)
        # The clock answers at once: nothing of it waits for the user or anything else.
        self.assertLess(float(answer[2]), 5000.0, "the clock held the logout up")
        self.assertEqual(stored(clock.settings_file, "form1.Width"), str(SHRUNK_WIDTH))
        self.assertEqual(manager.send("die"), "died")
        self.assertEqual(clock.wait_exit(), 0)

    def test_a_failed_write_at_the_end_goes_to_stderr_and_does_not_hold_the_end(self) -> None:
        clock = self.start_clock()
        clock.shrink()
        clock.settings_file.mkdir()  # a folder where the file would go: no write can succeed
        clock.proc.send_signal(signal.SIGTERM)
        self.assertEqual(clock.wait_exit(), 0)
        self.assertIn(
            f"lumora: Unable to write to {SETTINGS_FILE_NAME}", clock.other_stderr_lines()
        )

    def test_sigterm_during_a_drag_saves_where_the_window_is(self) -> None:
        clock = self.start_clock()
        x, y, _, _ = clock.geometry()
        px, py = clock.menu_point()
        inp = self.desk.input
        inp.mouse_down(px, py)
        try:
            inp.move_in_steps(px, py, px + 150, py + 80)
            # The window manager has the window there; the button is still held.
            wait_until(
                lambda: clock.geometry()[:2] == (x + 150, y + 80), what="the window to follow"
            )
            clock.proc.send_signal(signal.SIGTERM)
            self.assertEqual(clock.wait_exit(), 0, clock.desk.session.output_of(clock.proc))
        finally:
            inp.mouse_up()
        self.assertEqual(
            (stored(clock.settings_file, "Form1Left"), stored(clock.settings_file, "Form1Top")),
            (str(x + 150), str(y + 80)),
        )

    def test_a_stderr_nobody_reads_does_not_end_the_clock(self) -> None:
        # A read-only settings file: a line at start, and another when SIGTERM's save fails.
        home = self.desk.session.fresh_home()
        path = home / ".config" / SETTINGS_FILE_NAME
        path.write_text("[cvet]\n1=12\n")
        path.chmod(0o444)
        read_end, write_end = os.pipe()
        os.close(read_end)  # the reader has gone before the first line
        try:
            proc = subprocess.Popen(
                [str(lumora_bin())],
                env={**self.desk.session.env, **self.desk.session.home_env(home)},
                stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL,
                stderr=write_end,
            )
        finally:
            os.close(write_end)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())

        def shown() -> bool:
            self.assertIsNone(proc.poll(), f"the clock ended with {proc.returncode}")
            return any(self.desk.windows.info(w).viewable for w in self.desk.windows.of(proc.pid))

        wait_until(shown, what="the clock to be shown")
        self.assertTrue(holds_for(lambda: proc.poll() is None, 1.0), f"ended: {proc.returncode}")
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(20), 0)  # not -13: SIGPIPE ends nothing
        self.assertEqual(path.read_text(), "[cvet]\n1=12\n")


class PlaceTest(DesktopTestCase):
    """A stored place is where the clock opens, unless nothing of it could be seen there."""

    def start_at(self, left: int, top: int, size: Optional[tuple[int, int]] = None) -> Clock:
        home = self.desk.session.fresh_home()
        lines = ["[FORM1]", f"Form1Top={top}", f"Form1Left={left}"]
        if size:
            lines += [f"form1.Width={size[0]}", f"form1.Height={size[1]}"]
        (home / ".config" / SETTINGS_FILE_NAME).write_text("\n".join(lines) + "\n")
        # The window is told where to go before it is shown: nothing to wait for but it.
        return self.start_clock(home=home, wait_shown=False)

    def wait_place(self, clock: Clock, place: tuple[int, int]) -> None:
        def there() -> bool:
            wid = clock.viewable_window()
            return wid is not None and clock.desk.windows.geometry(wid)[:2] == place

        wait_until(there, what=f"the clock at {place}")

    def test_the_stored_place_is_the_place(self) -> None:
        cases = {
            "the top left corner": ((0, 0), None, (0, 0)),
            "partly off, the strip's corner on the screen": ((-16, -16), None, (-16, -16)),
            # Its rectangle is on the screen, but not one cell or control of it is.
            "seen nowhere": ((-500, -300), None, (1, 0)),
            "a large window far up and left": ((-3000, -1500), (4000, 2000), (1, 0)),
        }
        for what, (place, size, expected) in cases.items():
            with self.subTest(what):
                clock = self.start_at(*place, size=size)
                self.wait_place(clock, expected)
                clock.stop()

    def test_the_colour_window_goes_to_the_top_left_corner_too(self) -> None:
        clock = self.start_at(180, 0)
        self.wait_place(clock, (180, 0))
        wait_until(clock.dots_painted, what="the clock face to be painted")
        clock.choose("Настройки", "Настройки цветов")
        clock.wait_colour_window(shown=True)
        wait_until(lambda: clock.colour_geometry()[:2] == (0, 0), what="the colour window at 0,0")


class FileKeptTest(DesktopTestCase):
    """A settings file the user set up is never replaced behind their back."""

    FILE = "; set up by hand\n[cvet]\n1=12\n"

    def setUp(self) -> None:
        self.desk.input.park_pointer()

    def assert_close_refused(self, clock: Clock) -> None:
        before = self.desk.windows.of(clock.proc.pid)
        clock.choose("Выход")
        box = clock.wait_message_box(before, "a message box about the failed write")
        self.assertEqual(clock.message_box_text(box), f"Unable to write to {SETTINGS_FILE_NAME}")
        self.desk.input.key("Return")
        self.assertTrue(holds_for(lambda: clock.proc.poll() is None, 1.0), "the clock ended")

    def wait_box(self, clock: Clock, close: Callable[[], None]) -> int:
        before = self.desk.windows.of(clock.proc.pid)
        close()
        box = clock.wait_message_box(before, "a message box about the failed write")
        self.assertEqual(clock.message_box_text(box), f"Unable to write to {SETTINGS_FILE_NAME}")
        return box

    def test_a_read_only_file_is_kept_and_the_box_lets_the_user_end(self) -> None:
        home = self.desk.session.fresh_home()
        path = home / ".config" / SETTINGS_FILE_NAME
        path.write_text(self.FILE)
        path.chmod(0o444)
        clock = self.start_clock(home=home)
        self.assertTrue(
            any("только для чтения" in line for line in clock.other_stderr_lines()),
            clock.other_stderr_lines(),
        )
        # Escape and "Повторить" (the box's default, Return) leave the clock open.
        for key in ("Escape", "Return"):
            with self.subTest(key=key):
                box = self.wait_box(clock, lambda: clock.choose("Выход"))
                self.desk.input.key(key)
                clock.wait_closed(box, what=f"the message box to close on {key}")
                self.assertTrue(
                    holds_for(lambda: clock.proc.poll() is None and clock.info().viewable, 1.0),
                    "the clock closed",
                )
        # "Выйти без сохранения" (the other button) ends it, the file as it was.
        self.wait_box(clock, lambda: clock.click_strip("close"))
        self.desk.input.key("Tab", "space")
        self.assertEqual(clock.wait_exit(), 0, self.desk.session.output_of(clock.proc))
        self.assertEqual(path.read_text(), self.FILE)
        self.assertEqual(stat.S_IMODE(path.stat().st_mode), 0o444)
        self.assertEqual(list(path.parent.iterdir()), [path])

    def test_a_file_just_under_1_mib_read_at_start_is_written_at_close(self) -> None:
        home = self.desk.session.fresh_home()
        path = home / ".config" / SETTINGS_FILE_NAME
        text = self.FILE + (";" * 99 + "\n") * 10485
        text += ";" * (1_048_533 - len(text) - 1) + "\n"
        path.write_text(text)
        self.assertEqual(path.stat().st_size, 1_048_533)
        clock = self.start_clock(home=home)
        clock.choose("Выход")  # the keys merged in take the file over 1 MiB
        self.assertEqual(clock.wait_exit(), 0, self.desk.session.output_of(clock.proc))
        said = [line for line in clock.other_stderr_lines() if line.startswith("lumora:")]
        self.assertEqual(said, [])
        written = path.read_text()
        self.assertGreater(len(written), 1 << 20)
        self.assertEqual(stored(path, "1", "cvet"), "12")
        self.assertEqual(stored(path, "X", "schet4ik"), "22")
        self.assertIn(";" * 99 + "\n", written)

    def test_a_file_that_could_not_be_read_is_kept(self) -> None:
        # Root reads any file: the clock runs as another user for this.
        home = Path(tempfile.mkdtemp(prefix="lumora-e2e-user-"))
        self.addCleanup(subprocess.run, ["rm", "-rf", str(home)], check=False)
        (home / ".config").mkdir()
        path = home / ".config" / SETTINGS_FILE_NAME
        path.write_text(self.FILE)
        binary = lumora_bin()
        env: dict[str, str] = {}
        if os.geteuid() == 0:
            runtime = home / "runtime"
            runtime.mkdir(mode=0o700)
            subprocess.run(["chown", "-R", "nobody:nogroup", str(home)], check=True)
            home.chmod(0o755)
            wrapper = home / "as-nobody"
            wrapper.write_text(
                "#!/bin/sh\n"
                f'exec setpriv --reuid=nobody --regid=nogroup --clear-groups {binary} "$@"\n'
            )
            wrapper.chmod(0o755)
            binary = wrapper
            env["XDG_RUNTIME_DIR"] = str(runtime)
        path.chmod(0o000)
        clock = self.start_clock(home=home, binary=binary, env_extra=env)
        self.assert_close_refused(clock)
        # Made readable during the run, it is still none this run read: SIGTERM's save
        # leaves it as it is.
        path.chmod(0o644)
        clock.proc.send_signal(signal.SIGTERM)
        self.assertEqual(clock.wait_exit(), 0)
        self.assertIn(
            f"lumora: Unable to write to {SETTINGS_FILE_NAME}", clock.other_stderr_lines()
        )
        self.assertEqual(path.read_text(), self.FILE)
        self.assertTrue(
            any("не читается" in line for line in clock.other_stderr_lines()),
            clock.other_stderr_lines(),
        )


class OneClockTest(DesktopTestCase):
    """One clock per user and display: a second start brings the first into view."""

    tray = True

    def setUp(self) -> None:
        self.desk.input.park_pointer()

    def start_again(self, clock: Clock) -> int:
        env = self.desk.session.home_env(clock.home)
        second = self.desk.session.start_program(lumora_bin(), env_extra=env, name="second")
        try:
            return second.wait(30)
        finally:
            if second.poll() is None:
                second.kill()

    def lumora_windows(self) -> list[int]:
        return [w for w in self.desk.windows.find(TITLE) if self.desk.windows.info(w).viewable]

    def test_a_second_start_ends_and_brings_the_first_into_view(self) -> None:
        clock = self.start_clock()
        self.assertEqual(self.start_again(clock), 0)
        self.assertTrue(holds_for(lambda: len(self.lumora_windows()) == 1, 1.0))

        # Hidden to the tray: the next start shows it again.
        x, y = self.desk.tray.icon_position(clock.proc.pid)
        self.desk.input.click(x, y)
        wait_until(lambda: not clock.info().viewable, what="the clock to hide to the tray")
        self.assertEqual(self.start_again(clock), 0)
        wait_until(lambda: clock.info().viewable, what="the clock to come back")
        self.assertIsNone(clock.proc.poll())

    def test_one_clock_per_x_server_however_display_is_spelt(self) -> None:
        clock = self.start_clock()
        number = self.desk.session.env["DISPLAY"].lstrip(":")
        for spelling in (f":{number}.0", f"unix:{number}"):
            with self.subTest(DISPLAY=spelling):
                env = {**self.desk.session.home_env(clock.home), "DISPLAY": spelling}
                second = self.desk.session.start_program(lumora_bin(), env_extra=env, name="second")
                try:
                    self.assertEqual(second.wait(30), 0, self.desk.session.output_of(second))
                finally:
                    if second.poll() is None:
                        second.kill()
                self.assertTrue(holds_for(lambda: len(self.lumora_windows()) == 1, 1.0))

    def test_help_and_version_still_answer_while_a_clock_runs(self) -> None:
        clock = self.start_clock()
        env = {**os.environ, **self.desk.session.env, **self.desk.session.home_env(clock.home)}
        done = subprocess.run(
            [str(lumora_bin()), "--version"], env=env, capture_output=True, text=True, timeout=30
        )
        self.assertEqual(done.returncode, 0)
        self.assertIn("lumora", done.stdout)


if __name__ == "__main__":
    unittest.main()
