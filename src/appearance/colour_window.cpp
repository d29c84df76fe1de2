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

void ColourSwatchClick(MainWindowModel& m, int column, int row) {
  if (column < 1 || column > 4 || !IsPaletteIndex(row))
    throw std::out_of_range("no such swatch in the colour settings window");
  const ColourGroup group = kColourHeaders[static_cast<std::size_t>(column - 1)].group;
  IndexOf(m, group) = row;
  const Picture clicked{row};  // the swatch in row r shows palette swatch r
  switch (group) {
    case ColourGroup::TimeDigits:
      colorsettime(m, clicked);
      break;
    case ColourGroup::TimeDots:
      colorsettimet(m, clicked);
      break;
    case ColourGroup::DateDigits:
      colorsetdate(m, clicked);
      break;
    case ColourGroup::DateDots:
      colorsetdatet(m, clicked);
      break;
  }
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
