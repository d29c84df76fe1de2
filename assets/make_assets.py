#!/usr/bin/env python3
"""Generate Lumora's binary assets next to this script.

Writes:
  snd1.wav            the tick sound (16-bit stereo PCM, 44.1 kHz, 0.365 s;
                      a short click followed by silence, because QSoundEffect
                      ignores very short sounds)
  icon/lumora-N.png   the program icon, N = 16, 32, 48, 64, 128 (RGBA)
  lumora.ico          all five icon images in one Windows icon file
  music_note.png      16x16 eighth note for the music tool button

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
        v = (math.sin(2 * math.pi * 2600 * t) * math.exp(-t / 0.0016)
             + 0.45 * math.sin(2 * math.pi * 4100 * t) * math.exp(-t / 0.0008)
             + 0.6 * math.sin(2 * math.pi * 900 * t) * math.exp(-t / 0.0010))
        click.append(v * attack * fade)
    # Remove any DC with a smooth window so the ends stay at exactly zero.
    win = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    k = sum(click) / sum(win)
    click = [c - k * w for c, w in zip(click, win)]
    scale = 0.5 * 32767 / max(abs(c) for c in click)  # peak at -6 dBFS
    samples = [int(round(c * scale)) for c in click] + [0] * (frames - n)
    data = b"".join(struct.pack("<hh", s, s) for s in samples)
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE",
                         b"fmt ", 16, 1, 2, rate, rate * 4, 4, 16,
                         b"data", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


# ---------------------------------------------------------------- images

def png_bytes(w, h, pixels):
    """Encode rows of (r, g, b, a) tuples as an 8-bit RGBA PNG."""
    def chunk(tag, body):
        return (struct.pack(">I", len(body)) + tag + body
                + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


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
                row.append(tuple(int(round(c / cov)) for c in acc)
                           + (int(round(255 * cov / (ss * ss))),))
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
    pitch, gap, radius, border = {16: (3, 1, 0, 0), 32: (6, 1, 1, 1),
                                  48: (9, 1, 2, 1), 64: (12, 2, 2.5, 1.5),
                                  128: (25, 3, 5, 2.5)}[size]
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
    flag = [((1 - t) ** 2 * 8.6 + 2 * t * (1 - t) * 13.4 + t * t * 12.4,
             (1 - t) ** 2 * 2.0 + 2 * t * (1 - t) * 5.2 + t * t * 10.6)
            for t in (i / 12 for i in range(13))]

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


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    make_tick(os.path.join(HERE, "snd1.wav"))
    sizes = (16, 32, 48, 64, 128)
    pngs = []
    for n in sizes:
        pngs.append(png_bytes(n, n, icon(n)))
        write(os.path.join(HERE, "icon", "lumora-%d.png" % n), pngs[-1])
    # ICO: header, one 16-byte directory entry per image, then the PNG data.
    ico = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, pngs):
        ico += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    write(os.path.join(HERE, "lumora.ico"), ico + b"".join(pngs))
    write(os.path.join(HERE, "music_note.png"), png_bytes(16, 16, music_note()))


if __name__ == "__main__":
    main()
