// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/main_window_model.h"
#include "model/services.h"

// "Таймер" chosen (its tick already flipped): enter countdown mode, or return to the clock.
void ToggleCountdownMode(MainWindowModel& m, Services& s);

// "Секундомер" chosen (its tick already flipped): enter stopwatch mode, or return to the clock.
void ToggleStopwatchMode(MainWindowModel& m, Services& s);

// "Убрать кнопки" chosen (its tick already flipped): hide the whole strip, or show the
// controls of the current mode again.
void ApplyStripHidden(MainWindowModel& m, Services& s);

// "Звук" chosen (its tick already flipped): the ticks play the tick sound while it is
// ticked, and the sound is made ready the first time.
void ToggleTickSound(MainWindowModel& m, Services& s);

// "Поверх всех окон" chosen (its tick already flipped): the window stays above all
// others while the item is ticked.
void ApplyStayOnTop(MainWindowModel& m);
