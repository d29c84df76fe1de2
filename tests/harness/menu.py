# SPDX-License-Identifier: GPL-3.0-or-later
"""The clock's popup menu: its items from the one table of them,
popup_menu.json, and the keys that choose an item by its captions.

Qt's menus are no windows that X tools can read, so a menu is walked by
keyboard: Down from nothing selects the first item, Down goes on to the next
(over separators), Right opens a submenu with its first item selected, and
Return chooses. Adding an item to the menu changes the table and no test.
"""

from __future__ import annotations

import json
from dataclasses import dataclass
from pathlib import Path
from typing import Sequence

TABLE = Path(__file__).resolve().parent / "popup_menu.json"


@dataclass(frozen=True)
class MenuItem:
    name: str  # the QAction's objectName
    caption: str  # "" for a separator
    separator: bool = False
    tick: bool = False  # checkable
    items: tuple["MenuItem", ...] = ()  # a submenu's items

    @classmethod
    def from_json(cls, entry: dict) -> "MenuItem":
        return cls(
            name=entry["name"],
            caption=entry.get("caption", ""),
            separator=entry.get("separator", False),
            tick=entry.get("tick", False),
            items=tuple(cls.from_json(e) for e in entry.get("items", ())),
        )


def load_menu(path: Path = TABLE) -> tuple[MenuItem, ...]:
    with open(path, encoding="utf-8") as f:
        return tuple(MenuItem.from_json(e) for e in json.load(f)["items"])


def keys_to(menu: Sequence[MenuItem], captions: Sequence[str]) -> list[list[str]]:
    """Key strokes that choose the item `captions[-1]` in the submenus named by
    the captions before it, one group per menu level: after each group but the
    last a submenu has opened."""
    if not captions:
        raise ValueError("no menu item named")
    groups: list[list[str]] = []
    items = tuple(menu)
    for depth, caption in enumerate(captions):
        choosable = [item for item in items if not item.separator]
        found = [i for i, item in enumerate(choosable) if item.caption == caption]
        if not found:
            offered = [item.caption for item in choosable]
            raise KeyError(f"no menu item {caption!r} after {list(captions[:depth])}: {offered}")
        index = found[0]
        item = choosable[index]
        last = depth + 1 == len(captions)
        if last and item.items:
            raise ValueError(f"{caption!r} is a submenu, not an item to choose")
        if not last and not item.items:
            raise ValueError(f"{caption!r} has no submenu")
        # The menu itself opens with nothing selected; a submenu with its first item.
        downs = index + 1 if depth == 0 else index
        groups.append(["Down"] * downs + ["Return" if last else "Right"])
        items = item.items
    return groups
