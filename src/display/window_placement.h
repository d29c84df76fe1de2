#pragma once

#include <span>

#include "display/window_shape.h"

struct ScreenPoint {
  int left = 0;
  int top = 0;

  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Where the main window goes at start, so that a stored position off every screen (a
// screen since unplugged, a hand-edited file) cannot leave the clock out of reach. A
// window that overlaps any screen by at least one pixel stays exactly where it is. One
// that overlaps none moves onto the nearest screen (the least distance between the two
// rectangles; the first listed on a tie): wholly inside it where it fits, and else with
// its top left corner, where the control strip lies, at the screen's. Screens without
// area are ignored; with none left the window stays. A window without area counts as one
// pixel at its top left corner.
ScreenPoint PlaceOnScreens(const Rect& window, std::span<const Rect> screens);
