# SPDX-License-Identifier: GPL-3.0-or-later
"""System tray hosts for the test desktop, where a program's icon sits in one,
and where the icon's menu opens.

A `TrayHost` is a session part (see session.py) that also answers
`icon_pids` (whose icons it shows), `icon_position` (where one is) and
`menu_windows` (the open menus of a program's icon). Desktops show tray icons
through one of two protocols:

- XEmbed (the freedesktop.org system tray): the host owns the
  _NET_SYSTEM_TRAY_S0 selection and the program's icon is an X window of the
  program embedded in the host's panel; the program opens the icon's menu
  itself. `Trayer` is one.
- StatusNotifierItem (KDE, XFCE, LXQt, GNOME with its extension): the program
  registers an item with the org.kde.StatusNotifierWatcher on the session bus;
  the host draws the icon in its own window and, from the menu the program
  exports over com.canonical.dbusmenu, the menu too, in its own process. Qt uses
  it when a watcher with a host is on the session bus as the icon is made.
  `XfcePanel` is one (XFCE's own panel with only its status tray plugin).
  A host may also draw no menu and ask the item for it instead (its
  ContextMenu method), as swaybar does: `MenuAskingHost` stands for one.
"""

from __future__ import annotations

import glob
import os
from collections import Counter
from pathlib import Path
from typing import Optional

from .bus import SessionBus, boolean, strings
from .processes import descendants
from .screen import Screen, colour_distance
from .session import Part, Session
from .waiting import wait_until
from .windows import TreeNode, Windows

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"


class TrayHost(Part):
    protocol = ""  # "XEmbed" or "StatusNotifierItem"

    def icon_pids(self) -> list[int]:
        """The processes whose icons the tray shows now, one entry per icon."""
        raise NotImplementedError

    def icon_position(self, pid: Optional[int] = None, timeout: Optional[float] = None):
        """Centre (absolute screen point) of the one icon in the tray (of
        process `pid`, if given), waiting for it."""
        raise NotImplementedError

    def menu_windows(self, pid: int) -> set[int]:
        """The open menus (and submenus) of the icon of process `pid`."""
        raise NotImplementedError


class Trayer(TrayHost):
    """trayer as a dock at the top right."""

    protocol = "XEmbed"

    def __init__(self) -> None:
        self.windows: Optional[Windows] = None

    def start(self, session: Session) -> None:
        self.windows = Windows(session)
        session.processes.start(
            "trayer",
            ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request"]
            + ["--height", "24", "--SetDockType", "true"],
        )
        wait_until(self._panel, what="trayer's panel to be mapped")

    def _panel(self) -> Optional[TreeNode]:
        assert self.windows is not None
        for top in self.windows.tree():
            for node in top.walk():
                if '("panel" "trayer")' in node.label:
                    if self.windows.info(node.wid).viewable:
                        return node
        return None

    def icons(self, pid: Optional[int] = None) -> list[TreeNode]:
        """The icon windows embedded in trayer (optionally only `pid`'s)."""
        assert self.windows is not None
        panel = self._panel()
        if panel is None:
            return []
        icons = []
        for node in panel.walk():
            # trayer wraps each icon in a socket window of its own; the icon
            # is the innermost window, and it is not one of trayer's.
            if node is panel or node.children or node.width < 4 or node.height < 4:
                continue
            if '"trayer"' in node.label:
                continue
            if not self.windows.info(node.wid).viewable:
                continue
            if pid is not None and self.windows.pid(node.wid) != pid:
                continue
            icons.append(node)
        return icons

    def icon_pids(self) -> list[int]:
        assert self.windows is not None
        return [self.windows.pid(icon.wid) or 0 for icon in self.icons()]

    def icon_position(
        self, pid: Optional[int] = None, timeout: Optional[float] = None
    ) -> tuple[int, int]:
        def look() -> Optional[tuple[int, int]]:
            icons = self.icons(pid)
            if len(icons) != 1:
                return None
            icon = icons[0]
            return icon.abs_x + icon.width // 2, icon.abs_y + icon.height // 2

        return wait_until(look, timeout, "exactly one icon embedded in trayer")

    def menu_windows(self, pid: int) -> set[int]:
        # The program opens its icon's menu itself.
        assert self.windows is not None
        return self.windows.popup_menus([pid])


