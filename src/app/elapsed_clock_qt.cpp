// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/elapsed_clock.h"

// The wake timer where the system has no timer of its own for it (Windows, and a system
// that is neither Linux nor Windows): the Qt timer alone.

void WakeTimer::OpenSystemTimer() {}
void WakeTimer::CloseSystemTimer() {}
bool WakeTimer::ArmSystemTimer(std::int64_t /*inMs*/) {
  return false;
}
void WakeTimer::DisarmSystemTimer() {}
