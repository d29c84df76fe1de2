#include "display/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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

ScreenPoint PlaceOnScreens(const Rect& window, std::span<const Rect> screens) {
  const Box w = BoxOf(window);
  const Rect* nearest = nullptr;
  double nearestDistance = std::numeric_limits<double>::infinity();
  for (const Rect& screen : screens) {
    if (screen.width <= 0 || screen.height <= 0) continue;
    const Box s = BoxOf(screen);
    if (Overlap(w, s)) return {window.left, window.top};
    const double dx = static_cast<double>(Gap(w.left, w.right, s.left, s.right));
    const double dy = static_cast<double>(Gap(w.top, w.bottom, s.top, s.bottom));
    const double distance = dx * dx + dy * dy;
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = &screen;
    }
  }
  if (!nearest) return {window.left, window.top};
  const Box s = BoxOf(*nearest);
  return {static_cast<int>(Fit(w.left, w.right - w.left, s.left, s.right)),
          static_cast<int>(Fit(w.top, w.bottom - w.top, s.top, s.bottom))};
}
