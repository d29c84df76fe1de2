// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/main_window_model.h"

// The layout the settings file gave at start (MainWindowModel::stored), and a layout of
// this run's own put in its place: the default one, where the file's would show nothing.

// Takes note of the layout just read as the settings file's own.
void RememberStoredLayout(MainWindowModel& m);

// Whether nothing of the window could be seen with these sizes, wherever it stood: no face
// cell (lit or not) and no shown strip control has a pixel within the window's client
// area, as with a window or cells of no size, or cells all outside the window.
bool LayoutShowsNothing(const MainWindowModel& m);

// The default layout (the window's place and size, every cell's place and size, the scale
// step 22) shown in place of the file's for this run only: the close writes the file's
// own back, unless the user moves the window or changes its scale.
void ShowDefaultLayoutForThisRun(MainWindowModel& m);

// "--reset-layout": the default layout in place of the file's, written at the close. The
// colours and the ticks stay as read.
void ResetLayout(MainWindowModel& m);

// The user moved the window (dragged it, or the window manager moved it at the user's
// request): what is shown is what the close writes, its place and, where the whole
// layout was this run's own, the rest of it.
void WindowMovedByUser(MainWindowModel& m);

// The model as the settings file is to store it: the file's own layout where this run
// showed one of its own and the user left it as it was (the default layout not scaled,
// the place not moved).
MainWindowModel ForSettingsFile(const MainWindowModel& m);
