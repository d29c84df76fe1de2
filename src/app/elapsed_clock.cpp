// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/elapsed_clock.h"

#include <algorithm>
#include <climits>

// What the wake timer is on every platform; the elapsed clock and the system's own timer
// are in one file per platform, which src/CMakeLists.txt picks: elapsed_clock_linux.cpp,
// elapsed_clock_windows.cpp and elapsed_clock_none.cpp, the last two with the Qt timer
// alone (elapsed_clock_qt.cpp).

WakeTimer::WakeTimer(QObject* parent) : QObject(parent) {
  fallback_.setSingleShot(true);
  fallback_.setTimerType(Qt::PreciseTimer);
  connect(&fallback_, &QTimer::timeout, this, &WakeTimer::Fire);
  OpenSystemTimer();
}

WakeTimer::~WakeTimer() {
  CloseSystemTimer();
}

void WakeTimer::StartAt(std::int64_t atMs) {
  active_ = true;
  const std::int64_t inMs = std::max<std::int64_t>(atMs - ElapsedClockMs(), 0);
  if (ArmSystemTimer(inMs)) return;
  fallback_.start(static_cast<int>(std::min<std::int64_t>(inMs, INT32_MAX)));
}

void WakeTimer::Stop() {
  active_ = false;
  fallback_.stop();
  DisarmSystemTimer();
}

void WakeTimer::Fire() {
  if (!active_) return;
  active_ = false;
  emit timeout();
}
