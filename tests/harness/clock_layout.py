# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the clock's cells are, at the default scale and at any other, and how
to read them back; where the colour settings window's controls are; what the
swatches look like on the screen.

A block digit is 13 square cells in three columns. Cell positions 1-5 are the
left column rows 0-4, 6-8 the middle column rows 0, 2 and 4, and 9-13 the right
column rows 0-4. Each glyph lights every cell except its hidden ones; hidden
cells are not part of the (shaped) window, so the desktop shows through them.

All coordinates are client coordinates of the window they belong to.
"""

from __future__ import annotations

import functools
from dataclasses import dataclass
from typing import Callable, Sequence

from .screen import Screenshot, colour_distance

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
        (149, 220),
        (205, 220),
        (285, 220),
        (341, 220),
        (421, 220),
        (477, 220),
        (533, 220),
        (589, 220),
    ),
    dots=((261, 284), (397, 284)),
    dot_size=15,
)

# -- other scales -----------------------------------------------------------
#
# The scale counter is 22 in the default layout; each "-" lowers it by one, each
# "+" raises it. From the default layout the cells at counter n (d = 22 - n) are:
#   time face: cells n + 11 square, Left = default Left - s*d for column number
#     s (block digits' left columns 0, 3, 9, 12, 18, 21, separators 7 and 16),
#     Top = 21 + row*(n + 13); separator cells n + 3 square, the upper ones at
#     Top 69 - d, the lower ones at 129 - 3d;
#   date face, n from 8 up: cells n - 7 square, Left = default Left + (1 - k)*d
#     for column number k (0 to 25, the separators 6 and 13), Top = 220 + 16*row
#     - (6 + row)*d (the separators are in row 4);
#   date face below 8: 1 x 1 cells, each step from 8 down moving them 11 px left
#     and 6 px up;
#   the window: (811 - 24d) x (334 - 12d) from 8 up, 475 x 166 below; its Left
#     and Top stay.

DEFAULT_SCALE = 22
TIME_DIGIT_COLUMNS = (0, 3, 9, 12, 18, 21)  # column number of each digit's left column
TIME_DOT_COLUMNS = (7, 7, 16, 16)
DATE_DIGIT_COLUMNS = (0, 3, 7, 10, 14, 17, 20, 23)
DATE_DOT_COLUMNS = (6, 13)
DATE_FACE_FLOOR = 8  # below this counter the date face only moves


@dataclass(frozen=True)
class ScaledLayout:
    """The main window's faces and size at one scale counter."""

    counter: int
    window_size: tuple[int, int]
    time_face: Face
    date_face: Face

    def cell_rects(self) -> tuple[tuple[int, int, int, int], ...]:
        """(x, y, w, h) of all 188 face cells, lit or not."""
        rects = []
        for face in (self.time_face, self.date_face):
            for digit in range(len(face.origins)):
                rects += [face.cell_rect(digit, p) for p in sorted(ALL_CELLS)]
            rects += [(x, y, face.dot_size, face.dot_size) for x, y in face.dots]
        return tuple(rects)


def _time_face_at(n: int) -> Face:
    d = DEFAULT_SCALE - n
    t = TIME_FACE
    return Face(
        cell=n + 11,
        pitch=n + 13,
        origins=tuple((x - s * d, y) for (x, y), s in zip(t.origins, TIME_DIGIT_COLUMNS)),
        dots=tuple(
            (x - s * d, y - (d if upper else 3 * d))
            for (x, y), s, upper in zip(t.dots, TIME_DOT_COLUMNS, (True, False, True, False))
        ),
        dot_size=n + 3,
    )


def _date_face_at(n: int) -> Face:
    if n < DATE_FACE_FLOOR:
        at_floor = _date_face_at(DATE_FACE_FLOOR)
        dx, dy = -11 * (DATE_FACE_FLOOR - n), -6 * (DATE_FACE_FLOOR - n)
        return Face(
            cell=at_floor.cell,
            pitch=at_floor.pitch,
            origins=tuple((x + dx, y + dy) for x, y in at_floor.origins),
            dots=tuple((x + dx, y + dy) for x, y in at_floor.dots),
            dot_size=at_floor.dot_size,
        )
    d = DEFAULT_SCALE - n
    f = DATE_FACE
    top = f.origins[0][1] - 6 * d  # row 0
    dot_top = f.dots[0][1] - 10 * d  # row 4: 16*4 - (6 + 4)*d
    return Face(
        cell=n - 7,
        pitch=f.pitch - d,
        origins=tuple((x + (1 - k) * d, top) for (x, _), k in zip(f.origins, DATE_DIGIT_COLUMNS)),
        dots=tuple((x + (1 - k) * d, dot_top) for (x, _), k in zip(f.dots, DATE_DOT_COLUMNS)),
        dot_size=n - 7,
    )


