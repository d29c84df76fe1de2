// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/main_window_model.h"

// The display scaling steps. A step moves and resizes the 188 face cells and, while the
// counter is 9 or more, resizes the window; it changes ScaleCounter by one. The model
// keeps every number exactly as the steps make them: no size is held at a minimum. A step
// that would take any number it changes outside the signed 32-bit range is refused as a
// whole and changes nothing.

// "-" pressed, or " -" chosen in "Масштаб": the display shrinks one step; refused when
// ScaleCounter is 0.
void ShrinkDisplay(MainWindowModel& m);

// "+" pressed, or " +" chosen in "Масштаб": the display grows one step.
void GrowDisplay(MainWindowModel& m);
