// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/tray.h"

namespace {

// Hides the window to the tray; without a tray it stays where the user can reach it.
void HideToTray(MainWindowModel& m, Services& s) {
  if (s.TrayAvailable()) m.Form1Visible = false;
}

}  // namespace

void ShowMainWindow(MainWindowModel& m) {
  m.Form1Visible = true;
  ++m.Form1BroughtToFront;
}

void CoolTrayIcon1Click(MainWindowModel& m, Services& s) {
  if (!m.TrayIconEnabled) return;
  if (m.Form1Visible)
    HideToTray(m, s);
  else
    ShowMainWindow(m);
}

void ApplicationMinimize(MainWindowModel& m, Services& s) {
  HideToTray(m, s);
  if (m.Form1Visible) ShowMainWindow(m);  // no tray: undone at once
}