class StatusNotifierHost(TrayHost):
    """A watcher and host of StatusNotifierItems on the session's bus (started
    first if the session has none), showing the icons in a panel of its own."""

    protocol = "StatusNotifierItem"

    def __init__(self) -> None:
        self.session: Optional[Session] = None
        self.bus: Optional[SessionBus] = None
        self.windows: Optional[Windows] = None
        self.screen: Optional[Screen] = None
        self.pid = 0  # the host's main process

    def _start_host(self, session: Session) -> int:
        """Start the host's processes; the PID of the one whose descendants
        draw the panel and the menus."""
        raise NotImplementedError

    def start(self, session: Session) -> None:
        self.session = session
        self.bus = SessionBus.of(session)
        self.windows = Windows(session)
        self.screen = Screen(session)
        self.pid = self._start_host(session)
        wait_until(self.host_registered, what=f"{type(self).__name__} on the bus as the tray")
        wait_until(self.panel, what=f"{type(self).__name__}'s panel to be mapped")

    # -- the bus ---------------------------------------------------------

    def _watcher(self, name: str) -> str:
        assert self.bus is not None
        return self.bus.get_property(WATCHER, WATCHER_PATH, WATCHER, name)

    def host_registered(self) -> bool:
        assert self.bus is not None
        return WATCHER in self.bus.names() and bool(
            boolean(self._watcher("IsStatusNotifierHostRegistered"))
        )

    def items(self) -> list[str]:
        """The items registered with the watcher: a bus name, or a bus name
        and an object path ("NAME/PATH"), as the registering program gave it."""
        return strings(self._watcher("RegisteredStatusNotifierItems"))

    def icon_pids(self) -> list[int]:
        assert self.bus is not None
        # Qt registers its connection's unique name; others a name and a path.
        return [self.bus.connection_pid(item.split("/", 1)[0]) or 0 for item in self.items()]

    # -- the screen --------------------------------------------------------

    def host_pids(self) -> set[int]:
        return descendants(self.pid)

    def panel(self) -> Optional[tuple[int, int, int, int]]:
        """Where the host's panel (a dock window) is: (x, y, width, height)."""
        assert self.windows is not None
        for pid in self.host_pids():
            for wid in self.windows.of(pid):
                if "_NET_WM_WINDOW_TYPE_DOCK" in self.windows.window_types(wid):
                    return self.windows.geometry(wid)
        return None

    def drawn_icons(self) -> Optional[tuple[int, int, int, int]]:
        """The box (x0, y0, x1, y1) holding everything drawn on the panel
        besides its background (its most common colour), or None."""
        assert self.screen is not None
        bar = self.panel()
        if bar is None:
            return None
        x, y, w, h = bar
        shot = self.screen.shot().crop(x, y, w, h)
        pixels = [shot.pixel(i, j) for j in range(shot.height) for i in range(shot.width)]
        background = Counter(pixels).most_common(1)[0][0]
        drawn = [
            (i, j)
            for j in range(shot.height)
            for i in range(shot.width)
            if colour_distance(pixels[j * shot.width + i], background) > 40
        ]
        if not drawn:
            return None
        xs = [i for i, _ in drawn]
        ys = [j for _, j in drawn]
        return x + min(xs), y + min(ys), x + max(xs), y + max(ys)

    def icon_position(
        self, pid: Optional[int] = None, timeout: Optional[float] = None
    ) -> tuple[int, int]:
        # The host draws the icons without a window for each; with one item
        # registered, what it draws on its panel is that item's icon.
        def look() -> Optional[tuple[int, int]]:
            pids = self.icon_pids()
            if len(pids) != 1 or (pid is not None and pids != [pid]):
                return None
            box = self.drawn_icons()
            if box is None:
                return None
            x0, y0, x1, y1 = box
            if not (8 <= x1 - x0 + 1 <= 40 and 8 <= y1 - y0 + 1 <= 40):
                return None  # not an icon alone
            return (x0 + x1) // 2, (y0 + y1) // 2

        return wait_until(look, timeout, f"exactly one item in {type(self).__name__}, drawn")

    def menu_windows(self, pid: int) -> set[int]:
        # The host draws the program's menu itself, from what the program exports.
        assert self.windows is not None
        return self.windows.popup_menus(self.host_pids())


