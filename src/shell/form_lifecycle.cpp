// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/form_lifecycle.h"

#include "appearance/palette.h"
#include "modes/modes.h"
#include "settings/params.h"
#include "settings/stored_layout.h"

void FormCreate(MainWindowModel& m, Services& s) {
  m.TimeColorIndex = 1;
  m.TimeDotsColorIndex = 2;
  m.DateColorIndex = 3;
  m.DateDotsColorIndex = 9;
  m.ElapsedSeconds = 0;
  m.ScaleCounter = 22;
  ReadParams(m, s);
  RememberStoredLayout(m);
  if (m.N6) N6Click(m, s);
  if (m.N12) N12Click(m);
  StartupColourStep(m);
  // Sizes read that leave nothing to be seen would leave the user no way to the clock.
  if (LayoutShowsNothing(m)) ShowDefaultLayoutForThisRun(m);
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
