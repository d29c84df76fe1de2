// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "model/main_window_model.h"
#include "model/services.h"

// The stopwatch counts the time it has run, on the elapsed clock: a tick only looks at it,
// so a tick that comes late (a stall, a suspend) shows the right count at once, and a
// pause keeps the part of a second already run.

// ">" pressed: the stopwatch runs on from the time it has counted.
void StartStopwatch(MainWindowModel& m, Services& s);
// "||" pressed: the stopwatch pauses, keeping every millisecond it has run, and ">" can
// start it again.
void PauseStopwatch(MainWindowModel& m, Services& s);
// "-" pressed: the count goes back to 0, running or not.
void ResetStopwatch(MainWindowModel& m, Services& s);
// The stopwatch tick: the date read, then, when a whole second more has been run, the tick
// sound and the new count, then the date redrawn.
void StopwatchTick(MainWindowModel& m, Services& s);

// When, on the elapsed clock, the running stopwatch's next tick is due, `nowMs` being now:
// the moment its count next changes (at its largest count, which no longer changes, a
// second from now).
std::int64_t StopwatchNextTickMs(const MainWindowModel& m, std::int64_t nowMs);
