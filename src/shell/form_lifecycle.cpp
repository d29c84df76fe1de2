// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/form_lifecycle.h"

#include "appearance/palette.h"
#include "modes/modes.h"
#include "settings/params.h"
#include "settings/stored_layout.h"

void MainWindowCreated(MainWindowModel& m, Services& s) {
  for (std::size_t g = 0; g < kColourGroups.size(); ++g)
    IndexOf(m, static_cast<ColourGroup>(g)) = kDesignColourIndices[g];
  m.ElapsedSeconds = 0;
  m.ScaleCounter = kDesignScaleCounter;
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

void MainWindowClosingWithoutSaving(MainWindowModel& m) {
  m.TrayIconEnabled = false;
}

void MainWindowMoved(MainWindowModel& m, int left, int top, bool byUser) {
  m.Left = left;
  m.Top = top;
  if (byUser) WindowMovedByUser(m);
}

void ColourWindowMoved(MainWindowModel& m, int left, int top) {
  m.colourWindow.Left = left;
  m.colourWindow.Top = top;
}

void StripEdited(MainWindowModel& m, std::size_t index, const std::string& text) {
  m.Strip().at(index)->Text = text;
}

void AskToClose(MainWindowModel& /*m*/, Services& s) {
  s.CloseMainWindow();
}
