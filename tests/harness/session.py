# SPDX-License-Identifier: GPL-3.0-or-later
"""The life of a test desktop: a private work dir and environment, and the parts
started in it in order (display server, window manager, compositing manager,
tray host, sound server), every process of theirs stopped by its PID at the end.

A part is anything with `start(session)`: it starts its processes through
`session.processes`, waits until it answers and adds what programs need to find
it to `session.env` (DISPLAY, PULSE_SERVER, ...). Another display server, tray
host or sound server is one more `Part`; `Desktop` (desktop.py) puts the usual
ones together, and a `Session` alone serves tests that need no X (the player's).

Each session works in a fresh temporary directory (logs of every process it
started, the programs' home directories); set LUMORA_E2E_KEEP_TMP=1 to keep it
after the run for a look at the logs.
"""

from __future__ import annotations

import json
import os
import select
import shutil
import subprocess
import tempfile
import time
from pathlib import Path
from typing import Mapping, Optional, Sequence, TypeVar

from .processes import ProcessGroup, output_of
from .waiting import DEFAULT_TIMEOUT, wait_until

# What of the caller's environment no program on a private desktop may see: the
# caller's own display, session bus, sound server, home and toolkit settings.
_PRIVATE_PREFIXES = ("WAYLAND_", "DBUS_", "XDG_", "QT_", "PULSE_", "PIPEWIRE_", "SESSION_MANAGER")
_PRIVATE_NAMES = ("DISPLAY", "XAUTHORITY", "HOME", "DESKTOP_SESSION")


class Part:
    """One piece of a session, started by `Session.start`."""

    def start(self, session: Session) -> None:
        raise NotImplementedError


P = TypeVar("P", bound=Part)


