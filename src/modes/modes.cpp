// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/modes.h"

#include "modes/count_face.h"

namespace {

// Alarm music started by the end of a countdown and still marked by "--" is stopped
// (or, still being opened, will not start).
void AlarmStopStep(MainWindowModel& m, Services& s) {
  if (!m.alarmStopButton.Visible) return;
  m.alarmStopButton.Visible = false;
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
  m.stopwatchTimer.SetEnabled(false);
  m.stopwatchStartButton.Enabled = true;
}

void ClockReturn(MainWindowModel& m) {
  ResetCounters(m);
  m.countdownTimer.SetEnabled(false);
  StopStopwatch(m);
  m.clockTimer.SetEnabled(true);
  for (StripGroup g : {StripGroup::Stopwatch, StripGroup::Countdown, StripGroup::AlarmStop})
    SetStripGroupVisible(m, g, false);
}

bool CountdownEndedWithMusicPlayed(MainWindowModel& m, Services& s) {
  return m.countdownMode && m.RemainingSeconds == 0 && m.countHours == "0" &&
         m.countMinutes == "0" && m.countSeconds == "0" && !m.countdownTimer.Enabled() &&
         s.MusicFileOpen() && s.MusicPosition() > 0;
}

}  // namespace

void ToggleCountdownMode(MainWindowModel& m, Services& s) {
  AlarmStopStep(m, s);
  if (!m.countdownMode) return ClockReturn(m);
  SetStripGroupVisible(m, StripGroup::Stopwatch, false);
  StopStopwatch(m);
  ResetCounters(m);
  m.clockTimer.SetEnabled(false);
  ZeroTimeFace(m);
  SetStripGroupVisible(m, StripGroup::Countdown, !m.stripHidden);
}

void ToggleStopwatchMode(MainWindowModel& m, Services& s) {
  AlarmStopStep(m, s);
  if (!m.stopwatchMode) return ClockReturn(m);
  SetStripGroupVisible(m, StripGroup::Countdown, false);
  m.countdownTimer.SetEnabled(false);
  m.clockTimer.SetEnabled(false);
  ResetCounters(m);
  SetStripGroupVisible(m, StripGroup::Stopwatch, !m.stripHidden);
  ZeroTimeFace(m);
}

void ApplyStripHidden(MainWindowModel& m, Services& s) {
  if (m.stripHidden) {
    for (StripControl* c : m.Strip()) c->Visible = false;
    return;
  }
  SetStripGroupVisible(m, StripGroup::Clock, true);
  if (m.stopwatchMode) SetStripGroupVisible(m, StripGroup::Stopwatch, true);
  if (m.countdownMode) SetStripGroupVisible(m, StripGroup::Countdown, true);
  if (CountdownEndedWithMusicPlayed(m, s)) m.alarmStopButton.Visible = true;
}

void ToggleTickSound(MainWindowModel& m, Services& s) {
  s.SetTickSoundOpen(m.tickSound);
}

void ApplyStayOnTop(MainWindowModel& m) {
  m.formStyle = m.stayOnTop ? FormStyle::StayOnTop : FormStyle::Normal;
}
