// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/colour_window.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "appearance/palette.h"

namespace {

// `place` moved by `by` pixels, held within the 32-bit range (a place read from a settings
// file edited by hand may stand anywhere).
int Beside(int place, int by) {
  return static_cast<int>(std::clamp<long long>(0LL + place + by, INT_MIN, INT_MAX));
}

}  // namespace

void ColourSwatchClick(MainWindowModel& m, const ColourSwatch& swatch) {
  if (swatch.column < 1 || swatch.column > 4 || !IsPaletteIndex(swatch.row))
    throw std::out_of_range("no such swatch in the colour settings window");
  const ColourGroupEntry& group =
      EntryOf(kColourHeaders[static_cast<std::size_t>(swatch.column - 1)].group);
  m.*group.index = swatch.row;
  group.paint(m, Picture{swatch.row});  // the swatch in row r shows palette swatch r
}

void N4Click(MainWindowModel& m) {
  if (!m.N4) return ColourFormClose(m);
  Form1Dragged(m);
  m.Form2.Visible = true;
}

void ColourFormClose(MainWindowModel& m) {
  m.Form2.Visible = false;
  m.N4 = false;
}

void Form1Dragged(MainWindowModel& m) {
  m.Form2.Left = Beside(m.Left, -kColourWindowOffset);
  m.Form2.Top = m.Top;
}

void Form2Dragged(MainWindowModel& m) {
  m.Left = Beside(m.Form2.Left, kColourWindowOffset);
  m.Top = m.Form2.Top;
}
