// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>

#include "display/glyphs.h"
#include "display/layout.h"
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

// The digits of a face in pairs, `separator` between the first pairs: the time face
// as "HH MM SS", the date face as "DD.MM.YYYY".
inline std::string ReadFace(const MainWindowModel& m, std::span<const int> firsts, char separator) {
  std::string s;
  for (std::size_t i = 0; i < firsts.size(); ++i) {
    if (i == 2 || i == 4) s += separator;
    s += DigitShown(m, firsts[i]);
  }
  return s;
}

inline std::string TimeFace(const MainWindowModel& m) {
  return ReadFace(m, kTimeDigitFirst, ' ');
}
inline std::string DateFace(const MainWindowModel& m) {
  return ReadFace(m, kDateDigitFirst, '.');
}
