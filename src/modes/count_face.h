// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "model/main_window_model.h"

// The time face as the counting modes use it: the stopwatch and the countdown show
// their counts on it, and entering either mode zeroes it.

// Writes the count texts countHours to countSeconds (hours, minutes, seconds) for a count of
// seconds above 0 and shows them on the time face. A count of 0 or less leaves the texts
// as they are and shows them again.
void ShowCount(MainWindowModel& m, std::int32_t n);

// Shows 0 on the six time block digits; the dots and the date stay as they are.
void ZeroTimeFace(MainWindowModel& m);
