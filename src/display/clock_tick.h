// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

#include "model/main_window_model.h"
#include "model/services.h"

// The 14 digits of one reading in display order: hour, minute, second, day and month
// as tens and units, then the year's thousands, hundreds, tens and units.
std::array<int, 14> ClockDigits(const LocalDateTime& t);

// Draws the eight date block digits from a reading; the date dots are left alone.
void ShowDateFace(MainWindowModel& m, const LocalDateTime& t);

// The clock tick on one reading of the clock: the tick sound first when "Звук" is
// ticked, then the 14 block digits. The separators are never touched.
void ClockTick(MainWindowModel& m, Services& s, const LocalDateTime& now);

// A second has passed in a counting mode while nothing counts (no clock tick, no count
// tick): the date face follows the calendar, silently, from one reading of the clock.
// Returns the milliseconds until the next such tick, just after the next wall-clock second.
int DateFaceTick(MainWindowModel& m, Services& s);

// The clock tick runs this long after each wall-clock second has begun, so the shown
// second changes with the real one instead of drifting against it.
inline constexpr int kClockTickAfterSecondMs = 5;

// Milliseconds from a reading `msIntoSecond` ms past a second to the next clock tick.
constexpr int MsUntilNextClockTick(int msIntoSecond) {
  return 1000 - msIntoSecond + kClockTickAfterSecondMs;
}

// The clock timer's rhythm: a single-shot timer re-armed after every tick for just after the next
// wall-clock second, so it never drifts, and a guard so that no second is shown twice
// (a timer that fires early, or a clock set back by less than a second).
class ClockRhythm {
 public:
  // The clock timer fired: the clock is read once; ClockTick runs on that reading unless its
  // second is the one shown last. Returns the milliseconds until the next tick.
  int Fire(MainWindowModel& m, Services& s);

  // Milliseconds from now until the first tick after the clock timer is switched on.
  static int FirstDelay(Services& s) { return MsUntilNextClockTick(s.Now().msec); }

  // The reading last shown, if any.
  const std::optional<LocalDateTime>& Shown() const { return shown_; }

 private:
  std::optional<LocalDateTime> shown_;
};
