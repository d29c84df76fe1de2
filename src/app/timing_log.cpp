// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/timing_log.h"

#include <QDateTime>
#include <QLoggingCategory>

// Each line carries wall-clock milliseconds since the Unix epoch; qCDebug evaluates its arguments,
// NowMs() included, only while the category is enabled.
Q_LOGGING_CATEGORY(lcTiming, "lumora.timing", QtInfoMsg)

namespace {

long long NowMs() {
  return static_cast<long long>(QDateTime::currentMSecsSinceEpoch());
}

}  // namespace

bool TimingLog::On() {
  return lcTiming().isDebugEnabled();
}

void TimingLog::ClockShown(long long second) const {
  qCDebug(lcTiming, "clock-frame epoch_ms=%lld second=%lld", NowMs(), second);
}

void TimingLog::Painted() {
  // Testing On() before the flag is set keeps a frame painted while logging is off from using up
  // the single line.
  if (firstFrameLogged_ || !On()) return;
  firstFrameLogged_ = true;
  qCDebug(lcTiming, "first-frame epoch_ms=%lld", NowMs());
}

void TimingLog::Count(const char* event, int elapsed, int remaining) const {
  qCDebug(lcTiming, "%s epoch_ms=%lld elapsed=%d remaining=%d", event, NowMs(), elapsed, remaining);
}
