// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/modes.h"

#include "modes/count_face.h"

namespace {

// Alarm music started by the end of a countdown and still marked by "--" is stopped
// (or, still being opened, will not start).
void AlarmStopStep(MainWindowModel& m, Services& s) {
  if (!m.SpeedButton3.Visible) return;
  m.SpeedButton3.Visible = false;
  m.AlarmWaitsForMusic = false;
  s.RewindMusic();
}

void ResetCounters(MainWindowModel& m) {
  m.RemainingSeconds = 0;
  m.ElapsedSeconds = 0;
  m.stopwatchBankedMs = 0;
}

// The stopwatch stops with its mode; ">" can start it again, strip shown or hidden, so
// that ">" is enabled whenever the stopwatch is not running.
void StopStopwatch(MainWindowModel& m) {
  m.Timer1.SetEnabled(false);
  m.Button2.Enabled = true;
}

void ClockReturn(MainWindowModel& m) {
  ResetCounters(m);
  m.Timer2.SetEnabled(false);
  StopStopwatch(m);
  m.Timer3.SetEnabled(true);
  for (StripGroup g : {StripGroup::Stopwatch, StripGroup::Countdown, StripGroup::AlarmStop})
    SetStripGroupVisible(m, g, false);
}

bool CountdownEndedWithMusicPlayed(MainWindowModel& m, Services& s) {
  return m.N1 && m.RemainingSeconds == 0 && m.Label1 == "0" && m.Label2 == "0" && m.Label3 == "0" &&
         !m.Timer2.Enabled() && s.MusicFileOpen() && s.MusicPosition() > 0;
}

}  // namespace

void N1Click(MainWindowModel& m, Services& s) {
  AlarmStopStep(m, s);
  if (!m.N1) return ClockReturn(m);
  SetStripGroupVisible(m, StripGroup::Stopwatch, false);
  StopStopwatch(m);
  ResetCounters(m);
  m.Timer3.SetEnabled(false);
  ZeroTimeFace(m);
  SetStripGroupVisible(m, StripGroup::Countdown, !m.N6);
}

void N2Click(MainWindowModel& m, Services& s) {
  AlarmStopStep(m, s);
  if (!m.N2) return ClockReturn(m);
  SetStripGroupVisible(m, StripGroup::Countdown, false);
  m.Timer2.SetEnabled(false);
  m.Timer3.SetEnabled(false);
  ResetCounters(m);
  SetStripGroupVisible(m, StripGroup::Stopwatch, !m.N6);
  ZeroTimeFace(m);
}

void N6Click(MainWindowModel& m, Services& s) {
  if (m.N6) {
    for (StripControl* c : m.Strip()) c->Visible = false;
    return;
  }
  SetStripGroupVisible(m, StripGroup::Clock, true);
  if (m.N2) SetStripGroupVisible(m, StripGroup::Stopwatch, true);
  if (m.N1) SetStripGroupVisible(m, StripGroup::Countdown, true);
  if (CountdownEndedWithMusicPlayed(m, s)) m.SpeedButton3.Visible = true;
}

void N5Click(MainWindowModel& m, Services& s) {
  s.SetTickSoundOpen(m.N5);
}

void N12Click(MainWindowModel& m) {
  m.formStyle = m.N12 ? FormStyle::StayOnTop : FormStyle::Normal;
}
