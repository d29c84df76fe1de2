// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/stopwatch.h"

#include <algorithm>
#include <climits>

#include "display/clock_tick.h"
#include "modes/count_face.h"

namespace {

// Milliseconds the stopwatch has run up to `nowMs`.
std::int64_t RunMs(const MainWindowModel& m, std::int64_t nowMs) {
  std::int64_t ms = m.stopwatchBankedMs;
  if (m.stopwatchTimer.Enabled()) ms += std::max<std::int64_t>(0, nowMs - m.stopwatchRunSinceMs);
  return ms;
}

// The whole seconds of a running time, as the count shows them (at most 68 years).
std::int32_t WholeSeconds(std::int64_t ms) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(ms / 1000, INT32_MAX));
}

}  // namespace

void StartStopwatch(MainWindowModel& m, Services& s) {
  if (!m.stopwatchTimer.Enabled()) m.stopwatchRunSinceMs = s.ElapsedMs();
  m.stopwatchTimer.SetEnabled(true);
  m.stopwatchStartButton.Enabled = false;
}

void PauseStopwatch(MainWindowModel& m, Services& s) {
  if (m.stopwatchTimer.Enabled()) {
    m.stopwatchBankedMs = RunMs(m, s.ElapsedMs());
    // A second completed just before the pause, whose tick had not come yet, is shown.
    const std::int32_t count = WholeSeconds(m.stopwatchBankedMs);
    if (count != m.ElapsedSeconds) {
      m.ElapsedSeconds = count;
      ShowCount(m, count);
    }
  }
  m.stopwatchTimer.SetEnabled(false);
  m.stopwatchStartButton.Enabled = true;
}

void ResetStopwatch(MainWindowModel& m, Services& s) {
  m.ElapsedSeconds = 0;
  m.stopwatchBankedMs = 0;
  m.stopwatchRunSinceMs = s.ElapsedMs();  // a running stopwatch counts on from here
  ZeroTimeFace(m);
}

void StopwatchTick(MainWindowModel& m, Services& s) {
  const LocalDateTime today = s.Now();
  const std::int32_t count = WholeSeconds(RunMs(m, s.ElapsedMs()));
  if (count != m.ElapsedSeconds) {  // a tick that finds no new second shows nothing new
    m.ElapsedSeconds = count;
    if (m.tickSound) s.StartTickSound();
    ShowCount(m, count);
  }
  ShowDateFace(m, today);
}

std::int64_t StopwatchNextTickMs(const MainWindowModel& m, std::int64_t nowMs) {
  if (m.ElapsedSeconds == INT32_MAX) return nowMs + 1000;
  return m.stopwatchRunSinceMs + (std::int64_t{m.ElapsedSeconds} + 1) * 1000 - m.stopwatchBankedMs;
}