class Session:
    """A work dir, an environment and the processes started in them; a context
    manager that stops every process and removes the work dir."""

    def __init__(self, prefix: str = "lumora-e2e-") -> None:
        self.prefix = prefix
        self.keep = bool(os.environ.get("LUMORA_E2E_KEEP_TMP"))  # keep the work dir
        self.workdir = Path()
        self.home = Path()
        self.processes = ProcessGroup(Path(), {})
        self.parts: list[Part] = []  # those started, in order
        self._homes = 0

    @property
    def env(self) -> dict[str, str]:
        """The environment every process gets unless told otherwise; parts add to it."""
        return self.processes.env

    def __enter__(self) -> Session:
        self.workdir = Path(tempfile.mkdtemp(prefix=self.prefix))
        runtime = self.workdir / "runtime"
        runtime.mkdir(mode=0o700)
        self.home = self.fresh_home()
        env = {
            k: v
            for k, v in os.environ.items()
            if not k.startswith(_PRIVATE_PREFIXES) and k not in _PRIVATE_NAMES
        }
        env.update(
            self.home_env(self.home),
            XDG_RUNTIME_DIR=str(runtime),
            LANG=os.environ.get("LANG") or "C.UTF-8",
        )
        self.processes = ProcessGroup(self.workdir, env)
        return self

    def __exit__(self, *exc_info: object) -> None:
        try:
            self.processes.stop_all()
            self.parts.clear()
        finally:
            if self.keep:
                print(f"kept {self.workdir}")
            else:
                shutil.rmtree(self.workdir, ignore_errors=True)

    def start(self, part: P) -> P:
        """Start a part (see Part) and return it; should it fail, everything
        started so far is stopped."""
        try:
            part.start(self)
        except BaseException:
            self.processes.stop_all()
            raise
        self.parts.append(part)
        return part

    def part(self, kind: type[P]) -> Optional[P]:
        """The first part of kind `kind` started in this session, if any."""
        return next((p for p in self.parts if isinstance(p, kind)), None)

    # -- programs ------------------------------------------------------------

    def fresh_home(self) -> Path:
        """A new empty home directory (with .config) inside the work dir."""
        self._homes += 1
        home = self.workdir / f"home{self._homes}"
        (home / ".config").mkdir(parents=True)
        return home

    @staticmethod
    def home_env(home: Path) -> dict[str, str]:
        return {
            "HOME": str(home),
            "XDG_CONFIG_HOME": str(home / ".config"),
            "XDG_DATA_HOME": str(home / ".local" / "share"),
            "XDG_CACHE_HOME": str(home / ".cache"),
        }

    def start_program(
        self,
        path: os.PathLike | str,
        args: Sequence[str] = (),
        env_extra: Optional[Mapping[str, Optional[str]]] = None,
        name: Optional[str] = None,
    ) -> subprocess.Popen:
        """Start a program in this session.

        Its stdout and stderr go to files in the work dir (see `output_of`); it
        is stopped by PID when the session closes unless it ended before (or,
        should this process be killed, it ends with the X server). HOME and
        XDG_CONFIG_HOME point at the session's home unless `env_extra` says
        otherwise; a None in `env_extra` leaves that variable out.
        """
        env = dict(self.env)
        for key, value in (env_extra or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        label = name or Path(path).name
        return self.processes.start(label, [str(path), *args], env=env, dies_with_parent=False)

    output_of = staticmethod(output_of)

    def run(self, *argv: str, check: bool = True) -> str:
        """Run a command (an X client, say) to completion; return its stdout."""
        return self.processes.run(argv, check=check).stdout


# --------------------------------------------------------------------------
# X11 parts


def desktop_tool() -> Optional[Path]:
    """The test build's lumora_desktop_tool (tests/harness/desktop_tool.cpp), if any."""
    named = os.environ.get("LUMORA_DESKTOP_TOOL")
    if named:
        return Path(named)
    build = Path(
        os.environ.get("LUMORA_BUILD_DIR") or Path(__file__).resolve().parents[2] / "build"
    )
    built = build / "tests" / "e2e" / "lumora_desktop_tool"
    return built if built.is_file() else None


def needed_desktop_tool() -> Path:
    tool = desktop_tool()
    if not tool:
        raise AssertionError(
            "a composited desktop needs the lumora_desktop_tool (set LUMORA_DESKTOP_TOOL)"
        )
    return tool


def start_display_server(session: Session, name: str, argv: Sequence[str]) -> str:
    """Start an X server that takes "-displayfd FD" (put where `argv` has "{fd}") and
    chooses its display itself; wait until it answers, and give programs its DISPLAY and
    Qt's X11 platform. Returns the display (":N")."""
    read_fd, write_fd = os.pipe()
    try:
        session.processes.start(
            name,
            [a.replace("{fd}", str(write_fd)) for a in argv],
            pass_fds=(write_fd,),
        )
        os.close(write_fd)
        write_fd = -1
        got = b""
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        while not got.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"timed out waiting for {name} to choose a display")
            ready, _, _ = select.select([read_fd], [], [], left)
            if ready:
                chunk = os.read(read_fd, 64)
                if not chunk:
                    raise AssertionError(
                        f"{name} exited before choosing a display:\n"
                        + session.processes.log_tail(name)
                    )
                got += chunk
        display = ":" + got.decode().strip()
    finally:
        os.close(read_fd)
        if write_fd >= 0:
            os.close(write_fd)
    session.env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
    wait_until(
        lambda: session.processes.run(["xdpyinfo"], check=False).returncode == 0,
        what=f"X server {display} to answer xdpyinfo",
    )
    return display


class Xvfb(Part):
    """A virtual X server on a display it chooses itself; programs get DISPLAY
    and Qt's X11 platform."""

    def __init__(self, size: tuple[int, int]) -> None:
        self.size = size
        self.display = ""

    def start(self, session: Session) -> None:
        w, h = self.size
        self.display = start_display_server(
            session,
            "Xvfb",
            ["Xvfb", "-displayfd", "{fd}", "-screen", "0", f"{w}x{h}x24"]
            + ["-nolisten", "tcp", "-noreset"],
        )