@functools.lru_cache(maxsize=None)
def scaled(counter: int) -> ScaledLayout:
    """The layout at scale counter `counter` (0 or more), reached from the
    default layout one step at a time."""
    if counter < 0:
        raise ValueError(f"no layout at scale counter {counter}")
    d = DEFAULT_SCALE - counter
    w, h = WINDOW_SIZE
    size = (w - 24 * d, h - 12 * d) if counter >= DATE_FACE_FLOOR else (475, 166)
    return ScaledLayout(counter, size, _time_face_at(counter), _date_face_at(counter))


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


def inside_window(rect: tuple[int, int, int, int], size: tuple[int, int]) -> bool:
    """Whether a rectangle (x, y, width, height) of a window's own lies within the
    window of that size."""
    x, y, w, h = rect
    return x >= 0 and y >= 0 and x + w <= size[0] and y + h <= size[1]


def inside(point: tuple[int, int], rect: tuple[int, int, int, int], margin: int = 0) -> bool:
    """True when `point` lies in `rect` grown by `margin` on every side."""
    x, y, w, h = rect
    px, py = point
    return x - margin <= px < x + w + margin and y - margin <= py < y + h + margin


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


def read_face(shot: Screenshot, win_x: int, win_y: int, root_rgb: Sequence[int], face: Face) -> str:
    return "".join(
        glyph_for(lit_cells(shot, win_x, win_y, root_rgb, face, i))
        for i in range(len(face.origins))
    )


def read_digits(
    shot: Screenshot,
    win_x: int,
    win_y: int,
    root_rgb: Sequence[int],
    counter: int = DEFAULT_SCALE,
) -> tuple[str, str]:
    """("HH:MM:SS", "DD.MM.YYYY") as shown by the window at (win_x, win_y)
    at scale counter `counter`.

    A digit whose lit cells match no glyph reads as '?'.
    """
    at = scaled(counter)
    t = read_face(shot, win_x, win_y, root_rgb, at.time_face)
    d = read_face(shot, win_x, win_y, root_rgb, at.date_face)
    return f"{t[0:2]}:{t[2:4]}:{t[4:6]}", f"{d[0:2]}.{d[2:4]}.{d[4:8]}"


# -- what the swatches look like -------------------------------------------

# Whether a pixel from the middle of a cell has the look of palette swatch n
# (given as r, g, b): the swatches the tests choose among.
SWATCH_LOOKS: dict[int, Callable[[int, int, int], bool]] = {
    1: lambda r, g, b: b > r + 40 and b > g + 20,  # blue
    2: lambda r, g, b: r > g + 60 and r > b + 60,  # red bar
    3: lambda r, g, b: r > b + 80 and g > b + 60 and r > 120,  # golden yellow
    9: lambda r, g, b: g > r + 20 and g > b + 20 and g < 200,  # dark green
    12: lambda r, g, b: max(r, g, b) - min(r, g, b) <= 12 and 80 <= r <= 140,  # mid grey
}


def looks_like(rgb: Sequence[int], swatch: int) -> bool:
    return SWATCH_LOOKS[swatch](*rgb)


# -- the colour settings window ------------------------------------------------

COLOUR_TITLE = "Настройки цветов"
COLOUR_WINDOW_SIZE = (165, 425)
COLOUR_WINDOW_OFFSET = 180  # its Left is the main window's Left - 180, its Top the same
COLOUR_CONTROL_SIZE = 33  # headers and swatches
COLOUR_HEADER_TOP = 2
# Column 1 to 4 by colour group; each column's header and swatches share its Left.
COLOUR_COLUMNS = {"time": 1, "time_dots": 2, "date": 3, "date_dots": 4}
COLOUR_COLUMN_LEFTS = (2, 41, 80, 119)
# Top of swatch row 1 to 12 (row r shows palette swatch r); rows 5 and 6 overlap.
COLOUR_ROW_TOPS = (37, 69, 101, 133, 165, 195, 227, 259, 291, 323, 355, 387)
COLOUR_CLOSE = (149, 0, 17, 17)  # "Х"


def swatch_rect(column: int, row: int) -> tuple[int, int, int, int]:
    size = COLOUR_CONTROL_SIZE
    return COLOUR_COLUMN_LEFTS[column - 1], COLOUR_ROW_TOPS[row - 1], size, size


def swatch_centre(column: int, row: int) -> tuple[int, int]:
    """The middle of a swatch's part that no other row overlaps."""
    x, y, w, h = swatch_rect(column, row)
    return x + w // 2, y + h // 2


def header_centre(column: int) -> tuple[int, int]:
    return COLOUR_COLUMN_LEFTS[column - 1] + COLOUR_CONTROL_SIZE // 2, COLOUR_HEADER_TOP + 8
