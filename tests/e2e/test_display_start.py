# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end test of the start on an X server where the clock is the only client.

An Xvfb started without -noreset resets itself whenever its last client leaves, as an
xinit-style session or a kiosk does. The clock looks at the display before Qt starts; if
that look closed its connection before Qt had its own, the server would reset under Qt's
feet and Qt would abort. The clock is started here again and again on such a server, with
nothing else connected: it must show its window every time.

Run from this directory:  python3 -m unittest -v test_display_start
"""

from __future__ import annotations

import os
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

STARTS = 25
START_DEADLINE = 60.0  # seconds for one start to paint its window; generous for a busy machine


def lumora_bin() -> Path:
    default = Path(__file__).resolve().parents[2] / "build" / "lumora"
    return Path(os.environ.get("LUMORA_BIN", default))


class LoneClientTest(unittest.TestCase):
    def setUp(self) -> None:
        self.tmp = tempfile.TemporaryDirectory(prefix="lumora-lone-")
        self.addCleanup(self.tmp.cleanup)
        read_end, write_end = os.pipe()
        # No -noreset: the server resets when its last client goes.
        self.xvfb = subprocess.Popen(
            [
                "Xvfb",
                "-displayfd",
                str(write_end),
                "-screen",
                "0",
                "1280x800x24",
                "-nolisten",
                "tcp",
            ],
            pass_fds=(write_end,),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
        )
        os.close(write_end)
        self.addCleanup(self._stop_xvfb)
        with os.fdopen(read_end) as chosen:
            number = chosen.readline().strip()  # written once the server listens
        self.assertTrue(number.isdigit(), "Xvfb did not start")
        self.display = f":{number}"

    def _stop_xvfb(self) -> None:
        self.xvfb.terminate()
        try:
            self.xvfb.wait(10)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
            self.xvfb.wait()

    def start_clock(self) -> tuple[bool, int, str]:
        """Starts the clock, waits for its first painted frame, ends it with SIGTERM.
        Returns whether it painted, its exit code and what it wrote on stderr."""
        env = {
            k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM")
        }
        env.update(
            {
                "DISPLAY": self.display,
                "XDG_CONFIG_HOME": self.tmp.name,
                "XDG_RUNTIME_DIR": self.tmp.name,
                # The clock's own timing line tells when its window has been painted,
                # without a second X client that would change what is being tested.
                "QT_LOGGING_RULES": "lumora.timing.debug=true",
            }
        )
        clock = subprocess.Popen(
            [str(lumora_bin())],
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE,
            text=True,
        )
        painted = False
        lines: list[str] = []
        deadline = time.monotonic() + START_DEADLINE
        assert clock.stderr is not None
        while time.monotonic() < deadline:
            line = clock.stderr.readline()
            if not line:
                break  # the clock has ended
            lines.append(line)
            if "first-frame" in line:
                painted = True
                break
        if clock.poll() is None:
            clock.send_signal(signal.SIGTERM)
        try:
            rest = clock.communicate(timeout=30)[1]
        except subprocess.TimeoutExpired:
            clock.kill()
            rest = clock.communicate()[1]
        return painted, clock.returncode, "".join(lines) + (rest or "")

    def test_every_start_shows_the_clock(self) -> None:
        failures = []
        for attempt in range(1, STARTS + 1):
            painted, code, stderr = self.start_clock()
            if not painted or code in (-signal.SIGABRT, 128 + signal.SIGABRT):
                failures.append(f"start {attempt}: painted={painted} exit={code}\n{stderr[-800:]}")
            # The clock was the last client: let the server finish the reset its leaving
            # set off before the next start (a reset takes milliseconds).
            time.sleep(0.3)
        self.assertEqual(failures, [], "\n".join(failures))


class PlatformFailureTest(unittest.TestCase):
    def test_a_platform_that_cannot_start_ends_with_one_line(self) -> None:
        # Qt itself would abort with a core dump and several lines.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["QT_QPA_PLATFORM"] = "no-such-platform"
        done = subprocess.run(
            [str(lumora_bin())],
            env=env,
            capture_output=True,
            text=True,
            timeout=60,
            stdin=subprocess.DEVNULL,
        )
        self.assertEqual(done.returncode, 1, done.stderr)
        lines = done.stderr.splitlines()
        self.assertEqual(len(lines), 1, done.stderr)
        self.assertTrue(lines[0].startswith("lumora: "), lines[0])
        self.assertIn("no-such-platform", lines[0])


if __name__ == "__main__":
    unittest.main()
