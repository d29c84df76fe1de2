// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "model/main_window_model.h"
#include "model/services.h"

// The main window's life: created, closed, and the two ways the user closes it.

// The main window is being created: defaults, then the stored settings, then the stored
// ticks re-applied, then the colour groups painted. A layout read that would show nothing
// at all gives way to the default layout for this run (MainWindowModel::stored says so).
// The taskbar entry is hidden by the window itself each time it is shown.
void MainWindowCreated(MainWindowModel& m, Services& s);

// The main window closes: the settings are written, then the tray icon stops reacting. A
// failed write throws before anything else changes, so the window stays open and the next
// close tries again.
void MainWindowClosing(MainWindowModel& m, Services& s);

// The user chose to end without saving after a failed close: the tray icon stops reacting
// while the program ends, and the settings file stays as it is.
void MainWindowClosingWithoutSaving(MainWindowModel& m);

// The window system has the main window at `left`, `top` (a drag, the window manager, the
// program's own move). `byUser`: the user moves it (the window manager's move with the
// left button held), so the place shown is the one to keep.
void MainWindowMoved(MainWindowModel& m, int left, int top, bool byUser);

// The window system has the colour settings window at `left`, `top`.
void ColourWindowMoved(MainWindowModel& m, int left, int top);

// Text typed into the strip's edit box MainWindowModel::Strip()[index].
void StripEdited(MainWindowModel& m, std::size_t index, const std::string& text);

// "X" pressed or "Выход" chosen: the main window closes.
void AskToClose(MainWindowModel& m, Services& s);
