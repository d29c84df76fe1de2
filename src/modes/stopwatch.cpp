// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/stopwatch.h"

#include "display/clock_tick.h"
#include "modes/count_face.h"

void Button2Click(MainWindowModel& m) {
  m.Timer1.SetEnabled(true);
  m.Button2.Enabled = false;
}

void Button5Click(MainWindowModel& m) {
  m.Timer1.SetEnabled(false);
  m.Button2.Enabled = true;
}

void Button6Click(MainWindowModel& m) {
  m.ElapsedSeconds = 0;
  ZeroTimeFace(m);
}

void Timer1Timer(MainWindowModel& m, Services& s) {
  const LocalDateTime today = s.Now();
  ++m.ElapsedSeconds;
  if (m.N5) s.StartTickSound();
  ShowCount(m, m.ElapsedSeconds);
  ShowDateFace(m, today);
}
