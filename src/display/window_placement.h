// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include "display/window_shape.h"

struct ScreenPoint {
  int left = 0;
  int top = 0;

  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Where a window goes at start, so that a stored position off every screen (a screen since
// unplugged, a hand-edited file) cannot leave it out of reach. `parts` are what can be seen
// of the window, in its own pixels (empty ones count for nothing). A window stays exactly
// where it is while any part overlaps a screen by at least one pixel. Otherwise it moves so
// that the box around its parts lands on the nearest screen (the least distance between
// the two; the first listed on a tie): wholly inside it where it fits, and else with the
// box's top left corner, where the control strip lies, at the screen's. Screens without
// area are ignored; with none left the window stays. A window without any part counts as
// one pixel at its top left corner.
ScreenPoint PlaceOnScreens(ScreenPoint window, std::span<const Rect> parts,
                           std::span<const Rect> screens);

// The main window placed at start: what counts is what the user can see and reach of it,
// its lit cells and shown strip controls, not its see-through rectangle. A place brought
// onto a screen is for this run only (MainWindowModel::stored): the close writes the one
// read back, unless the user moves the window.
void KeepOnScreens(MainWindowModel& m, std::span<const Rect> screens);

// Whether any part of the window that can be seen (PartsThatCanBeSeen) lies on a screen, with
// the window where the model has it.
bool SeenOnScreens(const MainWindowModel& m, std::span<const Rect> screens);
