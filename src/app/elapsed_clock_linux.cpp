// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "app/elapsed_clock.h"

// The elapsed clock and the wake timer on Linux: CLOCK_BOOTTIME, and a timerfd on it.

std::int64_t ElapsedClockMs() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return std::int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

void WakeTimer::OpenSystemTimer() {
  fd_ = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ < 0) return;  // the Qt timer stands in
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) < 0) return;  // disarmed meanwhile
    Fire();
  });
}

void WakeTimer::CloseSystemTimer() {
  delete notifier_;
  if (fd_ >= 0) close(fd_);
}

bool WakeTimer::ArmSystemTimer(std::int64_t inMs) {
  if (fd_ < 0) return false;
  // Armed relative to now, which the kernel keeps on its own CLOCK_BOOTTIME (a clock faked
  // in the process, as libfaketime does, cannot put it off); 0 would disarm it, so a
  // moment already past is 1 ns.
  itimerspec arming{};
  arming.it_value.tv_sec = static_cast<time_t>(inMs / 1000);
  arming.it_value.tv_nsec = static_cast<long>(inMs % 1000 * 1'000'000);
  if (inMs == 0) arming.it_value.tv_nsec = 1;
  return timerfd_settime(fd_, 0, &arming, nullptr) == 0;
}

void WakeTimer::DisarmSystemTimer() {
  if (fd_ >= 0) {
    const itimerspec off{};
    timerfd_settime(fd_, 0, &off, nullptr);
  }
}
