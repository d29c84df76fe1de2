// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Timing lines on stderr for measuring the clock, the stopwatch and the countdown
// against the wall clock: when the first frame and each clock tick's frame are painted,
// and when counting starts and ticks. Off unless asked for with
// QT_LOGGING_RULES="lumora.timing.debug=true".
class TimingLog {
 public:
  static bool On();

  // A clock tick has shown epoch second `second` (its change of shape is on its way to the
  // screen: a tick paints nothing).
  void ClockShown(long long second) const;
  void Painted();  // a frame of the window has been painted: the first one is logged
  void Count(const char* event, int elapsed, int remaining) const;

 private:
  bool firstFrameLogged_ = false;
};
