// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/elapsed_clock.h"

#include <QSocketNotifier>
#include <algorithm>
#include <chrono>
#include <climits>

#if defined(Q_OS_LINUX)
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

std::int64_t ElapsedClockMs() {
#if defined(Q_OS_LINUX)
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return std::int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
#elif defined(Q_OS_WIN)
  return static_cast<std::int64_t>(GetTickCount64());  // sleep and hibernation included
#else
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
#endif
}

WakeTimer::WakeTimer(QObject* parent) : QObject(parent) {
  fallback_.setSingleShot(true);
  fallback_.setTimerType(Qt::PreciseTimer);
  connect(&fallback_, &QTimer::timeout, this, &WakeTimer::Fire);
#if defined(Q_OS_LINUX)
  fd_ = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ < 0) return;  // the Qt timer stands in
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) < 0) return;  // disarmed meanwhile
    Fire();
  });
#endif
}

WakeTimer::~WakeTimer() {
#if defined(Q_OS_LINUX)
  delete notifier_;
  if (fd_ >= 0) close(fd_);
#endif
}

void WakeTimer::StartAt(std::int64_t atMs) {
  active_ = true;
  const std::int64_t inMs = std::max<std::int64_t>(atMs - ElapsedClockMs(), 0);
#if defined(Q_OS_LINUX)
  if (fd_ >= 0) {
    // Armed relative to now, which the kernel keeps on its own CLOCK_BOOTTIME (a clock faked
    // in the process, as libfaketime does, cannot put it off); 0 would disarm it, so a
    // moment already past is 1 ns.
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(inMs / 1000);
    spec.it_value.tv_nsec = static_cast<long>(inMs % 1000 * 1'000'000);
    if (inMs == 0) spec.it_value.tv_nsec = 1;
    if (timerfd_settime(fd_, 0, &spec, nullptr) == 0) return;
  }
#endif
  fallback_.start(static_cast<int>(std::min<std::int64_t>(inMs, INT32_MAX)));
}

void WakeTimer::Stop() {
  active_ = false;
  fallback_.stop();
#if defined(Q_OS_LINUX)
  if (fd_ >= 0) {
    const itimerspec off{};
    timerfd_settime(fd_, 0, &off, nullptr);
  }
#endif
}

void WakeTimer::Fire() {
  if (!active_) return;
  active_ = false;
  emit timeout();
}
