"""Where the clock's cells are in its default layout, and how to read them back.

A block digit is 13 square cells in three columns. Cell positions 1-5 are the
left column rows 0-4, 6-8 the middle column rows 0, 2 and 4, and 9-13 the right
column rows 0-4. Each glyph lights every cell except its hidden ones; hidden
cells are not part of the (shaped) window, so the desktop shows through them.

All coordinates are client coordinates of the main window.
"""

from __future__ import annotations

from dataclasses import dataclass
from typing import Sequence

from .desktop import Screenshot, colour_distance

WINDOW_SIZE = (811, 334)
FIRST_START_POSITION = (311, 153)

# (column, row) of each cell position 1..13.
CELL_COLUMN_ROW: dict[int, tuple[int, int]] = {
    **{p: (0, p - 1) for p in range(1, 6)},
    6: (1, 0),
    7: (1, 2),
    8: (1, 4),
    **{p: (2, p - 9) for p in range(9, 14)},
}
ALL_CELLS = frozenset(CELL_COLUMN_ROW)

HIDDEN_CELLS: dict[str, frozenset[int]] = {
    "0": frozenset({7}),
    "1": frozenset({1, 2, 3, 4, 5, 7, 8}),
    "2": frozenset({2, 12}),
    "3": frozenset({2, 4}),
    "4": frozenset({4, 5, 6, 8}),
    "5": frozenset({4, 10}),
    "6": frozenset({10}),
    "7": frozenset({2, 3, 4, 5, 7, 8}),
    "8": frozenset(),
    "9": frozenset({4}),
}
LIT_CELLS: dict[str, frozenset[int]] = {d: ALL_CELLS - h for d, h in HIDDEN_CELLS.items()}

# Cells lit in every glyph: safe places to press on, whatever the time.
ALWAYS_LIT = frozenset.intersection(*LIT_CELLS.values())


@dataclass(frozen=True)
class Face:
    cell: int  # side of a square cell
    pitch: int  # distance between neighbouring cells
    origins: tuple[tuple[int, int], ...]  # top-left of each digit's cell 1
    dots: tuple[tuple[int, int], ...]  # top-left of the separator cells
    dot_size: int

    def cell_rect(self, digit: int, position: int) -> tuple[int, int, int, int]:
        left, top = self.origins[digit]
        col, row = CELL_COLUMN_ROW[position]
        return left + col * self.pitch, top + row * self.pitch, self.cell, self.cell

    def cell_centre(self, digit: int, position: int) -> tuple[int, int]:
        x, y, w, h = self.cell_rect(digit, position)
        return x + w // 2, y + h // 2

    def dot_centre(self, index: int) -> tuple[int, int]:
        x, y = self.dots[index]
        return x + self.dot_size // 2, y + self.dot_size // 2


# Hour tens, hour units, minute tens, minute units, second tens, second units.
TIME_FACE = Face(
    cell=33,
    pitch=35,
    origins=((2, 21), (116, 21), (294, 21), (408, 21), (586, 21), (700, 21)),
    dots=((244, 69), (244, 129), (536, 69), (536, 129)),
    dot_size=25,
)

# Day tens and units, month tens and units, four year digits.
DATE_FACE = Face(
    cell=15,
    pitch=16,
    origins=(
        (149, 220), (205, 220), (285, 220), (341, 220),
        (421, 220), (477, 220), (533, 220), (589, 220),
    ),
    dots=((261, 284), (397, 284)),
    dot_size=15,
)

# Strip buttons: (x, y, size) in client coordinates, by caption.
STRIP_BUTTONS = {"X": (-1, 0, 17), "-": (24, 0, 17), "+": (40, 0, 17)}

# Every control of the strip: (x, y, width, height) in client coordinates.
STRIP_CONTROLS = {
    # always there (unless the strip is hidden)
    "close": (-1, 0, 17, 17),  # "X"
    "shrink": (24, 0, 17, 17),  # "-"
    "grow": (40, 0, 17, 17),  # "+"
    # stopwatch mode
    "stopwatch_start": (64, 0, 17, 17),  # ">"
    "stopwatch_pause": (80, 0, 17, 17),  # "||"
    "stopwatch_reset": (96, 0, 17, 17),  # "-"
    # countdown mode
    "music": (160, 0, 17, 17),  # the music note: choose the alarm music
    "hours": (176, 0, 25, 17),
    "minutes": (200, 0, 25, 17),
    "seconds": (224, 0, 25, 17),
    "countdown_start": (248, 0, 17, 17),  # ">"
    "alarm_stop": (264, 0, 17, 17),  # "--", once a countdown has ended
}
ALWAYS_SHOWN_CONTROLS = ("close", "shrink", "grow")
STOPWATCH_CONTROLS = ("stopwatch_start", "stopwatch_pause", "stopwatch_reset")
COUNTDOWN_CONTROLS = ("music", "hours", "minutes", "seconds", "countdown_start")


def strip_button_centre(caption: str) -> tuple[int, int]:
    """Centre of the part of a strip button that lies inside the client."""
    x, y, size = STRIP_BUTTONS[caption]
    left, top = max(x, 0), max(y, 0)
    return (left + x + size) // 2, (top + y + size) // 2


# Points inside the window that belong to no cell and no button: between the
# hour units and the first separator, between two columns of a digit, between
# two rows of a digit, between the faces, and between the date's day and its dot.
GAP_POINTS = (
    (230, 40),  # left of the hour:minute separator, above it
    (110, 100),  # between hour tens and hour units
    (2 + 33, 21 + 16),  # the 2-px seam between hour tens cells 1 and 6
    (116 + 16, 21 + 33),  # the 2-px seam between hour units cells 1 and 2
    (400, 207),  # between the time face and the date face
    (60, 300),  # left of the date
    (760, 300),  # right of the date
)

LIT_THRESHOLD = 60  # a channel this far from the root colour means "lit"


def is_lit(rgb: Sequence[int], root_rgb: Sequence[int]) -> bool:
    return colour_distance(rgb, root_rgb) > LIT_THRESHOLD


def lit_cells(
    shot: Screenshot, win_x: int, win_y: int, root_rgb: Sequence[int], face: Face, digit: int
) -> frozenset[int]:
    lit = set()
    for position in ALL_CELLS:
        cx, cy = face.cell_centre(digit, position)
        if is_lit(shot.pixel(win_x + cx, win_y + cy), root_rgb):
            lit.add(position)
    return frozenset(lit)


def glyph_for(lit: frozenset[int]) -> str:
    for digit, cells in LIT_CELLS.items():
        if cells == lit:
            return digit
    return "?"


def read_face(
    shot: Screenshot, win_x: int, win_y: int, root_rgb: Sequence[int], face: Face
) -> str:
    return "".join(
        glyph_for(lit_cells(shot, win_x, win_y, root_rgb, face, i))
        for i in range(len(face.origins))
    )


def read_digits(
    shot: Screenshot, win_x: int, win_y: int, root_rgb: Sequence[int]
) -> tuple[str, str]:
    """("HH:MM:SS", "DD.MM.YYYY") as shown by the window at (win_x, win_y).

    A digit whose lit cells match no glyph reads as '?'.
    """
    t = read_face(shot, win_x, win_y, root_rgb, TIME_FACE)
    d = read_face(shot, win_x, win_y, root_rgb, DATE_FACE)
    return f"{t[0:2]}:{t[2:4]}:{t[4:6]}", f"{d[0:2]}.{d[2:4]}.{d[4:8]}"
