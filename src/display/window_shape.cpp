// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/window_shape.h"

#include <algorithm>

// Cuts the cell to a square reaching one pixel beyond 0 and kLargestWindowSide on both axes. Left
// -10 with Width 33 becomes left -1, width 24. A cell without area, or wholly outside, gives an
// empty Rect.
Rect SeenPartOf(const Cell& c) {
  if (c.Width <= 0 || c.Height <= 0) return {};
  const long long left = std::max<long long>(c.Left, -1);
  const long long top = std::max<long long>(c.Top, -1);
  // The 0LL makes the sum 64-bit, so a large Left plus Width cannot overflow int.
  const long long right = std::min<long long>(0LL + c.Left + c.Width, kLargestWindowSide + 1LL);
  const long long bottom = std::min<long long>(0LL + c.Top + c.Height, kLargestWindowSide + 1LL);
  if (right <= left || bottom <= top) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

// Slots are fixed: Image n uses n - 1 and the strip controls follow the face cells. A hidden one
// leaves its slot at the default Rect instead of shifting the others.
WindowShape ShapeOf(const MainWindowModel& m) {
  WindowShape shape{};
  for (int n = 1; n <= kFaceCells; ++n)
    if (const Cell& c = m.Image(n); c.Visible)
      shape[static_cast<std::size_t>(n - 1)] = SeenPartOf(c);
  const auto strip = m.Strip();
  for (std::size_t i = 0; i < strip.size(); ++i)
    if (strip[i]->Visible) shape[kFaceCells + i] = RectOf(*strip[i]);
  return shape;
}

namespace {

// `r` cut to a client area of this width and height.
Rect Within(const Rect& r, int width, int height) {
  if (r.Empty()) return {};
  const long long left = std::max<long long>(r.left, 0);
  const long long top = std::max<long long>(r.top, 0);
  const long long right = std::min<long long>(0LL + r.left + r.width, width);
  const long long bottom = std::min<long long>(0LL + r.top + r.height, height);
  if (right <= left || bottom <= top) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

}  // namespace

std::vector<Rect> PartsThatCanBeSeen(const MainWindowModel& m) {
  // Clamped to at least 1, so a zero or negative client size still leaves one pixel to cut
  // against.
  const int width = std::clamp(m.ClientWidth, 1, kLargestWindowSide);
  const int height = std::clamp(m.ClientHeight, 1, kLargestWindowSide);
  std::vector<Rect> parts;
  const auto add = [&](const Rect& r) {
    if (const Rect seen = Within(r, width, height); !seen.Empty()) parts.push_back(seen);
  };
  // Visible is not checked for face cells, so unlike in ShapeOf the result does not depend on the
  // digits shown.
  for (int n = 1; n <= kFaceCells; ++n) add(SeenPartOf(m.Image(n)));
  for (const StripControl* c : m.Strip())
    if (c->Visible) add(RectOf(*c));
  return parts;
}
