#include "modes/countdown.h"

#include <charconv>
#include <climits>
#include <stdexcept>

#include "display/clock_tick.h"
#include "modes/stopwatch.h"

std::string DialogNameFilter(std::string_view filter) {
  const std::size_t bar = filter.find('|');
  if (bar == std::string_view::npos) return std::string(filter);
  std::string patterns;
  std::string_view rest = filter.substr(bar + 1);
  while (!rest.empty()) {
    const std::size_t semicolon = rest.find(';');
    const std::string_view pattern = rest.substr(0, semicolon);
    if (!pattern.empty()) {
      if (!patterns.empty()) patterns += ' ';
      patterns += pattern;
    }
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  return std::string(filter.substr(0, bar)) + " (" + patterns + ")";
}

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

void SpeedButton1Click(MainWindowModel& m, Services& s) {
  const std::optional<std::string> path = s.ExecuteOpenDialog();
  if (!path) return;
  s.SetMusicFileName(*path);
  s.OpenMusic();
  m.SpeedButton2.Enabled = true;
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
    s.RewindMusic();
    s.PlayMusic();
    m.SpeedButton3.Visible = !m.N6;
  }
  if (m.N5 && m.RemainingSeconds > 0) s.StartTickSound();
  ShowCount(m, m.RemainingSeconds);
}

void SpeedButton3Click(MainWindowModel& m, Services& s) {
  s.RewindMusic();
  m.SpeedButton3.Visible = false;
}
