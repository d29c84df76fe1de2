# SPDX-License-Identifier: GPL-3.0-or-later
"""Mouse and keyboard on the test desktop, through xdotool, as a hand would use
them; and the clipboard, where a program's copied text arrives (xclip)."""

from __future__ import annotations

import re
import time

from .session import Session

# Qt and most toolkits treat two clicks closer than this as a double click.
_CLICK_SPACING = 0.6


class Input:
    """xdotool on a session's X display, or on `display` (the X server a
    nested compositor runs in, whose input it takes as a seat's)."""

    def __init__(self, session: Session, size: tuple[int, int], display: str = "") -> None:
        self.session = session
        self.size = size  # the screen's, for park_pointer
        self.display = display
        self._last_click = 0.0

    def _run(self, *argv: str) -> str:
        env = {"DISPLAY": self.display} if self.display else None
        return self.session.processes.run(argv, env_extra=env).stdout

    def _space_clicks(self) -> None:
        gap = time.monotonic() - self._last_click
        if gap < _CLICK_SPACING:
            time.sleep(_CLICK_SPACING - gap)

    def xdotool(self, *args: object) -> None:
        self._run("xdotool", *map(str, args))

    def mouse_move(self, x: int, y: int) -> None:
        self.xdotool("mousemove", x, y)

    def mouse_down(self, x: int, y: int, button: int = 1) -> None:
        self._space_clicks()
        self.xdotool("mousemove", x, y, "mousedown", button)

    def mouse_up(self, button: int = 1) -> None:
        self.xdotool("mouseup", button)
        self._last_click = time.monotonic()

    def move_in_steps(self, x0: int, y0: int, x1: int, y1: int, steps: int = 8) -> None:
        """Move the pointer from (x0, y0) to (x1, y1) through `steps` points."""
        args: list[object] = []
        for i in range(1, steps + 1):
            args += [
                "mousemove",
                round(x0 + (x1 - x0) * i / steps),
                round(y0 + (y1 - y0) * i / steps),
                "sleep",
                "0.03",
            ]
        self.xdotool(*args)

    def click(self, x: int, y: int, button: int = 1, hold: float = 0.08) -> None:
        """Move to (x, y) and click, holding the button down for `hold`
        seconds as a hand does (0 sends press and release back to back).
        Consecutive clicks are spaced so that no two make a double click."""
        self._space_clicks()
        args: list[object] = ["mousemove", x, y, "mousedown", button]
        if hold > 0:
            args += ["sleep", f"{hold:.3f}"]
        self.xdotool(*args, "mouseup", button)
        self._last_click = time.monotonic()

    def drag(self, x0: int, y0: int, x1: int, y1: int, button: int = 1, steps: int = 8) -> None:
        """Press at (x0, y0), move in steps to (x1, y1) and release there."""
        self.mouse_down(x0, y0, button)
        try:
            self.move_in_steps(x0, y0, x1, y1, steps)
        finally:
            self.mouse_up(button)

    def window_move(self, wid: int, x: int, y: int) -> None:
        """Ask the window manager to move a window (xdotool windowmove)."""
        self.xdotool("windowmove", wid, x, y)

    def pointer(self) -> tuple[int, int]:
        out = self._run("xdotool", "getmouselocation")
        m = re.search(r"x:(-?\d+) y:(-?\d+)", out)
        if not m:
            raise ValueError(f"unexpected getmouselocation output: {out!r}")
        return int(m.group(1)), int(m.group(2))

    def park_pointer(self) -> None:
        """Move the pointer to a corner where nothing of interest lives."""
        self.mouse_move(2, self.size[1] - 2)

    def key(self, *keys: str) -> None:
        """Send key presses (keysym names) to whatever has the keyboard."""
        self.xdotool("key", "--delay", "60", *keys)

    def type_text(self, text: str) -> None:
        """Type `text` into whatever has the keyboard."""
        self.xdotool("type", "--delay", "40", text)

    def clipboard_text(self) -> str:
        """The text on the CLIPBOARD selection ("" when nothing is there)."""
        return self.session.processes.run(
            ["xclip", "-o", "-selection", "clipboard"], check=False, timeout=10
        ).stdout
