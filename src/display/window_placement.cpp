// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/window_placement.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Edges in 64 bits: a stored position may be anywhere in the int range.
struct Box {
  std::int64_t left, top, right, bottom;
};

Box BoxOf(const Rect& r) {
  return {r.left, r.top, std::int64_t{r.left} + std::max(r.width, 1),
          std::int64_t{r.top} + std::max(r.height, 1)};
}

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The gap between two ranges along one axis, 0 when they overlap.
std::int64_t Gap(std::int64_t aFrom, std::int64_t aTo, std::int64_t bFrom, std::int64_t bTo) {
  if (aTo <= bFrom) return bFrom - aTo;
  if (bTo <= aFrom) return aFrom - bTo;
  return 0;
}

// The window's start along one axis, moved into the screen's range where it fits.
std::int64_t Fit(std::int64_t start, std::int64_t size, std::int64_t from, std::int64_t to) {
  if (size >= to - from) return from;
  return std::clamp(start, from, to - size);
}

}  // namespace

ScreenPoint PlaceOnScreens(ScreenPoint window, std::span<const Rect> parts,
                           std::span<const Rect> screens) {
  // The visible parts on the screen, and the box around them.
  std::vector<Box> seen;
  for (const Rect& part : parts)
    if (!part.Empty())
      seen.push_back({std::int64_t{window.left} + part.left, std::int64_t{window.top} + part.top,
                      std::int64_t{window.left} + part.left + part.width,
                      std::int64_t{window.top} + part.top + part.height});
  if (seen.empty()) seen.push_back(BoxOf({window.left, window.top, 1, 1}));
  Box all = seen.front();
  for (const Box& b : seen)
    all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
           std::max(all.bottom, b.bottom)};

  const Rect* nearest = nullptr;
  double nearestDistance = std::numeric_limits<double>::infinity();
  for (const Rect& screen : screens) {
    if (screen.Empty()) continue;
    const Box s = BoxOf(screen);
    for (const Box& b : seen)
      if (Overlap(b, s)) return window;
    const double dx = static_cast<double>(Gap(all.left, all.right, s.left, s.right));
    const double dy = static_cast<double>(Gap(all.top, all.bottom, s.top, s.bottom));
    const double distance = dx * dx + dy * dy;
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = &screen;
    }
  }
  if (!nearest) return window;
  const Box s = BoxOf(*nearest);
  // The box moves onto the screen; the window moves with it.
  const std::int64_t left = Fit(all.left, all.right - all.left, s.left, s.right);
  const std::int64_t top = Fit(all.top, all.bottom - all.top, s.top, s.bottom);
  const auto clamp = [](std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
  };
  return {clamp(window.left + (left - all.left)), clamp(window.top + (top - all.top))};
}

void KeepOnScreens(MainWindowModel& m, std::span<const Rect> screens) {
  const WindowShape shape = ShapeOf(m);
  const ScreenPoint place = PlaceOnScreens({m.Left, m.Top}, shape, screens);
  if (place == ScreenPoint{m.Left, m.Top}) return;
  m.Left = place.left;
  m.Top = place.top;
  m.stored.placeForThisRun = true;  // a screen missing now may be back next time
}

bool SeenOnScreens(const MainWindowModel& m, std::span<const Rect> screens) {
  for (const Rect& part : PartsThatCanBeSeen(m)) {
    const Box b = BoxOf({0, 0, part.width, part.height});
    const Box on = {b.left + m.Left + part.left, b.top + m.Top + part.top,
                    b.right + m.Left + part.left, b.bottom + m.Top + part.top};
    for (const Rect& screen : screens)
      if (!screen.Empty() && Overlap(on, BoxOf(screen))) return true;
  }
  return false;
}