# xfce4-panel's settings, as xfconfd keeps them: one panel along the top of the
# screen holding only the status tray plugin, black, so the icon stands out.
_XFCE_PANEL_CHANNEL = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="size" type="uint" value="26"/>
      <property name="background-style" type="uint" value="1"/>
      <property name="background-rgba" type="array">
        <value type="double" value="0"/><value type="double" value="0"/>
        <value type="double" value="0"/><value type="double" value="1"/>
      </property>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
"""


def _xfconfd() -> str:
    found = sorted(glob.glob("/usr/lib/*/xfce4/xfconf/xfconfd"))
    if not found:
        raise AssertionError("xfconfd not found (Debian package xfconf)")
    return found[0]


class XfcePanel(StatusNotifierHost):
    """xfce4-panel 4.18 with one panel holding only its status tray plugin
    (SNI host and watcher, and an XEmbed tray as well), its settings written
    beforehand and its settings daemon started here, by PID (the bus starts
    nothing on demand). The plugin runs in a helper process of the panel's."""

    def _start_host(self, session: Session) -> int:
        home = session.fresh_home()
        channel = home / ".config" / "xfce4" / "xfconf" / "xfce-perchannel-xml"
        channel.mkdir(parents=True)
        (channel / "xfce4-panel.xml").write_text(_XFCE_PANEL_CHANNEL, encoding="utf-8")
        env = {**session.env, **session.home_env(home)}
        session.processes.start("xfconfd", [_xfconfd()], env=env)
        assert self.bus is not None
        wait_until(lambda: "org.xfce.Xfconf" in self.bus.names(), what="xfconfd on the bus")
        panel = session.processes.start(
            "xfce4-panel", ["xfce4-panel", "--disable-wm-check"], env=env
        )
        return panel.pid


def sni_watcher() -> str:
    """The tests' StatusNotifierItem watcher (tests/harness/sni_watcher.cpp)."""
    named = os.environ.get("LUMORA_SNI_WATCHER")
    if named:
        return named
    build = Path(
        os.environ.get("LUMORA_BUILD_DIR") or Path(__file__).resolve().parents[2] / "build"
    )
    return str(build / "tests" / "e2e" / "lumora_sni_watcher")


ITEM_PATH = "/StatusNotifierItem"
ITEM = "org.kde.StatusNotifierItem"


class MenuAskingHost(StatusNotifierHost):
    """A StatusNotifierItem host that draws no menu and has no panel of its own
    (the tests' watcher, lumora_sni_watcher): as swaybar, it asks an item for
    its menu with the item's ContextMenu method, and passes a left click on
    with Activate. The tests call those methods themselves, with the pointer
    where a click on an icon would have left it."""

    def _start_host(self, session: Session) -> int:
        return session.processes.start("sni-watcher", [sni_watcher()]).pid

    def start(self, session: Session) -> None:
        self.session = session
        self.bus = SessionBus.of(session)
        self.windows = Windows(session)
        self.screen = Screen(session)
        self.pid = self._start_host(session)
        wait_until(self.host_registered, what="the tests' watcher on the bus as the tray")

    def item(self, pid: int) -> str:
        """The bus name of the item process `pid` registered, waiting for it."""
        assert self.bus is not None
        bus = self.bus

        def look() -> Optional[str]:
            for item in self.items():
                name = item.split("/", 1)[0]
                if bus.connection_pid(name) == pid:
                    return name
            return None

        return wait_until(look, what=f"an item of process {pid} registered with the watcher")

    def _call(self, pid: int, method: str, at: tuple[int, int]) -> None:
        assert self.bus is not None
        x, y = at
        self.bus.call(self.item(pid), ITEM_PATH, f"{ITEM}.{method}", f"int32:{x}", f"int32:{y}")

    def context_menu(self, pid: int, at: tuple[int, int]) -> None:
        """What a right click on the icon at screen point `at` makes such a host do."""
        self._call(pid, "ContextMenu", at)

    def activate(self, pid: int, at: tuple[int, int]) -> None:
        """What a left click on the icon makes it do."""
        self._call(pid, "Activate", at)

    def icon_position(self, pid: Optional[int] = None, timeout: Optional[float] = None):
        raise NotImplementedError("the tests' watcher draws no icon")

    def menu_windows(self, pid: int) -> set[int]:
        # Asked for its menu, the program opens it itself.
        assert self.windows is not None
        return self.windows.popup_menus([pid])
