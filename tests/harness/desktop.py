# SPDX-License-Identifier: GPL-3.0-or-later
"""A throw-away X desktop for end-to-end tests and the benchmark: one entry point
made of parts, one for each job.

- `session`: the life of the desktop (session.py): its work dir, environment and
  processes, started in order (Xvfb, openbox, a compositing manager when asked
  for, a tray host when asked for) and stopped by their PIDs at the end, also
  when a test failed or the start-up itself went wrong; also starts the
  programs under test;
- `screen`: screenshots and the root window's colour (screen.py);
- `windows`: window queries through xdotool, xprop and xwininfo (windows.py);
- `tray`: the system tray host, or None (tray.py);
- `input`: mouse, keyboard and clipboard through xdotool and xclip (input.py).

Only the Python standard library and the X command-line tools are used.
"""

from __future__ import annotations

import os
from typing import Optional, Union

from .input import Input
from .screen import DEFAULT_ROOT_RGB, SCREEN_SIZE, Screen
from .session import Compositor, Openbox, Part, Session, Xvfb
from .tray import Trayer, TrayHost
from .windows import Windows


class Desktop:
    """Xvfb + openbox or another window manager (+ compositing manager) (+ tray
    host); a context manager."""

    def __init__(
        self,
        tray: Union[bool, TrayHost] = True,
        root_rgb: tuple[int, int, int] = DEFAULT_ROOT_RGB,
        size: tuple[int, int] = SCREEN_SIZE,
        compositor: Optional[str] = None,
        window_manager: Optional[Part] = None,
        display_server: Optional[Part] = None,
    ) -> None:
        """`tray`: a tray host to run, True for trayer. `compositor`: the command
        of a compositing manager to run (picom ...), by default the one
        $LUMORA_E2E_COMPOSITOR holds; none when that is unset or empty.
        `window_manager`: openbox unless another is given (I3).
        `display_server`: the X server, by default an Xvfb of `size` (which is
        the screen's size with any other)."""
        if compositor is None:
            compositor = os.environ.get("LUMORA_E2E_COMPOSITOR", "")
        self.compositor = compositor
        self.display_server = display_server or Xvfb(size)
        self.window_manager = window_manager or Openbox()
        self.tray: Optional[TrayHost] = Trayer() if tray is True else (tray or None)
        self.session = Session()
        self.screen = Screen(self.session, size, root_rgb, composited=bool(compositor))
        self.windows = Windows(self.session)
        self.input = Input(self.session, size)

    def __enter__(self) -> Desktop:
        self.session.__enter__()
        try:
            self.session.start(self.display_server)
            self.session.start(self.window_manager)
            if self.compositor:
                self.session.start(Compositor(self.compositor))
            # Openbox repaints the root window when it starts, so the colour is set
            # afterwards.
            self.screen.set_root_rgb(self.screen.root_rgb)
            if self.tray:
                self.session.start(self.tray)
        except BaseException:
            self.session.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.session.__exit__(*exc_info)
