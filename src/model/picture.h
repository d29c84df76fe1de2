// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a cell shows: one of the twelve palette swatches (1 to 12). A picture is a
// plain value, so giving a picture to a cell copies it and every cell owns its own.
struct Picture {
  int swatch = 1;

  friend bool operator==(const Picture&, const Picture&) = default;
};
