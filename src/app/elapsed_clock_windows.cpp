// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/elapsed_clock.h"

// Last: its min and max macros would spoil the headers above.
#include <windows.h>

// The elapsed clock on Windows; the wake timer is the Qt timer alone (elapsed_clock_qt.cpp).

std::int64_t ElapsedClockMs() {
  return static_cast<std::int64_t>(GetTickCount64());  // sleep and hibernation included
}
