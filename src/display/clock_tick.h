#pragma once

#include <array>

#include "model/main_window_model.h"
#include "model/services.h"

// The 14 digits of one reading in display order: hour, minute, second, day and month
// as tens and units, then the year's thousands, hundreds, tens and units.
std::array<int, 14> ClockDigits(const LocalDateTime& t);

// Draws the eight date block digits from a reading; the date dots are left alone.
void ShowDateFace(MainWindowModel& m, const LocalDateTime& t);

// The clock tick: one reading, the tick sound first when "Звук" is ticked, then the 14
// block digits. The separators are never touched.
void Timer3Timer(MainWindowModel& m, Services& s);

// The clock tick runs this long after each wall-clock second has begun, so the shown
// second changes with the real one instead of drifting against it.
inline constexpr int kClockTickAfterSecondMs = 5;

// Milliseconds from a reading `msIntoSecond` ms past a second to the next clock tick.
constexpr int MsUntilNextClockTick(int msIntoSecond) {
  return 1000 - msIntoSecond + kClockTickAfterSecondMs;
}
