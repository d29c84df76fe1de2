// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

class QSocketNotifier;

// The elapsed clock in milliseconds: it never steps with the wall clock and goes on while
// the machine sleeps (Linux: CLOCK_BOOTTIME; Windows: GetTickCount64).
std::int64_t ElapsedClockMs();

// A single-shot timer for a moment of the elapsed clock. On Linux it is a timerfd on
// CLOCK_BOOTTIME, so a moment that passes while the machine sleeps fires as soon as it
// wakes up (Qt's timers count on a clock that stops in a suspend, and would wait out the
// rest of their interval after it); elsewhere it is a precise Qt timer.
class WakeTimer : public QObject {
  Q_OBJECT

 public:
  explicit WakeTimer(QObject* parent = nullptr);
  ~WakeTimer() override;

  // Fires once at `atMs` of ElapsedClockMs(), at once when that has passed; an earlier
  // arming is replaced.
  void StartAt(std::int64_t atMs);
  void StartIn(int ms) { StartAt(ElapsedClockMs() + ms); }
  void Stop();
  bool IsActive() const { return active_; }

 signals:
  void timeout();

 private:
  void Fire();

  // The system's own timer, where it has one that counts through a suspend: one file per
  // platform (elapsed_clock_linux.cpp, elapsed_clock_qt.cpp for the Qt timer alone).
  void OpenSystemTimer();
  // Armed to fire in `inMs`; false where it cannot be, and the Qt timer serves.
  bool ArmSystemTimer(std::int64_t inMs);
  void DisarmSystemTimer();
  void CloseSystemTimer();

  int fd_ = -1;  // the timerfd, where there is one
  QSocketNotifier* notifier_ = nullptr;
  QTimer fallback_;
  bool active_ = false;
};
