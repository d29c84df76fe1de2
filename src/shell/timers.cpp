// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/timers.h"

#include "display/clock_tick.h"

std::array<TimerCommand, 3> TimerPlan::Follow(const MainWindowModel& m, Services& s) {
  const TimerFlag* flags[] = {&m.Timer1, &m.Timer2, &m.Timer3};
  std::array<TimerCommand, 3> commands{};
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const TimerFlag& flag = *flags[i];
    if (!flag.Enabled()) {
      if (running_[i]) commands[i].kind = TimerCommand::Kind::Stop;
    } else if (flag.Starts() != startsSeen_[i]) {
      const bool clock = flags[i] == &m.Timer3;
      commands[i] = {TimerCommand::Kind::Start,
                     clock ? ClockRhythm::FirstDelay(s) : kCountingIntervalMs, clock};
    }
    running_[i] = flag.Enabled();
    startsSeen_[i] = flag.Starts();
  }
  return commands;
}
