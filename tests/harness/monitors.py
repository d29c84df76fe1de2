# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop of two monitors side by side, as a laptop on its desk has: Xorg with its
dummy video driver (no display hardware; as root) gives one 2560 x 800 screen, which
RandR splits into two monitors of 1280 x 800, L and R, that Qt sees as two screens. The
right one can be unplugged and plugged in again (RandR's monitors, as a docking station
changes them). Xvfb cannot do this: its Xinerama puts both heads at 0,0 and its RandR
takes no monitors."""

from __future__ import annotations

import os
import shutil
from pathlib import Path

from .session import Part, Session, start_display_server
from .waiting import wait_until

SIZE = (2560, 800)
MONITOR = (1280, 800)

_CONFIG = """\
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 32768
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "2560x800" 171.00 2560 2712 2976 3392 800 803 809 841 -hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "2560x800"
    Virtual 2560 800
  EndSubSection
EndSection
"""

_DUMMY_DRIVER = Path("/usr/lib/xorg/modules/drivers/dummy_drv.so")


class Unavailable(Exception):
    """Xorg with the dummy driver cannot run here; the text says why."""


class TwoMonitorXorg(Part):
    """The display server of a two-monitor desktop (see the module's text)."""

    def __init__(self) -> None:
        self.display = ""
        self.session: Session | None = None

    @staticmethod
    def why_not() -> str:
        """Why this machine cannot run it, or an empty text."""
        if not shutil.which("Xorg"):
            return "Xorg is not installed (xserver-xorg-core)"
        if not _DUMMY_DRIVER.is_file():
            return "Xorg's dummy video driver is not installed (xserver-xorg-video-dummy)"
        if os.geteuid() != 0:
            return "Xorg runs without display hardware only as root"
        return ""

    def start(self, session: Session) -> None:
        why = self.why_not()
        if why:
            raise Unavailable(why)
        self.session = session
        config = session.workdir / "xorg-dummy.conf"
        config.write_text(_CONFIG, encoding="ascii")
        try:
            self.display = start_display_server(
                session,
                "Xorg",
                ["Xorg", "-displayfd", "{fd}", "-config", str(config)]
                + ["-logfile", str(session.workdir / "Xorg.log"), "-noreset", "-nolisten", "tcp"]
                + ["-sharevts", "-novtswitch"],
            )
        except AssertionError as exc:
            raise Unavailable(str(exc)) from None
        # The output's own monitor makes way for two of half its width each.
        self._xrandr("--delmonitor", "DUMMY0", check=False)
        self._xrandr("--setmonitor", "L", "1280/338x800/211+0+0", "DUMMY0")
        self.plug_right()

    def _xrandr(self, *args: str, check: bool = True) -> str:
        assert self.session is not None
        return self.session.run("xrandr", *args, check=check)

    def monitors(self) -> list[str]:
        """The monitors' names, as RandR lists them."""
        lines = self._xrandr("--listmonitors").splitlines()[1:]
        return [line.split()[1].lstrip("+*") for line in lines if line.strip()]

    def plug_right(self) -> None:
        if "R" in self.monitors():
            return
        self._xrandr("--setmonitor", "R", "1280/338x800/211+1280+0", "none")
        wait_until(lambda: self.monitors() == ["L", "R"], what="monitors L and R")

    def unplug_right(self) -> None:
        if "R" not in self.monitors():
            return
        self._xrandr("--delmonitor", "R")
        wait_until(lambda: self.monitors() == ["L"], what="monitor R to go")
