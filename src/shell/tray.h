// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/main_window_model.h"
#include "model/services.h"

// The main window and the tray icon: the program has no taskbar entry, so a window hidden
// or minimised comes back only through the tray icon, and only where a tray shows it.

// The tray icon clicked with the left button: a shown window hides to
// the tray, a hidden one comes back in front. A disabled icon (the window is closing)
// does nothing.
void TrayIconClicked(MainWindowModel& m, Services& s);

// The window was minimised (the window manager's button, a shortcut): it hides to the
// tray. Without a tray it is restored at once, since nothing could bring it back.
void MainWindowMinimized(MainWindowModel& m, Services& s);

// The window is shown and brought to the front (restored, raised and focused).
void ShowMainWindow(MainWindowModel& m);
