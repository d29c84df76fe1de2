// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/clock_tick.h"

#include "display/glyphs.h"
#include "display/layout.h"

namespace {

// A clock reading is split into 14 digits, and entry i is drawn on the block digit at
// kDigitFirst[i], so both must keep the same order. ClockRhythm skips a reading whose second it
// showed last, while DateFaceTick draws the date digits at each call.
bool SameSecond(const LocalDateTime& a, const LocalDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

}  // namespace

std::array<int, 14> ClockDigits(const LocalDateTime& t) {
  return {t.hour / 10,        t.hour % 10,       t.minute / 10,    t.minute % 10, t.second / 10,
          t.second % 10,      t.day / 10,        t.day % 10,       t.month / 10,  t.month % 10,
          t.year / 1000 % 10, t.year / 100 % 10, t.year / 10 % 10, t.year % 10};
}

void ShowDateFace(MainWindowModel& m, const LocalDateTime& t) {
  const std::array<int, 14> digits = ClockDigits(t);
  // Entries 0 to 5 are the time, so the date begins at entry 6, the tens of the day.
  for (std::size_t i = 0; i < kDateDigitFirst.size(); ++i)
    ShowDigitAt(m, kDateDigitFirst[i], digits[6 + i]);
}

void ClockTick(MainWindowModel& m, Services& s, const LocalDateTime& now) {
  const std::array<int, 14> digits = ClockDigits(now);
  if (m.tickSound) s.StartTickSound();
  for (std::size_t i = 0; i < kDigitFirst.size(); ++i) ShowDigitAt(m, kDigitFirst[i], digits[i]);
}

int DateFaceTick(MainWindowModel& m, Services& s) {
  const LocalDateTime now = s.Now();
  ShowDateFace(m, now);
  return MsUntilNextClockTick(now.msec);
}

int ClockRhythm::Fire(MainWindowModel& m, Services& s) {
  const LocalDateTime now = s.Now();
  // Milliseconds don't count here: firing again at 998 ms into the shown second draws nothing and
  // returns 7.
  if (!shown_ || !SameSecond(*shown_, now)) {
    shown_ = now;
    ClockTick(m, s, now);
  }
  return MsUntilNextClockTick(now.msec);
}
