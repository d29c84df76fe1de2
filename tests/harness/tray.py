"""System tray hosts for the test desktop, and where a program's icon sits in one.

A `TrayHost` is a session part (see session.py) that also answers
`icon_position`. `Trayer` is an XEmbed tray (the freedesktop.org system tray
protocol): its icons are X windows embedded in its panel. A StatusNotifierItem
host would be another subclass, starting on a D-Bus session bus part.
"""

from __future__ import annotations

from typing import Optional

from .session import Part, Session
from .waiting import wait_until
from .windows import TreeNode, Windows


class TrayHost(Part):
    def icon_position(self, pid: Optional[int] = None, timeout: Optional[float] = None):
        """Centre (absolute screen point) of the one icon in the tray (of
        process `pid`, if given), waiting for it."""
        raise NotImplementedError


class Trayer(TrayHost):
    """trayer as a dock at the top right."""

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
