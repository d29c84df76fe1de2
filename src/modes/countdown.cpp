// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/countdown.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <stdexcept>

#include "display/clock_tick.h"
#include "modes/count_face.h"

std::int32_t ReadWholeNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int32_t value = 0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // from_chars takes no sign of its own here, so "--1" or "+-1" fail as they should.
  if (first == last || *first < '0' || *first > '9' || error != std::errc() || end != last)
    throw std::runtime_error("«" + text + "» не является целым числом");
  return negative ? -value : value;
}

namespace {

void PlayAlarm(Services& s) {
  s.RewindMusic();
  s.PlayMusic();
}

}  // namespace

void ChooseAlarmMusic(MainWindowModel& /*m*/, Services& s) {
  s.ShowOpenDialog(kMusicFileFilter);
}

void MusicDialogClosed(MainWindowModel& m, Services& s, const std::optional<std::string>& path) {
  if (!path) return;
  s.SetMusicFileName(*path);
  // The file being opened before, if any, is given up; an alarm waiting for it waits for
  // this one, unless this one cannot be opened at all.
  const bool alarmWaits = m.AlarmWaitsForMusic;
  m.MusicOpening = m.AlarmWaitsForMusic = false;
  s.OpenMusic();
  m.MusicOpening = true;
  m.AlarmWaitsForMusic = alarmWaits;
}

void MusicOpened(MainWindowModel& m, Services& s) {
  m.MusicOpening = false;
  m.countdownStartButton.Enabled = true;
  if (!m.AlarmWaitsForMusic) return;
  m.AlarmWaitsForMusic = false;
  PlayAlarm(s);
}

void MusicOpenFailed(MainWindowModel& m, const std::string& message) {
  m.MusicOpening = false;
  m.AlarmWaitsForMusic = false;
  throw std::runtime_error(message);
}

void MusicPlayFailed(MainWindowModel& m, const std::string& message) {
  m.AlarmWaitsForMusic = false;
  throw std::runtime_error(message);
}

void StartCountdown(MainWindowModel& m, Services& s) {
  for (StripControl* box : {&m.hoursBox, &m.minutesBox, &m.secondsBox})
    if (box->Text.empty()) box->Text = "0";
  const std::int32_t hours = ReadWholeNumber(m.hoursBox.Text);
  const std::int32_t minutes = ReadWholeNumber(m.minutesBox.Text);
  const std::int32_t seconds = ReadWholeNumber(m.secondsBox.Text);
  const std::int64_t total = std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60 + seconds;
  if (total < INT32_MIN || total > INT32_MAX) throw std::runtime_error("Слишком долгий отсчёт");
  // The new count's first tick: a second from now, or the next tick of the count that runs,
  // whose rhythm it keeps. It shows one second less than the total, and each second after
  // it one less again, down to the zero (a count of 0 ends at that first tick).
  const std::int64_t nowMs = s.ElapsedMs();
  const std::int64_t firstTickMs =
      m.countdownTimer.Enabled() ? std::max(CountdownNextTickMs(m, nowMs), nowMs) : nowMs + 1000;
  m.RemainingSeconds = static_cast<std::int32_t>(total);
  m.countdownZeroMs = firstTickMs + std::max<std::int64_t>(total - 1, 0) * 1000;
  m.countdownTimer.SetEnabled(true);
}

namespace {

// Whole seconds left when `ms` milliseconds are left, rounded up: 1 to 1000 ms is 1 s.
std::int32_t SecondsLeft(std::int64_t ms) {
  if (ms <= 0) return 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>((ms + 999) / 1000, INT32_MAX));
}

}  // namespace

void CountdownTick(MainWindowModel& m, Services& s) {
  ShowDateFace(m, s.Now());
  const std::int32_t shown = m.RemainingSeconds;
  if (shown >= 0) {  // a count below 0 is never lowered and never ends
    const std::int64_t msLeft = m.countdownZeroMs - s.ElapsedMs();
    const std::int32_t left = SecondsLeft(msLeft);
    if (left >= shown && msLeft > 0) return;  // early: no second has passed yet
    m.RemainingSeconds = std::min(shown, left);
  }
  if (m.RemainingSeconds == 0) {
    m.countHours = m.countMinutes = m.countSeconds = "0";
    m.countdownTimer.SetEnabled(false);
    if (m.MusicOpening)
      m.AlarmWaitsForMusic = true;
    else
      PlayAlarm(s);
    m.alarmStopButton.Visible = !m.stripHidden;
  }
  if (m.tickSound && m.RemainingSeconds > 0) s.StartTickSound();
  ShowCount(m, m.RemainingSeconds);
}

void StopAlarm(MainWindowModel& m, Services& s) {
  m.AlarmWaitsForMusic = false;
  s.RewindMusic();
  m.alarmStopButton.Visible = false;
}

std::int64_t CountdownNextTickMs(const MainWindowModel& m, std::int64_t nowMs) {
  const std::int64_t zero = m.countdownZeroMs;
  if (m.RemainingSeconds > 0) return zero - (std::int64_t{m.RemainingSeconds} - 1) * 1000;
  if (m.RemainingSeconds == 0) return zero;  // a count of 0: its only tick
  if (nowMs < zero) return zero;
  return zero + ((nowMs - zero) / 1000 + 1) * 1000;
}
