# SPDX-License-Identifier: GPL-3.0-or-later
"""The test desktop's windows as the X tools see them (xdotool, xprop, xwininfo):
finding windows by name or process, their geometry, map state, names and
window-manager state, the window tree, and who has the keyboard focus."""

from __future__ import annotations

import re
from dataclasses import dataclass
from typing import Iterable, Optional

from .session import Session, needed_desktop_tool
from .waiting import wait_until


@dataclass(frozen=True)
class WindowInfo:
    x: int  # absolute upper-left of the client area
    y: int
    width: int
    height: int
    map_state: str  # IsViewable, IsUnMapped or IsUnviewable
    override_redirect: bool

    @property
    def geometry(self) -> tuple[int, int, int, int]:
        return self.x, self.y, self.width, self.height

    @property
    def viewable(self) -> bool:
        return self.map_state == "IsViewable"


_TREE_LINE = re.compile(
    r"^(?P<indent>\s*)(?P<id>0x[0-9a-fA-F]+) (?P<rest>.*?)\s+"
    r"(?P<w>\d+)x(?P<h>\d+)\+(?P<rx>-?\d+)\+(?P<ry>-?\d+)\s+\+(?P<ax>-?\d+)\+(?P<ay>-?\d+)\s*$"
)


@dataclass
class TreeNode:
    wid: int
    label: str  # name and class as xwininfo prints them
    width: int
    height: int
    abs_x: int
    abs_y: int
    depth: int
    children: list["TreeNode"]

    def walk(self) -> Iterable["TreeNode"]:
        yield self
        for child in self.children:
            yield from child.walk()


def parse_window_tree(text: str) -> list[TreeNode]:
    """Turn `xwininfo -root -tree` output into a forest of the root's children."""
    roots: list[TreeNode] = []
    stack: list[tuple[int, TreeNode]] = []
    for line in text.splitlines():
        m = _TREE_LINE.match(line)
        if not m:
            continue
        indent = len(m["indent"])
        node = TreeNode(
            wid=int(m["id"], 16),
            label=m["rest"],
            width=int(m["w"]),
            height=int(m["h"]),
            abs_x=int(m["ax"]),
            abs_y=int(m["ay"]),
            depth=0,
            children=[],
        )
        while stack and stack[-1][0] >= indent:
            stack.pop()
        if stack:
            node.depth = stack[-1][1].depth + 1
            stack[-1][1].children.append(node)
        else:
            roots.append(node)
        stack.append((indent, node))
    return roots


