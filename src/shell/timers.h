// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "model/main_window_model.h"
#include "model/services.h"

// What the platform's timer of one of the window's three timers is to do after a handler.
struct TimerCommand {
  enum class Kind {
    Keep,   // go on as it is (running in its rhythm, or stopped)
    Stop,   // stop
    Start,  // (re)start: first fire after delayMs
  };
  Kind kind = Kind::Keep;
  int delayMs = 0;
  // Fires once, to be started again by its own tick (the clock tick, which follows the wall
  // clock's second), rather than every delayMs.
  bool singleShot = false;

  friend bool operator==(const TimerCommand&, const TimerCommand&) = default;
};

// Makes the platform's timers follow the model's timer flags. A flag switched on from off
// starts a fresh interval: the stopwatch's and the countdown's ticks come every 1000 ms
// from then on; the clock tick comes just after the next wall-clock second, and each tick
// arms the next (ClockRhythm). A flag switched off stops its timer; a flag that stays on
// keeps its rhythm, whatever else changed.
class TimerPlan {
 public:
  static constexpr int kCountingIntervalMs = 1000;

  // Timer1, Timer2 and Timer3 in this order.
  std::array<TimerCommand, 3> Follow(const MainWindowModel& m, Services& s);

 private:
  std::array<std::uint32_t, 3> startsSeen_{};
  std::array<bool, 3> running_{};
};
