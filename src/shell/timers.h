// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "model/main_window_model.h"
#include "model/services.h"

// The platform's timers: one for each of the window's three timers, and the date tick,
// which keeps the date face current in a counting mode while nothing counts. Each fires
// once when armed, and is armed again for its next tick.
enum PlatformTimer : std::size_t {
  kStopwatchTimer,
  kCountdownTimer,
  kClockTimer,
  kDateTimer,
  kPlatformTimers
};

// What one platform timer is to do after a handler.
struct TimerCommand {
  enum class Kind {
    Keep,   // go on as it is (armed, or stopped)
    Stop,   // stop
    Start,  // (re)arm: fire once at atMs
  };
  Kind kind = Kind::Keep;
  std::int64_t atMs = 0;  // on the elapsed clock (Services::ElapsedMs)

  friend bool operator==(const TimerCommand&, const TimerCommand&) = default;
};

// Makes the platform's timers follow the model. There is one wake-up a second in every
// mode, counting or not:
// - the stopwatch's and the countdown's ticks are armed for the moment their count next
//   changes on the elapsed clock, and armed again after each tick and each handler that
//   moves that moment ("-", a restart); a tick only looks at the time, so a late one shows
//   the right count and no run of ticks follows;
// - the clock tick comes just after the next wall-clock second from its switching on, and
//   each tick arms the next (ClockRhythm);
// - the date tick runs in a counting mode while nothing counts, just after each
//   wall-clock second, and each tick arms the next (DateFaceTick).
// A timer whose flag is switched off stops.
class TimerPlan {
 public:
  using Commands = std::array<TimerCommand, kPlatformTimers>;

  Commands Follow(const MainWindowModel& m, Services& s);

  // A count tick has fired: it is armed again by the next Follow.
  void Fired(PlatformTimer timer) { armed_[timer] = false; }

  // Whether the date tick runs: a counting mode in which nothing counts.
  static bool DateTickRuns(const MainWindowModel& m) {
    return !m.stopwatchTimer.Enabled() && !m.countdownTimer.Enabled() && !m.clockTimer.Enabled();
  }

 private:
  std::array<bool, kPlatformTimers> armed_{};
  std::array<std::int64_t, kPlatformTimers> armedAtMs_{};  // the count ticks' moments
  std::uint32_t clockStartsSeen_ = 0;
};
