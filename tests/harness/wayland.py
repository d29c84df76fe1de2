# SPDX-License-Identifier: GPL-3.0-or-later
"""A Wayland desktop for end-to-end tests: weston with Xwayland, nested in a
private Xvfb, and what it shows.

- `Weston`: a session part: weston 10 with its desktop shell and its X11
  backend (an output window on the session's X server, a seat with the pointer
  and keyboard of that server), Xwayland for X11 programs, and the debug
  protocol for weston-screenshooter. Programs started after it see a Wayland
  session: WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland, DISPLAY the Xwayland
  server's, no QT_QPA_PLATFORM.
- `WestonScreen`: screenshots of what weston shows (weston-screenshooter), and
  where the clock's face is in one.
- `WaylandDesktop`: Xvfb + weston as one context manager, with `screen`,
  `windows` (the Xwayland server's windows) and `input` (the outer Xvfb's
  pointer and keyboard, which reach the programs through weston as a hand's
  would), as `Desktop` has them.

Why nested in Xvfb and not weston's headless backend: the headless seat has no
pointer, and Xwayland 22.1 crashes on an XTest warp there (absolute `xdotool
mousemove`), and a native Wayland program gets no input at all. Through the
outer X server every kind of input reaches every program as it would on a real
seat. Xwayland also refuses to show its root window (`import -window root`
fails on a rootless server), so what is on the screen comes from weston.
"""

from __future__ import annotations

import os
import re
import subprocess
import time
from pathlib import Path
from typing import Optional

from . import clock_layout as layout
from .clock_app import Reading
from .input import Input
from .screen import SCREEN_SIZE, Screenshot
from .session import Part, Session, Xvfb
from .waiting import wait_until
from .windows import Windows

# The shell's background: magenta, as the X desktops' root window (no part of
# the clock uses it); no panel along the top.
BACKGROUND_RGB = (255, 0, 255)
_WESTON_INI = """[core]
idle-time=0

[shell]
background-color=0xff{rgb}
panel-position=none
locking=false
"""


def native_wayland_env() -> dict[str, str]:
    """What a program's environment adds to run as a native Wayland client.

    In the sanitizer build the stacks of its allocations are taken whole (the
    slow unwinder): Mesa's EGL keeps a buffer from the first window's start in
    a driver it unloads before the leak check at exit, and only the whole stack
    names the library that the suppressions name (tests/sanitizers/defaults.cpp).
    """
    asan = os.environ.get("ASAN_OPTIONS", "")
    return {
        "QT_QPA_PLATFORM": "wayland",
        "ASAN_OPTIONS": ":".join(filter(None, [asan, "fast_unwind_on_malloc=0"])),
    }


class Weston(Part):
    """weston --backend=x11-backend.so --xwayland on the session's X server."""

    def __init__(self, size: tuple[int, int] = SCREEN_SIZE) -> None:
        self.size = size
        self.outer_display = ""  # the X server weston's output window is on
        self.display = ""  # Xwayland's
        self.socket = ""
        self.log = Path()
        self.proc: Optional[subprocess.Popen] = None

    def start(self, session: Session) -> None:
        self.outer_display = session.env["DISPLAY"]
        self.socket = "wayland-lumora"
        self.log = session.workdir / "weston.log"
        config = session.workdir / "weston.ini"
        config.write_text(_WESTON_INI.format(rgb="%02x%02x%02x" % BACKGROUND_RGB), encoding="utf-8")
        w, h = self.size
        self.proc = session.processes.start(
            "weston",
            ["weston", "--backend=x11-backend.so", "--use-pixman", f"--width={w}", f"--height={h}"]
            + ["--xwayland", f"--socket={self.socket}", f"--log={self.log}"]
            + [f"--config={config}", "--idle-time=0", "--debug"],
        )
        # weston tells only its own children where Xwayland is; its log says it
        # (after a line for each display number it found taken).
        self.display = wait_until(
            lambda: self._running() and self._xwayland_display(),
            what="weston to start Xwayland's display",
        )
        runtime = Path(session.env["XDG_RUNTIME_DIR"])
        wait_until(
            lambda: self._running() and (runtime / self.socket).exists(),
            what="weston's Wayland socket",
        )
        session.env.pop("QT_QPA_PLATFORM", None)
        session.env.update(
            DISPLAY=self.display, WAYLAND_DISPLAY=self.socket, XDG_SESSION_TYPE="wayland"
        )
        # Xwayland itself starts on the first X connection.
        wait_until(
            lambda: self._running()
            and session.processes.run(["xdpyinfo"], check=False).returncode == 0,
            what=f"Xwayland {self.display} to answer xdpyinfo",
        )

    def _running(self) -> bool:
        assert self.proc is not None
        if self.proc.poll() is not None:
            raise AssertionError(f"weston ended with {self.proc.returncode}:\n{self.log_text()}")
        return True

    def log_text(self) -> str:
        try:
            return self.log.read_text(errors="replace")
        except OSError:
            return ""

    def _xwayland_display(self) -> str:
        m = re.search(r"xserver listening on display (:\d+)", self.log_text())
        return m.group(1) if m else ""


