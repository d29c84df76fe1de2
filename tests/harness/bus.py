# SPDX-License-Identifier: GPL-3.0-or-later
"""A private D-Bus session bus for a test session, and what the tests ask of it.

`SessionBus` is a session part (see session.py): a dbus-daemon of its own on a
socket in the session's runtime dir, its address in the session's environment
(DBUS_SESSION_BUS_ADDRESS), so every program started after it finds it as it
would a desktop's session bus. The bus has no service directories: nothing is
started on demand behind the test's back (no xfconfd, accessibility bus or
portal), so every process on it is one the session started and stops by PID.

Questions go through dbus-send (dbus-bin, which dbus-daemon depends on) and
its printed reply.
"""

from __future__ import annotations

import re
from pathlib import Path
from typing import Optional

from .session import Part, Session
from .waiting import wait_until

_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

DBUS = "org.freedesktop.DBus"
_STRING = re.compile(r'^\s*(?:variant\s+)?string "(.*)"$', re.M)
_NUMBER = re.compile(r"^\s*(?:variant\s+)?u?int(?:16|32|64)\s+(\d+)$", re.M)
_BOOLEAN = re.compile(r"^\s*(?:variant\s+)?boolean\s+(true|false)$", re.M)


class BusError(Exception):
    """A call the bus or its peer refused (dbus-send's error line)."""


class SessionBus(Part):
    """dbus-daemon --session on a socket of its own. `SessionBus.of(session)`
    is the session's bus, started on the first call."""

    def __init__(self) -> None:
        self.session: Optional[Session] = None
        self.address = ""

    @classmethod
    def of(cls, session: Session) -> "SessionBus":
        return session.part(cls) or session.start(cls())

    def start(self, session: Session) -> None:
        self.session = session
        socket = Path(session.env["XDG_RUNTIME_DIR"]) / "bus"
        config = session.workdir / "dbus-session.conf"
        config.write_text(_CONFIG.format(socket=socket), encoding="utf-8")
        daemon = session.processes.start(
            "dbus-daemon", ["dbus-daemon", "--nofork", "--nopidfile", f"--config-file={config}"]
        )
        self.address = f"unix:path={socket}"
        session.env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        # GTK programs on the bus (tray hosts) look for no accessibility bus.
        session.env["NO_AT_BRIDGE"] = "1"

        def answers() -> bool:
            if daemon.poll() is not None:
                raise AssertionError(
                    f"dbus-daemon ended with {daemon.returncode}:\n"
                    + session.processes.log_tail("dbus-daemon")
                )
            return DBUS in self.names()

        wait_until(answers, what="the private session bus to answer")

    # -- asking ----------------------------------------------------------

    def call(self, dest: str, path: str, method: str, *args: str) -> str:
        """dbus-send's printed reply to `dest`'s `method` (interface.member) on
        `path`, with `args` as dbus-send takes them (string:..., int32:...)."""
        assert self.session is not None
        done = self.session.processes.run(
            ["dbus-send", "--session", "--print-reply", f"--dest={dest}", path, method, *args],
            check=False,
            timeout=10,
            env_extra={"DBUS_SESSION_BUS_ADDRESS": self.address},
        )
        if done.returncode != 0:
            raise BusError(done.stderr.strip() or f"dbus-send exited with {done.returncode}")
        return done.stdout

    def names(self) -> list[str]:
        """Every name on the bus, unique (":1.N") and well-known."""
        try:
            reply = self.call(DBUS, "/org/freedesktop/DBus", f"{DBUS}.ListNames")
        except BusError:
            return []
        return _STRING.findall(reply)

    def get_property(self, dest: str, path: str, interface: str, name: str) -> str:
        """The printed reply of Properties.Get: read it with strings(),
        number() or boolean()."""
        return self.call(
            dest,
            path,
            "org.freedesktop.DBus.Properties.Get",
            f"string:{interface}",
            f"string:{name}",
        )

    def connection_pid(self, name: str) -> Optional[int]:
        """The process behind a bus name (GetConnectionUnixProcessID); None
        when the name has no owner."""
        try:
            reply = self.call(
                DBUS,
                "/org/freedesktop/DBus",
                f"{DBUS}.GetConnectionUnixProcessID",
                f"string:{name}",
            )
        except BusError:
            return None
        return number(reply)


def strings(reply: str) -> list[str]:
    return _STRING.findall(reply)


def number(reply: str) -> Optional[int]:
    m = _NUMBER.search(reply)
    return int(m.group(1)) if m else None


def boolean(reply: str) -> Optional[bool]:
    m = _BOOLEAN.search(reply)
    return m.group(1) == "true" if m else None
