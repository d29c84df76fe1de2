// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/main_window_model.h"
#include "model/services.h"

// ">" pressed: the stopwatch runs.
void Button2Click(MainWindowModel& m);
// "||" pressed: the stopwatch pauses and ">" can start it again.
void Button5Click(MainWindowModel& m);
// "-" pressed: the count goes back to 0, running or not.
void Button6Click(MainWindowModel& m);
// The stopwatch tick: the date redrawn, one second more, the tick sound, the count shown.
void Timer1Timer(MainWindowModel& m, Services& s);