class WestonScreen:
    """What weston shows, from weston-screenshooter (which weston allows with
    --debug): the whole output, as weston composed it."""

    root_rgb = BACKGROUND_RGB

    def __init__(self, session: Session, size: tuple[int, int] = SCREEN_SIZE) -> None:
        self.session = session
        self.size = size
        self._shots = 0

    def shot(self) -> Screenshot:
        # It writes wayland-screenshot-<time>.png into its working directory.
        self._shots += 1
        folder = self.session.workdir / f"weston-shot-{self._shots}"
        folder.mkdir()
        done = subprocess.run(
            ["weston-screenshooter"],
            env=self.session.env,
            cwd=folder,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=30,
        )
        pictures = list(folder.glob("*.png"))
        if done.returncode != 0 or len(pictures) != 1:
            raise AssertionError(
                f"weston-screenshooter failed ({done.returncode}): {done.stderr.strip()}"
            )
        # Its alpha channel is the output's unused byte: left out.
        blob = subprocess.run(
            ["convert", str(pictures[0]), "-alpha", "off", "-depth", "8", "ppm:-"],
            stdin=subprocess.DEVNULL,
            capture_output=True,
            timeout=30,
            check=True,
        ).stdout
        for picture in pictures:
            picture.unlink()
        folder.rmdir()
        return Screenshot.from_ppm(blob)


def _time_dot(rgb: tuple[int, int, int]) -> bool:
    """The red of the time face's separator cells, lit whatever the time."""
    return layout.looks_like(rgb, 2)


def face_origin(shot: Screenshot) -> Optional[tuple[int, int]]:
    """Where the clock's window (its client area) is in a screenshot, found
    from its time separators (four red cells, lit at any time), at the default
    scale; None when they are not all there."""
    # A coarse look first (the cells are 25 px square), then every pixel near it.
    step = 4
    coarse = [
        (x, y)
        for y in range(0, shot.height, step)
        for x in range(0, shot.width, step)
        if _time_dot(shot.pixel(x, y))
    ]
    if not coarse:
        return None
    x0 = max(0, min(x for x, _ in coarse) - step)
    y0 = max(0, min(y for _, y in coarse) - step)
    x1 = min(shot.width, max(x for x, _ in coarse) + step + 1)
    y1 = min(shot.height, max(y for _, y in coarse) + step + 1)
    red = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if _time_dot(shot.pixel(x, y))]
    left, top = min(x for x, _ in red), min(y for _, y in red)
    right, bottom = max(x for x, _ in red), max(y for _, y in red)
    face = layout.TIME_FACE
    dots_left, dots_top = face.dots[0]
    dots_right = max(x for x, _ in face.dots) + face.dot_size - 1
    dots_bottom = max(y for _, y in face.dots) + face.dot_size - 1
    if (right - left, bottom - top) != (dots_right - dots_left, dots_bottom - dots_top):
        return None  # not the four cells alone (covered, or something else red)
    return left - dots_left, top - dots_top


class WestonInput(Input):
    """Input through the outer X server, as `Input`, with a park that brings weston's
    pointer back in step: weston's X11 backend at times keeps its pointer some way off
    the X server's (seen as a cursor drawn well above the one xdotool moved, and right
    clicks that landed there), and pushing the pointer into two opposite corners, where
    both stop at the edge, makes the two agree again."""

    def park_pointer(self) -> None:
        w, h = self.size
        self.mouse_move(0, 0)
        self.mouse_move(w - 1, h - 1)
        super().park_pointer()


class WaylandDesktop:
    """Xvfb + weston (+ Xwayland); a context manager, as `Desktop` is."""

    def __init__(self, size: tuple[int, int] = SCREEN_SIZE) -> None:
        self.session = Session(prefix="lumora-wayland-")
        self.outer = Xvfb(size)
        self.weston = Weston(size)
        self.screen = WestonScreen(self.session, size)
        self.windows = Windows(self.session)  # on Xwayland
        self.input = WestonInput(self.session, size)  # on the outer Xvfb, once it runs

    def __enter__(self) -> WaylandDesktop:
        self.session.__enter__()
        try:
            self.session.start(self.outer)
            self.session.start(self.weston)
            self.input.display = self.outer.display
        except BaseException:
            self.session.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.session.__exit__(*exc_info)

    def read(self) -> Optional[tuple[Reading, tuple[int, int]]]:
        """What the clock's faces read as weston shows them now, and where its
        window is on the screen; None while weston shows no clock face. (The
        pointer, which weston draws, is best parked first.)"""
        before = time.time()
        shot = self.screen.shot()
        after = time.time()
        origin = face_origin(shot)
        if origin is None:
            return None
        time_face, date_face = layout.read_digits(shot, *origin, BACKGROUND_RGB)
        return Reading(before, after, time_face, shot, date_face), origin

    def wait_face(self) -> tuple[int, int]:
        """Where the clock's window is once weston shows its face."""
        self.input.park_pointer()
        return wait_until(
            lambda: (got := self.read()) and got[1], what="weston to show the clock's face"
        )
