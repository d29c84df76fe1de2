// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/form_lifecycle.h"

#include "appearance/palette.h"
#include "modes/modes.h"
#include "settings/params.h"
#include "settings/stored_layout.h"

void MainWindowCreated(MainWindowModel& m, Services& s) {
  m.TimeColorIndex = 1;
  m.TimeDotsColorIndex = 2;
  m.DateColorIndex = 3;
  m.DateDotsColorIndex = 9;
  m.ElapsedSeconds = 0;
  m.ScaleCounter = 22;
  ReadParams(m, s);
  RememberStoredLayout(m);
  if (m.stripHidden) ApplyStripHidden(m, s);
  if (m.stayOnTop) ApplyStayOnTop(m);
  StartupColourStep(m);
  // Sizes read that leave nothing to be seen would leave the user no way to the clock.
  if (LayoutShowsNothing(m)) ShowDefaultLayoutForThisRun(m);
}

void MainWindowClosing(MainWindowModel& m, Services& s) {
  WriteParams(m, s);  // a failed write throws here: the window stays open
  m.TrayIconEnabled = false;
}

void AskToClose(MainWindowModel& /*m*/, Services& s) {
  s.CloseMainWindow();
}
