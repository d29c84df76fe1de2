#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generate Lumora's binary assets next to this script.

Writes:
  snd1.wav            the tick sound (16-bit stereo PCM, 44.1 kHz, 0.365 s;
                      a short click followed by silence, because QSoundEffect
                      ignores very short sounds)
  icon/lumora-N.png   the program icon, N = 16, 32, 48, 64, 128, 256 (RGBA)
  lumora.ico          the icon images of 16 to 128 pixels in one Windows icon file
  music_note.png      16x16 eighth note for the music tool button
  swatches/swatchN.bmp  the twelve palette swatches, N = 1 to 12 (24-bit BMP;
                      swatch 2 is a 19x9 bar, the others 32x32, each with a
                      one-pixel border)

Uses only the standard library and is fully deterministic. It is not part of
the build: run it by hand (python3 assets/make_assets.py) when the art
changes, and commit the outputs.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

ROYAL, LIGHT, NAVY = (0x18, 0x2A, 0xCE), (0x5F, 0xA4, 0xF9), (0x00, 0x1C, 0x76)
RED, DARK_RED, INK = (0xF4, 0x01, 0x01), (0x8E, 0x00, 0x00), (0x22, 0x22, 0x22)


# ---------------------------------------------------------------- sound


def make_tick(path, frames=16112, rate=44100):
    """Decaying ~2.6 kHz click with a lower thump, ~8 ms long, then silence."""
    n = int(0.008 * rate)
    click = []
    for i in range(n):
        t = i / rate
        attack = min(1.0, t / 0.0003)
        fade = 0.5 + 0.5 * math.cos(math.pi * i / n)  # reaches zero at the end
        v = (
            math.sin(2 * math.pi * 2600 * t) * math.exp(-t / 0.0016)
            + 0.45 * math.sin(2 * math.pi * 4100 * t) * math.exp(-t / 0.0008)
            + 0.6 * math.sin(2 * math.pi * 900 * t) * math.exp(-t / 0.0010)
        )
        click.append(v * attack * fade)
    # Remove any DC with a smooth window so the ends stay at exactly zero.
    win = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    k = sum(click) / sum(win)
    click = [c - k * w for c, w in zip(click, win)]
    scale = 0.5 * 32767 / max(abs(c) for c in click)  # peak at -6 dBFS
    samples = [int(round(c * scale)) for c in click] + [0] * (frames - n)
    data = b"".join(struct.pack("<hh", s, s) for s in samples)
    header = struct.pack(
        "<4sI4s4sIHHIIHH4sI",
        b"RIFF",
        36 + len(data),
        b"WAVE",
        b"fmt ",
        16,
        1,
        2,
        rate,
        rate * 4,
        4,
        16,
        b"data",
        len(data),
    )
    with open(path, "wb") as f:
        f.write(header + data)


# ---------------------------------------------------------------- images


def png_bytes(w, h, pixels):
    """Encode rows of (r, g, b, a) tuples as an 8-bit RGBA PNG."""

    def chunk(tag, body):
        return (
            struct.pack(">I", len(body))
            + tag
            + body
            + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)
        )

    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def render(w, h, shade, ss=4):
    """Rasterise shade(x, y) -> (rgb, alpha) or None with ss*ss supersampling."""
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            acc, cov = [0.0, 0.0, 0.0], 0.0
            for sy in range(ss):
                for sx in range(ss):
                    hit = shade(px + (sx + 0.5) / ss, py + (sy + 0.5) / ss)
                    if hit:
                        rgb, a = hit
                        cov += a
                        for i in range(3):
                            acc[i] += rgb[i] * a
            if cov == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(
                    tuple(int(round(c / cov)) for c in acc) + (int(round(255 * cov / (ss * ss))),)
                )
        rows.append(row)
    return rows


def rounded_box_dist(x, y, x0, y0, size, r):
    """Signed distance to a rounded square (negative inside)."""
    hx = hy = size / 2
    dx = abs(x - (x0 + hx)) - (hx - r)
    dy = abs(y - (y0 + hy)) - (hy - r)
    out = math.hypot(max(dx, 0), max(dy, 0))
    return out + min(max(dx, dy), 0) - r


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


# "1:2" on a 5x5 grid: a one-column "1", the separator column, then a "2".
ICON_CELLS = ["X.XXX", "X...X", "X.XXX", "X.X..", "X.XXX"]
ICON_DOTS = (1, 3)  # grid rows holding the red separator dots


