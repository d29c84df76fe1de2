// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "display/layout.h"
#include "model/main_window_model.h"

// A rectangle in pixels: of the window's client area, or of the screen.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest window side the window system takes (X11 sizes are 16-bit).
inline constexpr int kLargestWindowSide = 32767;

// The part of a cell that can ever be seen: a window is at most 32,767 pixels a side, so
// the rest of a cell that reaches beyond (only a hand-edited settings file makes one) is
// cut off. Empty for a cell of no width or height.
Rect SeenPartOf(const Cell& cell);

// Where a strip control stands.
constexpr Rect RectOf(const StripControl& c) {
  return {c.Left, c.Top, c.Width, c.Height};
}

// The window's shape: only these rectangles are seen and take the mouse. One slot for
// each face cell (Image1 to Image188, in number order) and then for each strip control (in
// the strip's order), empty while that part is not shown, so that a change of shape is a
// change of slots.
inline constexpr std::size_t kShapeSlots = kFaceCells + MainWindowModel::kStripSize;
using WindowShape = std::array<Rect, kShapeSlots>;
WindowShape ShapeOf(const MainWindowModel& m);

// What of the window can be seen at any time with its present sizes: every face cell, lit
// or not, and every shown strip control, each cut to the window's client area (at least
// one and at most kLargestWindowSide pixels a side, as the window system makes it); parts
// with nothing left are left out.
std::vector<Rect> PartsThatCanBeSeen(const MainWindowModel& m);
