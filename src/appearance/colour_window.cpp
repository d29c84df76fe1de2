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

void ToggleColourWindow(MainWindowModel& m) {
  if (!m.colourWindowShown) return ColourWindowClosed(m);
  MainWindowDragged(m);
  m.colourWindow.Visible = true;
}

void ColourWindowClosed(MainWindowModel& m) {
  m.colourWindow.Visible = false;
  m.colourWindowShown = false;
}

void MainWindowDragged(MainWindowModel& m) {
  m.colourWindow.Left = Beside(m.Left, -kColourWindowOffset);
  m.colourWindow.Top = m.Top;
}

void ColourWindowDragged(MainWindowModel& m) {
  m.Left = Beside(m.colourWindow.Left, kColourWindowOffset);
  m.Top = m.colourWindow.Top;
}
