#pragma once

#include <cstdint>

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

// Writes the count texts Label1 to Label3 (hours, minutes, seconds) for a count of
// seconds above 0 and shows them on the time face. A count of 0 or less leaves the texts
// as they are and shows them again.
void ShowCount(MainWindowModel& m, std::int32_t n);
