// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/tray.h"

namespace {

// Hides the window to the tray; without a tray it stays where the user can reach it.
void HideToTray(MainWindowModel& m, Services& s) {
  if (s.TrayAvailable()) m.mainWindowShown = false;
}

}  // namespace

void ShowMainWindow(MainWindowModel& m) {
  m.mainWindowShown = true;
  ++m.mainWindowBroughtToFront;
}

void TrayIconClicked(MainWindowModel& m, Services& s) {
  if (!m.TrayIconEnabled) return;
  if (m.mainWindowShown)
    HideToTray(m, s);
  else
    ShowMainWindow(m);
}

void MainWindowMinimized(MainWindowModel& m, Services& s) {
  HideToTray(m, s);
  if (m.mainWindowShown) ShowMainWindow(m);  // no tray: undone at once
}
