// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>

#include "app/elapsed_clock.h"

// The elapsed clock on a system that is neither Linux nor Windows: the standard library's
// steady clock. The wake timer is the Qt timer alone (elapsed_clock_qt.cpp).

std::int64_t ElapsedClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