def icon(size):
    # Per size: cell pitch, gap between cells, corner radius, border width.
    pitch, gap, radius, border = {
        16: (3, 1, 0, 0),
        32: (6, 1, 1, 1),
        48: (9, 1, 2, 1),
        64: (12, 2, 2.5, 1.5),
        128: (25, 3, 5, 2.5),
        256: (50, 6, 10, 5),
    }[size]
    cell = pitch - gap
    origin = (size - (5 * pitch - gap)) // 2  # whole pixels keep edges crisp
    # Separator dots are round, except at 16 px where a round dot would be mush.
    dot = cell if size == 16 else cell - 2 * round(cell * 0.18)
    dot_radius = 0 if size == 16 else dot / 2

    def shade(x, y):
        gx, gy = int((x - origin) // pitch), int((y - origin) // pitch)
        if not (0 <= gx < 5 and 0 <= gy < 5):
            return None
        x0, y0 = origin + gx * pitch, origin + gy * pitch
        if gx == 1:  # separator column: red dots instead of blocks
            if gy not in ICON_DOTS:
                return None
            inset = (cell - dot) / 2
            d = rounded_box_dist(x, y, x0 + inset, y0 + inset, dot, dot_radius)
            if d > 0:
                return None
            return (DARK_RED if size >= 48 and d > -border * 0.8 else RED), 1.0
        if ICON_CELLS[gy][gx] != "X":
            return None
        d = rounded_box_dist(x, y, x0, y0, cell, radius)
        if d > 0:
            return None
        if d > -border:
            return NAVY, 1.0
        t = ((x - x0) + (y - y0)) / (2 * cell)  # diagonal, top-left to bottom-right
        return mix(ROYAL, LIGHT, t), 1.0

    return render(size, size, shade)


def music_note():
    """Eighth note: tilted oval head, stem on its right, flag curling down."""

    def seg_dist(px, py, ax, ay, bx, by):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - ax - t * vx, py - ay - t * vy)

    # Flag centre line: a quadratic curve from the stem top out to the right.
    flag = [
        (
            (1 - t) ** 2 * 8.6 + 2 * t * (1 - t) * 13.4 + t * t * 12.4,
            (1 - t) ** 2 * 2.0 + 2 * t * (1 - t) * 5.2 + t * t * 10.6,
        )
        for t in (i / 12 for i in range(13))
    ]

    def shade(x, y):
        c, s = math.cos(-0.38), math.sin(-0.38)
        dx, dy = x - 5.6, y - 12.3
        u, v = dx * c - dy * s, dx * s + dy * c
        if (u / 3.1) ** 2 + (v / 2.1) ** 2 <= 1:
            return INK, 1.0
        if 8.0 <= x <= 9.0 and 1.5 <= y <= 12.0:
            return INK, 1.0
        for i in range(len(flag) - 1 if x >= 8.0 else 0):  # flag only right of the stem
            w = 1.25 - 0.65 * i / (len(flag) - 1)  # thick at the stem, thin at the tip
            if seg_dist(x, y, *flag[i], *flag[i + 1]) <= w:
                return INK, 1.0
        return None

    return render(16, 16, shade)


# ---------------------------------------------------------------- swatches


def rgb(value):
    return (value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF)


def bmp_bytes(w, h, pixels):
    """Encode rows (top to bottom) of (r, g, b) tuples as an uncompressed 24-bit BMP."""
    stride = (3 * w + 3) & ~3
    body = b""
    for row in reversed(pixels):  # BMP rows run bottom-up
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        body += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return header + info + body


def clamp01(t):
    return max(0.0, min(1.0, t))


def smoothstep(t):
    t = clamp01(t)
    return t * t * (3 - 2 * t)


# Border and fill ends of every swatch: (size, border, from, to). Swatch 1 to 3 have
# shading of their own; the plain ones run diagonally from the top-left inner pixel to
# the bottom-right one, except swatch 11 which runs from the top row to the bottom row.
SWATCHES = {
    1: ((32, 32), 0x001C76, 0x5671E1, 0x5FA4F9),
    2: ((19, 9), 0xAB0A0A, 0xF40101, 0x720000),
    3: ((32, 32), 0x000000, 0xEFC22D, 0xF3D331),
    4: ((32, 32), 0x000000, 0xF1C82F, 0xFDF93A),
    5: ((32, 32), 0x000000, 0x2744D9, 0x5EA2F9),
    6: ((32, 32), 0x000000, 0xCFCFD0, 0xF3F3F4),
    7: ((32, 32), 0x000000, 0xD16E23, 0xECAF3A),
    8: ((32, 32), 0x000000, 0xB61F03, 0xD96C5D),
    9: ((32, 32), 0x000000, 0x3E6D1A, 0x68AE35),
    10: ((32, 32), 0x000000, 0x06FF06, 0xB0FFA4),
    11: ((32, 32), 0x000000, 0x2B2D2F, 0x1A1B1C),
    12: ((32, 32), 0x000000, 0x5A5A5A, 0x7D7D7D),
}