class Windows:
    """Window queries on a session's X display; nothing here waits but `find_one`."""

    def __init__(self, session: Session) -> None:
        self.session = session

    def _out(self, *argv: str, check: bool = True) -> str:
        return self.session.run(*argv, check=check)

    def find(self, name: str, only_visible: bool = False) -> list[int]:
        """Ids of windows whose whole name is `name` (no waiting)."""
        argv = ["xdotool", "search"]
        if only_visible:
            argv.append("--onlyvisible")
        argv += ["--name", "^" + re.escape(name) + "$"]
        return [int(tok) for tok in self._out(*argv, check=False).split()]

    def find_one(self, name: str, timeout: Optional[float] = None) -> int:
        """The id of the window called `name`, waiting for it to exist.

        With several matches the viewable one wins. Under openbox this is the
        client window (the one carrying the program's properties), not the
        frame openbox wraps it in.
        """

        def look() -> Optional[int]:
            ids = self.find(name)
            if not ids:
                return None
            for wid in ids:
                if self.info(wid).viewable:
                    return wid
            return ids[0]

        return wait_until(look, timeout, f"a window named {name!r}")

    def info(self, wid: int) -> WindowInfo:
        out = self._out("xwininfo", "-id", str(wid))

        def field(label: str) -> str:
            m = re.search(rf"^\s*{re.escape(label)}:\s*(\S+)", out, re.M)
            if not m:
                raise ValueError(f"xwininfo gave no {label!r} for window {wid:#x}:\n{out}")
            return m.group(1)

        return WindowInfo(
            x=int(field("Absolute upper-left X")),
            y=int(field("Absolute upper-left Y")),
            width=int(field("Width")),
            height=int(field("Height")),
            map_state=field("Map State"),
            override_redirect=field("Override Redirect State") == "yes",
        )

    def geometry(self, wid: int) -> tuple[int, int, int, int]:
        """Absolute (x, y, width, height) of a window's client area."""
        return self.info(wid).geometry

    def net_wm_state(self, wid: int) -> set[str]:
        out = self._out("xprop", "-id", str(wid), "_NET_WM_STATE")
        if "=" not in out:
            return set()  # "not found" / "no such atom": no state at all
        return {tok.strip() for tok in out.split("=", 1)[1].split(",") if tok.strip()}

    def cardinals(self, wid: int, atom: str) -> Optional[list[int]]:
        """A CARDINAL[] property's values, or None where the window has none."""
        out = self._out("xprop", "-id", str(wid), "-notype", atom, check=False)
        if "=" not in out:
            return None
        return [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]

    def pid(self, wid: int) -> Optional[int]:
        out = self._out("xprop", "-id", str(wid), "_NET_WM_PID", check=False)
        m = re.search(r"=\s*(\d+)", out)
        return int(m.group(1)) if m else None

    def name(self, wid: int) -> str:
        out = self._out("xprop", "-id", str(wid), "_NET_WM_NAME", "WM_NAME", check=False)
        m = re.search(r'=\s*"(.*)"', out)
        return m.group(1) if m else ""

    def popups(self, pid: int) -> set[int]:
        """Viewable top-level windows of process `pid` that the window manager
        does not frame: open menus, tooltips and the like."""
        out = self._out(
            "xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--pid", str(pid), check=False
        )
        return {int(tok) for tok in out.split()}

    def window_types(self, wid: int) -> set[str]:
        """The window's _NET_WM_WINDOW_TYPE atoms."""
        out = self._out("xprop", "-id", str(wid), "_NET_WM_WINDOW_TYPE", check=False)
        if "=" not in out:
            return set()
        return {tok.strip() for tok in out.split("=", 1)[1].split(",") if tok.strip()}

    def popup_menus(self, pids: Iterable[int]) -> set[int]:
        """Open popup menus (and submenus) of any of the processes `pids`: their
        popups on the screen but tooltips (Qt 6 types its menus as normal
        windows, GTK as menus; both type their tooltips, and GTK keeps a window
        off the screen for the keyboard and pointer while a menu is open)."""

        def menu(wid: int) -> bool:
            info = self.info(wid)
            return (
                info.x + info.width > 0
                and info.y + info.height > 0
                and "_NET_WM_WINDOW_TYPE_TOOLTIP" not in self.window_types(wid)
            )

        return {wid for pid in pids for wid in self.popups(pid) if menu(wid)}

    def shape(self, wid: int, input: bool = False) -> list[tuple[int, int, int, int]]:
        """The rectangles (x, y, width, height) of a window's bounding shape, or
        with `input` of its input shape (where it takes the mouse, within the
        bounding one), in its own coordinates; the whole window when it has none."""
        kind = ["input"] if input else []
        out = self._out(str(needed_desktop_tool()), "shape", str(wid), *kind)
        rects = []
        for line in out.splitlines():
            x, y, w, h = (int(v) for v in line.split())
            rects.append((x, y, w, h))
        return rects

    def of(self, pid: int) -> set[int]:
        """Viewable windows of process `pid` at any depth: its managed windows
        (dialogs, message boxes) as well as its popups."""
        out = self._out("xdotool", "search", "--onlyvisible", "--pid", str(pid), check=False)
        return {int(tok) for tok in out.split()}

    def focused(self) -> Optional[int]:
        """The window with the keyboard focus, or None."""
        out = self._out("xdotool", "getwindowfocus", check=False).strip()
        return int(out) if out.isdigit() else None

    def tree(self) -> list[TreeNode]:
        return parse_window_tree(self._out("xwininfo", "-root", "-tree"))