# A minimal openbox configuration: click-to-focus-and-raise on windows, moving
# by the title bar, and nothing bound to the root window or to the keyboard, so
# a stray click on the desktop can never open openbox's own menu and a key a
# test sends can never reach an openbox action.
_FOCUS_RAISE = '<action name="Focus"/><action name="Raise"/>'
_OPENBOX_RC = f"""<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard></keyboard>
  <mouse>
    <dragThreshold>1</dragThreshold>
    <doubleClickTime>500</doubleClickTime>
    <context name="Client">
      <mousebind button="Left" action="Press">{_FOCUS_RAISE}</mousebind>
      <mousebind button="Middle" action="Press">{_FOCUS_RAISE}</mousebind>
      <mousebind button="Right" action="Press">{_FOCUS_RAISE}</mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press">{_FOCUS_RAISE}</mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
  </mouse>
</openbox_config>
"""


class Openbox(Part):
    """The window manager."""

    def start(self, session: Session) -> None:
        rc = session.workdir / "openbox-rc.xml"
        rc.write_text(_OPENBOX_RC, encoding="utf-8")
        session.processes.start("openbox", ["openbox", "--sm-disable", "--config-file", str(rc)])
        wait_until(
            lambda: "window id"
            in session.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False),
            what="openbox to manage the screen (_NET_SUPPORTING_WM_CHECK)",
        )


class Compositor(Part):
    """A compositing manager, from its command line (picom ...)."""

    def __init__(self, command: str) -> None:
        self.command = command

    def start(self, session: Session) -> None:
        tool = needed_desktop_tool()
        session.processes.start("compositor", self.command.split())
        # It has taken the screen once it owns the _NET_WM_CM_S0 selection.
        wait_until(
            lambda: session.processes.run([str(tool), "compositing"], check=False).returncode == 0,
            what=f"{self.command!r} to own the _NET_WM_CM_S0 selection",
        )


# i3's configuration for the tests: its defaults (windows tiled, floating windows with a
# title bar and a border, new windows focused), no bar, no key bindings, and a font the
# tests' machine has.
_I3_CONFIG = """# i3 config file (v4)
font pango:DejaVu Sans 8
focus_follows_mouse no
"""


class I3(Part):
    """i3, the tiling window manager, in place of openbox. It is asked about
    its windows through its IPC socket (`tree`)."""

    def __init__(self) -> None:
        self.session: Optional[Session] = None
        self.socket = Path()

    def start(self, session: Session) -> None:
        self.session = session
        self.socket = session.workdir / "i3-ipc.sock"
        config = session.workdir / "i3-config"
        config.write_text(_I3_CONFIG + f"ipc-socket {self.socket}\n", encoding="utf-8")
        session.processes.start("i3", ["i3", "-c", str(config)])
        wait_until(
            lambda: "window id"
            in session.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
            and self.socket.exists(),
            what="i3 to manage the screen (_NET_SUPPORTING_WM_CHECK) and answer on its socket",
        )

    def tree(self) -> dict:
        """i3's layout tree (i3-msg -t get_tree), as JSON."""
        assert self.session is not None
        out = self.session.processes.run(["i3-msg", "-s", str(self.socket), "-t", "get_tree"])
        return json.loads(out.stdout)

    def node_of(self, wid: int) -> Optional[dict]:
        """The tree's node holding X window `wid`, with "floating" set to
        whether it is among a workspace's floating windows."""

        def walk(node: dict, floating: bool) -> Optional[dict]:
            if node.get("window") == wid:
                return {**node, "floating": floating}
            for child in node.get("nodes", []):
                found = walk(child, floating)
                if found:
                    return found
            for child in node.get("floating_nodes", []):
                found = walk(child, True)
                if found:
                    return found
            return None

        return walk(self.tree(), False)