# Swatch 1's gloss: the lighter band and the deep blue just below its lower edge.
GLOSS_FROM, GLOSS_TO, DEEP = rgb(0x5671E1), rgb(0x5D8DEE), rgb(0x182ACE)
# Swatch 3's top band, and the paler yellow its bottom-right corner turns to.
GOLD_BAND, GOLD_CORNER = rgb(0xF3D257), rgb(0xF8E58A)
# Swatch 2's side borders, a shade lighter than the top and bottom ones.
BAR_LEFT, BAR_RIGHT = rgb(0xBF1414), rgb(0xB60F0F)


def gloss_edge(u):
    """Lower edge of swatch 1's band at u (0 left, 1 right): about row 14 at the left
    rising to about row 6 at the right, sagging a little like the rim of a lens."""
    return 15.0 - 8.0 * u + 1.6 * 4 * u * (1 - u)


def glossy_blue(x, y):
    """Swatch 1 at point (x, y) of the 32x32 picture (pixel centres at n + 0.5)."""
    u = clamp01((x - 1.5) / 29)
    edge = gloss_edge(u)
    if y < edge:
        t = clamp01(0.7 * u + 0.3 * (y - 1) / (edge - 1))
        return mix(GLOSS_FROM, GLOSS_TO, t)
    depth = clamp01((y - edge) / (31 - edge))
    # Darkest right under the band, brightening towards the bottom-right corner.
    return mix(DEEP, rgb(0x5FA4F9), depth**1.1 * (0.35 + 0.65 * u))


def golden(x, y):
    """Swatch 3 at point (x, y) of the 32x32 picture."""
    u, v = clamp01((x - 1.5) / 29), clamp01((y - 1.5) / 29)
    if y < 8.0 + 0.9 * (1 - u):  # seven rows at the right, nearly eight at the left
        return GOLD_BAND
    c = mix(rgb(0xEFC22D), rgb(0xF3D331), v)
    glow = smoothstep(1 - math.hypot(1 - u, 1 - v) / 0.55)
    return mix(c, GOLD_CORNER, 0.8 * glow)


def supersample(shade, x, y, ss=5):
    acc = [0.0, 0.0, 0.0]
    for sy in range(ss):
        for sx in range(ss):
            c = shade(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss)
            for i in range(3):
                acc[i] += c[i]
    return tuple(a / (ss * ss) for a in acc)


def swatch(index):
    """Rows of (r, g, b) of palette swatch `index` (1 to 12)."""
    (w, h), border, start, end = SWATCHES[index]
    start, end = rgb(start), rgb(end)
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            if index == 2 and 0 < y < h - 1 and x in (0, w - 1):
                c = BAR_LEFT if x == 0 else BAR_RIGHT
            elif x in (0, w - 1) or y in (0, h - 1):
                c = rgb(border)
            elif index == 1:
                c = supersample(glossy_blue, x, y)
            elif index == 2:  # left to right, a little darker towards the bottom
                c = mix(start, end, (x - 1) / (w - 3))
                c = tuple(k * (1 - 0.16 * (y - 1) / (h - 3)) for k in c)
            elif index == 3:
                c = supersample(golden, x, y)
            elif index == 11:
                c = mix(start, end, (y - 1) / (h - 3))
            else:
                c = mix(start, end, ((x - 1) + (y - 1)) / (w + h - 6))
            row.append(tuple(int(round(k)) for k in c))
        rows.append(row)
    return w, h, rows


def swatch_files():
    """File name (under assets/) -> BMP bytes of every swatch."""
    return {"swatches/swatch%d.bmp" % n: bmp_bytes(*swatch(n)) for n in SWATCHES}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    make_tick(os.path.join(HERE, "snd1.wav"))
    pngs = {}
    for n in (16, 32, 48, 64, 128, 256):  # 256 is for the desktop's icon theme only
        pngs[n] = png_bytes(n, n, icon(n))
        write(os.path.join(HERE, "icon", "lumora-%d.png" % n), pngs[n])
    sizes = (16, 32, 48, 64, 128)
    # ICO: header, one 16-byte directory entry per image, then the PNG data.
    ico = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n in sizes:
        ico += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(pngs[n]), offset)
        offset += len(pngs[n])
    write(os.path.join(HERE, "lumora.ico"), ico + b"".join(pngs[n] for n in sizes))
    write(os.path.join(HERE, "music_note.png"), png_bytes(16, 16, music_note()))
    for name, data in swatch_files().items():
        write(os.path.join(HERE, name), data)


if __name__ == "__main__":
    main()
