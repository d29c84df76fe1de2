# SPDX-License-Identifier: GPL-3.0-or-later
"""The twelve swatch bitmaps: format, size, borders and the end colours of each fill.

Reads the committed files under assets/swatches with the standard library only, and
checks that they are what assets/make_assets.py draws today.
"""
import os
import struct
import unittest

import make_assets  # assets/, on PYTHONPATH (tests/CMakeLists.txt)

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
TOLERANCE = 6  # per channel


def rgb(value):
    return (value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF)


class Bitmap:
    """An uncompressed 24-bit BMP; pixel(x, y) counts y from the top."""

    def __init__(self, data):
        magic, size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
        (
            header,
            self.width,
            height,
            planes,
            self.bits,
            compression,
            _,
            _,
            _,
            _,
            _,
        ) = struct.unpack_from("<IiiHHIIiiII", data, 14)
        if magic != b"BM" or size != len(data) or header < 40 or planes != 1:
            raise ValueError("not a Windows bitmap")
        self.compression = compression
        self.bottom_up = height > 0
        self.height = abs(height)
        self.offset = offset
        self.stride = (self.width * self.bits // 8 + 3) & ~3
        self.data = data
        if offset + self.stride * self.height > len(data):
            raise ValueError("pixel data cut short")

    def pixel(self, x, y):
        row = self.height - 1 - y if self.bottom_up else y
        i = self.offset + row * self.stride + 3 * x
        b, g, r = self.data[i : i + 3]
        return (r, g, b)


def load(index):
    with open(os.path.join(ASSETS, "swatches", "swatch%d.bmp" % index), "rb") as f:
        return Bitmap(f.read())


# index: (width, height, border top/bottom, border left/right or None for "a slightly
# lighter red", [(x, y, expected colour or (lowest, highest) of a range), ...]).
SWATCHES = {
    1: (
        32,
        32,
        0x001C76,
        0x001C76,
        [
            (1, 1, 0x5671E1),  # the band starts at the top-left...
            (30, 5, 0x5D8DEE),  # ...and is lighter at the right, where it is shallow
            (1, 13, (0x5671E1, 0x5D8DEE)),  # its lower edge is near row 14 at the left
            (1, 15, 0x182ACE),  # darkest right below the edge
            (30, 7, 0x182ACE),  # and near row 6 at the right
            (30, 30, 0x5FA4F9),  # brightest in the bottom-right corner
        ],
    ),
    2: (19, 9, 0xAB0A0A, None, [(1, 1, 0xF40101), (17, 1, 0x720000)]),
    3: (
        32,
        32,
        0x000000,
        0x000000,
        [
            (15, 3, 0xF3D257),
            (1, 7, 0xF3D257),
            (30, 7, 0xF3D257),  # seven-row band
            (30, 8, 0xEFC22D),  # the body starts below it
            (1, 30, 0xF3D331),  # and ends at the bottom
        ],
    ),
    4: (32, 32, 0, 0, [(1, 1, 0xF1C82F), (30, 30, 0xFDF93A)]),
    5: (32, 32, 0, 0, [(1, 1, 0x2744D9), (30, 30, 0x5EA2F9)]),
    6: (32, 32, 0, 0, [(1, 1, 0xCFCFD0), (30, 30, 0xF3F3F4)]),
    7: (32, 32, 0, 0, [(1, 1, 0xD16E23), (30, 30, 0xECAF3A)]),
    8: (32, 32, 0, 0, [(1, 1, 0xB61F03), (30, 30, 0xD96C5D)]),
    9: (32, 32, 0, 0, [(1, 1, 0x3E6D1A), (30, 30, 0x68AE35)]),
    10: (32, 32, 0, 0, [(1, 1, 0x06FF06), (30, 30, 0xB0FFA4)]),
    11: (
        32,
        32,
        0,
        0,
        [
            (1, 1, 0x2B2D2F),
            (30, 1, 0x2B2D2F),  # vertical: rows are even
            (1, 30, 0x1A1B1C),
            (30, 30, 0x1A1B1C),
        ],
    ),
    12: (32, 32, 0, 0, [(1, 1, 0x5A5A5A), (30, 30, 0x7D7D7D)]),
}


def close(a, b):
    return max(abs(p - q) for p, q in zip(a, b)) <= TOLERANCE


def matches(pixel, expected):
    """pixel is the expected colour, or lies between the two ends of a range."""
    if isinstance(expected, int):
        return close(pixel, rgb(expected))
    lo, hi = rgb(expected[0]), rgb(expected[1])
    return all(
        min(a, b) - TOLERANCE <= p <= max(a, b) + TOLERANCE for p, a, b in zip(pixel, lo, hi)
    )


def name(expected):
    if isinstance(expected, int):
        return "#%06X" % expected
    return "#%06X..#%06X" % expected


def brightness(c):
    return sum(c)


class SwatchBitmaps(unittest.TestCase):
    def test_format_size_borders_and_fill_ends(self):
        for index, (w, h, horizontal, vertical, probes) in SWATCHES.items():
            with self.subTest(swatch=index):
                bmp = load(index)
                self.assertEqual((bmp.width, bmp.height), (w, h))
                self.assertEqual((bmp.bits, bmp.compression), (24, 0))  # 24-bit, uncompressed
                for x in range(w):
                    self.assertEqual(bmp.pixel(x, 0), rgb(horizontal), (x, 0))
                    self.assertEqual(bmp.pixel(x, h - 1), rgb(horizontal), (x, h - 1))
                for y in range(1, h - 1):
                    for x in (0, w - 1):
                        side = bmp.pixel(x, y)
                        if vertical is None:  # a red a shade lighter than the top border
                            top = rgb(horizontal)
                            self.assertGreater(brightness(side), brightness(top), (x, y))
                            self.assertLessEqual(max(abs(p - q) for p, q in zip(side, top)), 40)
                            self.assertGreater(side[0], 4 * max(side[1], side[2]), (x, y))
                        else:
                            self.assertEqual(side, rgb(vertical), (x, y))
                for x, y, colour in probes:
                    self.assertTrue(
                        matches(bmp.pixel(x, y), colour),
                        "pixel (%d, %d) is #%02X%02X%02X, not %s"
                        % ((x, y) + bmp.pixel(x, y) + (name(colour),)),
                    )

    def test_shading_beyond_the_end_colours(self):
        bar = load(2)  # a little darker towards the bottom
        for x in (1, 9, 17):
            self.assertLess(brightness(bar.pixel(x, 7)), brightness(bar.pixel(x, 1)), x)
        gold = load(3)  # the bottom-right corner is lighter
        self.assertGreater(brightness(gold.pixel(30, 30)), brightness(gold.pixel(1, 30)) + 20)
        blue = load(1)  # the gloss: the band is much lighter than the blue right below it
        for x in range(1, 31):
            column = [blue.pixel(x, y) for y in range(1, 31)]
            darkest = min(range(30), key=lambda i: brightness(column[i]))
            self.assertTrue(5 <= darkest + 1 <= 16, (x, darkest + 1))
            self.assertGreater(brightness(column[0]) - brightness(column[darkest]), 120, x)

    def test_files_are_what_the_generator_draws(self):
        files = make_assets.swatch_files()
        self.assertEqual(sorted(files), sorted("swatches/swatch%d.bmp" % n for n in range(1, 13)))
        for name, data in files.items():
            with self.subTest(name=name), open(os.path.join(ASSETS, name), "rb") as f:
                self.assertEqual(f.read(), data, "run python3 assets/make_assets.py")


if __name__ == "__main__":
    unittest.main()
