#pragma once

// Timing lines on stderr for measuring the clock, the stopwatch and the countdown
// against the wall clock: when the first frame and each clock tick's frame are painted,
// and when counting starts and ticks. Off unless asked for with
// QT_LOGGING_RULES="lumora.timing.debug=true".
class TimingLog {
 public:
  static bool On();

  // A clock tick has shown epoch second `second`; its frame is painted later when it lit
  // cells (`framePending`), or is on screen already when cells only went dark.
  void ClockShown(long long second, bool framePending);
  void Painted();  // a frame of the window has been painted
  void Count(const char* event, int elapsed, int remaining) const;

 private:
  bool firstFrameLogged_ = false;
  bool clockFramePending_ = false;
  long long second_ = 0;
};
