// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/form_lifecycle.h"

#include "appearance/palette.h"
#include "modes/modes.h"
#include "settings/params.h"

void FormCreate(MainWindowModel& m, Services& s) {
  m.TimeColorIndex = 1;
  m.TimeDotsColorIndex = 2;
  m.DateColorIndex = 3;
  m.DateDotsColorIndex = 9;
  m.ElapsedSeconds = 0;
  m.ScaleCounter = 22;
  ReadParams(m, s);
  if (m.N6) N6Click(m, s);
  if (m.N12) N12Click(m);
  StartupColourStep(m);
}

void FormClose(MainWindowModel& m, Services& s) {
  WriteParams(m, s);  // a failed write throws here: the window stays open
  m.TrayIconEnabled = false;
}

void Button1Click(MainWindowModel& /*m*/, Services& s) {
  s.CloseMainWindow();
}

void N8Click(MainWindowModel& /*m*/, Services& s) {
  s.CloseMainWindow();
}
