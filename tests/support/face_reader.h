#pragma once

#include <string>

#include "display/faces.h"
#include "display/glyphs.h"
#include "model/main_window_model.h"

// Reads the digit a block digit shows from its cells' visibility: '0'-'9', '8' for all
// lit, '?' for a pattern that is no glyph.
inline char DigitShown(const MainWindowModel& m, int firstImage) {
  std::uint16_t hidden = 0;
  for (int i = 0; i < 13; ++i)
    if (!m.Image(firstImage + i).Visible) hidden = static_cast<std::uint16_t>(hidden | (1u << i));
  for (int d = 0; d < 10; ++d)
    if (kGlyphHidden[static_cast<std::size_t>(d)] == hidden) return static_cast<char>('0' + d);
  return '?';
}

// The time face as "HH MM SS".
inline std::string TimeFace(const MainWindowModel& m) {
  std::string s;
  for (std::size_t i = 0; i < kTimeDigitFirst.size(); ++i) {
    if (i == 2 || i == 4) s += ' ';
    s += DigitShown(m, kTimeDigitFirst[i]);
  }
  return s;
}

// The date face as "DD.MM.YYYY".
inline std::string DateFace(const MainWindowModel& m) {
  std::string s;
  for (std::size_t i = 0; i < kDateDigitFirst.size(); ++i) {
    if (i == 2 || i == 4) s += '.';
    s += DigitShown(m, kDateDigitFirst[i]);
  }
  return s;
}
