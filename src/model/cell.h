// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/picture.h"

// One square picture control of the main window (Image1 to Image204). Geometry is in
// pixels of the window's client area; the picture is always drawn stretched to the cell.
struct Cell {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Visible = true;
  Picture picture;

  friend bool operator==(const Cell&, const Cell&) = default;
};
