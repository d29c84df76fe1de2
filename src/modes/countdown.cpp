// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/countdown.h"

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

void SpeedButton1Click(MainWindowModel& /*m*/, Services& s) {
  s.ShowOpenDialog(kMusicFileFilter);
}

void OpenDialog1Closed(MainWindowModel& m, Services& s, const std::optional<std::string>& path) {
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

void MediaPlayer1Opened(MainWindowModel& m, Services& s) {
  m.MusicOpening = false;
  m.SpeedButton2.Enabled = true;
  if (!m.AlarmWaitsForMusic) return;
  m.AlarmWaitsForMusic = false;
  PlayAlarm(s);
}

void MediaPlayer1OpenFailed(MainWindowModel& m, const std::string& message) {
  m.MusicOpening = false;
  m.AlarmWaitsForMusic = false;
  throw std::runtime_error(message);
}

void MediaPlayer1PlayFailed(MainWindowModel& m, const std::string& message) {
  m.AlarmWaitsForMusic = false;
  throw std::runtime_error(message);
}

void SpeedButton2Click(MainWindowModel& m) {
  for (StripControl* box : {&m.Edit1, &m.Edit2, &m.Edit3})
    if (box->Text.empty()) box->Text = "0";
  const std::int32_t hours = ReadWholeNumber(m.Edit1.Text);
  const std::int32_t minutes = ReadWholeNumber(m.Edit2.Text);
  const std::int32_t seconds = ReadWholeNumber(m.Edit3.Text);
  const std::int64_t total = std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60 + seconds;
  if (total < INT32_MIN || total > INT32_MAX) throw std::runtime_error("Слишком долгий отсчёт");
  m.RemainingSeconds = static_cast<std::int32_t>(total);
  m.Timer2.SetEnabled(true);
}

void Timer2Timer(MainWindowModel& m, Services& s) {
  ShowDateFace(m, s.Now());
  if (m.RemainingSeconds > 0) --m.RemainingSeconds;
  if (m.RemainingSeconds == 0) {
    m.Label1 = m.Label2 = m.Label3 = "0";
    m.Timer2.SetEnabled(false);
    if (m.MusicOpening)
      m.AlarmWaitsForMusic = true;
    else
      PlayAlarm(s);
    m.SpeedButton3.Visible = !m.N6;
  }
  if (m.N5 && m.RemainingSeconds > 0) s.StartTickSound();
  ShowCount(m, m.RemainingSeconds);
}

void SpeedButton3Click(MainWindowModel& m, Services& s) {
  m.AlarmWaitsForMusic = false;
  s.RewindMusic();
  m.SpeedButton3.Visible = false;
}
