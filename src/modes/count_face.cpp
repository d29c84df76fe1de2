// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/count_face.h"

#include <charconv>
#include <string>
#include <utility>

#include "display/glyphs.h"
#include "display/layout.h"

namespace {

// Tens and units of a count text: "7" gives 0 and 7, "42" gives 4 and 2, and a text of
// three or more digits (100 hours and more) gives its first two. A text that is no
// number (empty before the first count of a run) shows as 0.
std::pair<int, int> TwoDigits(const std::string& text) {
  int v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  if (v >= 0 && v <= 9) return {0, v};
  return {text[0] - '0', text[1] - '0'};
}

}  // namespace

void ShowCount(MainWindowModel& m, std::int32_t n) {
  if (n >= 3600) {
    m.countHours = std::to_string(n / 3600);
    m.countMinutes = std::to_string(n % 3600 / 60);
    m.countSeconds = std::to_string(n % 60);
  } else if (n >= 60) {
    m.countHours = "0";
    m.countMinutes = std::to_string(n / 60);
    m.countSeconds = std::to_string(n % 60);
  } else if (n >= 1) {
    m.countHours = "0";
    m.countMinutes = "0";
    m.countSeconds = std::to_string(n);
  }
  const std::string* texts[] = {&m.countHours, &m.countMinutes, &m.countSeconds};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto [tens, units] = TwoDigits(*texts[i]);
    ShowDigitAt(m, kTimeDigitFirst[2 * i], tens);
    ShowDigitAt(m, kTimeDigitFirst[2 * i + 1], units);
  }
}

void ZeroTimeFace(MainWindowModel& m) {
  for (int first : kTimeDigitFirst) ShowDigitAt(m, first, 0);
}
