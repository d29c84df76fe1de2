// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The enabled flag of one of the window's 1000 ms timers. Turning it on from off starts
// a fresh interval, which the Qt layer sees as a new value of `starts`; setting the flag
// to the value it already has changes nothing. An off-and-on inside one handler therefore
// restarts the timer even though `enabled` ends where it began.
class TimerFlag {
 public:
  explicit TimerFlag(bool enabled = false) : enabled_(enabled), starts_(enabled ? 1u : 0u) {}

  bool Enabled() const { return enabled_; }
  std::uint32_t Starts() const { return starts_; }  // how often the timer was switched on

  void SetEnabled(bool on) {
    if (on && !enabled_) ++starts_;
    enabled_ = on;
  }

  friend bool operator==(const TimerFlag&, const TimerFlag&) = default;

 private:
  bool enabled_;
  std::uint32_t starts_;
};
