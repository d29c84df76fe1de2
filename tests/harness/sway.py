# SPDX-License-Identifier: GPL-3.0-or-later
"""sway, the tiling Wayland compositor, as a session part: headless (no screen,
no input devices: what it does with a window is read from its layout tree),
with Xwayland for X11 programs.

sway refuses to run as root, so it runs as an unprivileged user (nobody, by
setpriv) with a runtime dir of that user's own inside the session's work dir.
The programs under test stay the session's: root reaches sway's Wayland and
IPC sockets there, and sway lets root on its Xwayland server (xhost).
"""

from __future__ import annotations

import json
import os
import pwd
import shutil
from pathlib import Path
from typing import Optional

from .session import Part, Session
from .waiting import wait_until
from .wayland import native_wayland_env

USER = "nobody"

# Headless, one output of the tests' screen size, Xwayland started at once; it says
# where Xwayland is in a file of the runtime dir.
_CONFIG = """xwayland enable
output * resolution 1280x800
exec sh -c 'xhost +si:localuser:root && echo "$DISPLAY" > "$XDG_RUNTIME_DIR/display"'
"""


def why_sway_cannot_run() -> Optional[str]:
    """Why sway cannot be started here, or None."""
    if not shutil.which("sway"):
        return "sway is not installed (Debian package sway)"
    if not shutil.which("setpriv"):
        return "setpriv is not installed (util-linux)"
    if os.geteuid() != 0:
        return "sway is started as another user, which only root can do"
    try:
        pwd.getpwnam(USER)
    except KeyError:
        return f"no user {USER!r} to run sway as"
    return None


class Sway(Part):
    def __init__(self) -> None:
        self.session: Optional[Session] = None
        self.runtime = Path()
        self.wayland_display = ""  # the Wayland socket's full path
        self.display = ""  # Xwayland's
        self.ipc = Path()

    def start(self, session: Session) -> None:
        self.session = session
        user = pwd.getpwnam(USER)
        # The user gets through the session's work dir to its own runtime dir, nothing more.
        os.chmod(session.workdir, 0o711)
        self.runtime = session.workdir / "sway-runtime"
        self.runtime.mkdir(mode=0o700)
        os.chown(self.runtime, user.pw_uid, user.pw_gid)
        config = session.workdir / "sway-config"
        config.write_text(_CONFIG, encoding="utf-8")
        config.chmod(0o644)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(self.runtime),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "WLR_BACKENDS": "headless",
            "WLR_LIBINPUT_NO_DEVICES": "1",
            "WLR_RENDERER": "pixman",
        }
        proc = session.processes.start(
            "sway",
            ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups"]
            + ["sway", "-c", str(config)],
            env=env,
        )

        def ready() -> bool:
            if proc.poll() is not None:
                raise AssertionError(
                    f"sway ended with {proc.returncode}:\n" + session.processes.log_tail("sway")
                )
            display = self.runtime / "display"
            return display.exists() and display.read_text().strip().startswith(":")

        wait_until(ready, what="sway and its Xwayland to answer")
        self.wayland_display = str(next(self.runtime.glob("wayland-[0-9]")))
        self.ipc = next(self.runtime.glob("sway-ipc.*.sock"))
        self.display = (self.runtime / "display").read_text().strip()

    def client_env(self, native: bool) -> dict[str, str]:
        """A program's environment on sway: natively, or through Xwayland."""
        if native:
            return {"WAYLAND_DISPLAY": self.wayland_display, **native_wayland_env()}
        return {"DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb"}

    def tree(self) -> dict:
        assert self.session is not None
        out = self.session.processes.run(["swaymsg", "-s", str(self.ipc), "-t", "get_tree"])
        return json.loads(out.stdout)

    def windows(self) -> list[dict]:
        """Every window in sway's tree, with "floating" set to whether it is
        among a workspace's floating windows."""
        found: list[dict] = []

        def walk(node: dict, floating: bool) -> None:
            if node.get("type") in ("con", "floating_con") and (
                node.get("pid") or node.get("window")
            ):
                found.append({**node, "floating": floating})
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)

        walk(self.tree(), False)
        return found
