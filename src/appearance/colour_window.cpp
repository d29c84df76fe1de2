#include "appearance/colour_window.h"

#include <stdexcept>

#include "appearance/palette.h"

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

void ColourFormClose(MainWindowModel& m) {
  m.N4 = false;
}
