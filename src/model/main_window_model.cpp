// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/main_window_model.h"

void FlipMenuTick(MainWindowModel& m, bool MainWindowModel::*tick) {
  m.*tick = !(m.*tick);
  if (!(m.*tick)) return;
  // Only a mode just ticked clears the other; ticks such as tickSound match neither test.
  if (tick == &MainWindowModel::countdownMode) m.stopwatchMode = false;
  if (tick == &MainWindowModel::stopwatchMode) m.countdownMode = false;
}

void SetStripGroupVisible(MainWindowModel& m, StripGroup group, bool visible) {
  // stripHidden is not consulted, so passing true sets Visible even while that tick is on.
  for (StripControl* c : m.Strip())
    if (c->group == group) c->Visible = visible;
}
