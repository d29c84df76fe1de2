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
}

void ClockReturn(MainWindowModel& m) {
  ResetCounters(m);
  m.Timer2.SetEnabled(false);
  m.Timer1.SetEnabled(false);
  m.Timer3.SetEnabled(true);
  if (!m.N6) m.Button2.Enabled = true;
  for (StripControl* c : {&m.Button2, &m.Button5, &m.Button6, &m.Edit1, &m.Edit2, &m.Edit3,
                          &m.SpeedButton1, &m.SpeedButton2, &m.SpeedButton3})
    c->Visible = false;
}

bool CountdownEndedWithMusicPlayed(MainWindowModel& m, Services& s) {
  return m.N1 && m.RemainingSeconds == 0 && m.Label1 == "0" && m.Label2 == "0" && m.Label3 == "0" &&
         !m.Timer2.Enabled() && s.MusicFileOpen() && s.MusicPosition() > 0;
}

}  // namespace

void N1Click(MainWindowModel& m, Services& s) {
  AlarmStopStep(m, s);
  if (!m.N1) return ClockReturn(m);
  for (StripControl* c : {&m.Button2, &m.Button5, &m.Button6}) c->Visible = false;
  m.Timer1.SetEnabled(false);
  ResetCounters(m);
  m.Timer3.SetEnabled(false);
  ZeroTimeFace(m);
  for (StripControl* c : {&m.SpeedButton1, &m.SpeedButton2, &m.Edit1, &m.Edit2, &m.Edit3})
    c->Visible = !m.N6;
}

void N2Click(MainWindowModel& m, Services& s) {
  AlarmStopStep(m, s);
  if (!m.N2) return ClockReturn(m);
  for (StripControl* c : {&m.SpeedButton1, &m.SpeedButton2, &m.Edit1, &m.Edit2, &m.Edit3})
    c->Visible = false;
  m.Timer2.SetEnabled(false);
  m.Timer3.SetEnabled(false);
  ResetCounters(m);
  for (StripControl* c : {&m.Button2, &m.Button5, &m.Button6}) c->Visible = !m.N6;
  ZeroTimeFace(m);
}

void N6Click(MainWindowModel& m, Services& s) {
  if (m.N6) {
    for (StripControl* c :
         {&m.Button1, &m.Button3, &m.Button4, &m.Button2, &m.Button5, &m.Button6, &m.Edit1,
          &m.Edit2, &m.Edit3, &m.SpeedButton1, &m.SpeedButton2, &m.SpeedButton3})
      c->Visible = false;
    return;
  }
  for (StripControl* c : {&m.Button1, &m.Button3, &m.Button4}) c->Visible = true;
  if (m.N2)
    for (StripControl* c : {&m.Button2, &m.Button5, &m.Button6}) c->Visible = true;
  if (m.N1)
    for (StripControl* c : {&m.Edit1, &m.Edit2, &m.Edit3, &m.SpeedButton1, &m.SpeedButton2})
      c->Visible = true;
  if (CountdownEndedWithMusicPlayed(m, s)) m.SpeedButton3.Visible = true;
}

void N12Click(MainWindowModel& m) {
  m.formStyle = m.N12 ? FormStyle::StayOnTop : FormStyle::Normal;
}
