// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/timers.h"

#include "display/clock_tick.h"
#include "modes/countdown.h"
#include "modes/stopwatch.h"

// Compares the model's timer flags with what is armed and returns one command for each platform
// timer; a timer with nothing to change stays Keep. armed_ is updated as if the commands were
// already carried out, so the caller has to carry out one set before it asks for the next.
TimerPlan::Commands TimerPlan::Follow(const MainWindowModel& m, Services& s) {
  Commands commands{};
  const std::int64_t nowMs = s.ElapsedMs();
  const auto stop = [&](PlatformTimer t) {
    if (armed_[t]) commands[t].kind = TimerCommand::Kind::Stop;
    armed_[t] = false;
  };
  const auto arm = [&](PlatformTimer t, std::int64_t atMs) {
    commands[t] = {TimerCommand::Kind::Start, atMs};
    armed_[t] = true;
    armedAtMs_[t] = atMs;
  };

  // The count ticks: armed for the count's next change, wherever that has moved.
  const bool counting[] = {m.stopwatchTimer.Enabled(), m.countdownTimer.Enabled()};
  for (PlatformTimer t : {kStopwatchTimer, kCountdownTimer}) {
    if (!counting[t]) {
      stop(t);
      continue;
    }
    const std::int64_t due =
        t == kStopwatchTimer ? StopwatchNextTickMs(m, nowMs) : CountdownNextTickMs(m, nowMs);
    // Fired clears armed_, so a spent tick is armed again even if its moment is the same.
    if (!armed_[t] || armedAtMs_[t] != due) arm(t, due);
  }

  // The wall-clock ticks arm themselves after each tick; here they start and stop.
  const auto nextSecondMs = [&] { return nowMs + ClockRhythm::FirstDelay(s); };
  // A clock switched off and on within one handler still looks armed; the changed Starts() gives
  // it away.
  if (!m.clockTimer.Enabled())
    stop(kClockTimer);
  else if (!armed_[kClockTimer] || m.clockTimer.Starts() != clockStartsSeen_)
    arm(kClockTimer, nextSecondMs());
  clockStartsSeen_ = m.clockTimer.Starts();
  if (!DateTickRuns(m))
    stop(kDateTimer);
  else if (!armed_[kDateTimer])
    arm(kDateTimer, nextSecondMs());
  return commands;
}
