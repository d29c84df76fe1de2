# SPDX-License-Identifier: GPL-3.0-or-later
"""The test desktop's screen: screenshots (the test build's desktop_tool, or
ImageMagick's `import`) and the root window's colour, which tells the desktop
apart from anything a window draws."""

from __future__ import annotations

import os
import struct
import subprocess
import zlib
from dataclasses import dataclass
from pathlib import Path
from typing import Sequence

from .session import Session, desktop_tool, needed_desktop_tool
from .waiting import wait_until

SCREEN_SIZE = (1280, 800)
DEFAULT_ROOT_RGB = (255, 0, 255)  # magenta: no part of the clock uses it


@dataclass(frozen=True)
class Screenshot:
    """An RGB image, 8 bits per channel, rows top to bottom."""

    width: int
    height: int
    data: bytes

    @classmethod
    def from_ppm(cls, blob: bytes) -> "Screenshot":
        """Parse a binary (P6) PPM, 8 or 16 bits per sample."""
        fields: list[bytes] = []
        pos = 0
        while len(fields) < 4:
            while blob[pos : pos + 1].isspace():
                pos += 1
            if blob[pos : pos + 1] == b"#":
                pos = blob.index(b"\n", pos) + 1
                continue
            end = pos
            while not blob[end : end + 1].isspace():
                end += 1
            fields.append(blob[pos:end])
            pos = end
        pos += 1  # exactly one whitespace byte before the raster
        magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
        if magic != b"P6":
            raise ValueError(f"not a binary PPM: {magic!r}")
        count = width * height * 3
        if maxval < 256:
            raster = blob[pos : pos + count]
            if maxval != 255:
                raster = bytes(v * 255 // maxval for v in raster)
        else:
            wide = struct.unpack(f">{count}H", blob[pos : pos + 2 * count])
            raster = bytes(v * 255 // maxval for v in wide)
        if len(raster) != count:
            raise ValueError("truncated PPM")
        return cls(width, height, raster)

    @classmethod
    def painted(
        cls,
        size: tuple[int, int],
        background: tuple[int, int, int],
        rects: Sequence[tuple[int, int, int, int]],
        colour: tuple[int, int, int],
    ) -> "Screenshot":
        """A picture of `rects` (x, y, width, height) in `colour` on
        `background`: a window's shape read as the screen would show it."""
        width, height = size
        data = bytearray(bytes(background) * (width * height))
        for x, y, w, h in rects:
            x0, x1 = max(0, x), min(width, x + w)
            for row in range(max(0, y), min(height, y + h)):
                if x0 < x1:
                    data[3 * (row * width + x0) : 3 * (row * width + x1)] = bytes(colour) * (
                        x1 - x0
                    )
        return cls(width, height, bytes(data))

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel ({x}, {y}) outside {self.width}x{self.height}")
        o = 3 * (y * self.width + x)
        return self.data[o], self.data[o + 1], self.data[o + 2]

    def crop(self, x: int, y: int, w: int, h: int) -> "Screenshot":
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        rows = [
            self.data[3 * (row * self.width + x0) : 3 * (row * self.width + x1)]
            for row in range(y0, y1)
        ]
        return Screenshot(x1 - x0, y1 - y0, b"".join(rows))

    def png_bytes(self) -> bytes:
        def chunk(kind: bytes, payload: bytes) -> bytes:
            body = kind + payload
            return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))

        stride = 3 * self.width
        raw = b"".join(
            b"\x00" + self.data[row * stride : (row + 1) * stride] for row in range(self.height)
        )
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (
            b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b"")
        )

    def save_png(self, path: os.PathLike | str) -> Path:
        target = Path(path)
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(self.png_bytes())
        return target


def colour_distance(a: Sequence[int], b: Sequence[int]) -> int:
    """Largest per-channel difference of two RGB colours."""
    return max(abs(int(p) - int(q)) for p, q in zip(a, b))


class Screen:
    """Screenshots of a session's X display, and the colour of its root window."""

    def __init__(
        self,
        session: Session,
        size: tuple[int, int] = SCREEN_SIZE,
        root_rgb: tuple[int, int, int] = DEFAULT_ROOT_RGB,
        composited: bool = False,
    ) -> None:
        self.session = session
        self.size = size
        self.root_rgb = root_rgb  # set_root_rgb paints it
        self.composited = composited

    def shot(self) -> Screenshot:
        # The test build's desktop_tool reads the screen for a third of the CPU time of
        # ImageMagick's import (the same pixels), which matters on a busy machine.
        tool = desktop_tool()
        argv = (
            [str(tool), "shot"] if tool else ["import", "-window", "root", "-depth", "8", "ppm:-"]
        )
        blob = subprocess.run(
            argv,
            env=self.session.env,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            timeout=30,
            check=True,
        ).stdout
        return Screenshot.from_ppm(blob)

    def set_root_rgb(self, rgb: tuple[int, int, int]) -> None:
        """Paint the root window `rgb` and wait until the screen shows it.

        As a background picture that outlives the painting program, which a
        compositing manager draws too (xsetroot's plain colour it does not)."""
        tool = needed_desktop_tool() if self.composited else desktop_tool()
        if tool:
            self.session.run(str(tool), "root", "%02x%02x%02x" % rgb)
        else:
            self.session.run("xsetroot", "-solid", "#%02x%02x%02x" % rgb)
        self.root_rgb = rgb
        wait_until(
            lambda: self.shot().pixel(self.size[0] // 2, self.size[1] - 2) == rgb,
            what=f"the root window to turn {rgb}",
        )
