// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/layout.h"

#include <vector>

namespace {

// Both the default geometry and the cell lists of the colour groups come from kBlockDigits and
// kSeparatorCells. LayDefaultFaces writes them into the model's cells through Place, and CellsOf
// hands out lists that GroupCells has built.
void Place(Cell& c, int left, int top, int size, int swatch, bool visible) {
  c.Left = left;
  c.Top = top;
  c.Width = size;
  c.Height = size;
  c.Visible = visible;
  c.picture = Picture{swatch};
}

int DesignSwatch(ColourGroup group) {
  return kDesignColourIndices[static_cast<std::size_t>(group)];
}

std::vector<int> GroupCells(ColourGroup group) {
  std::vector<int> cells;
  // Each group is named once in the two face looks, as digits or as dots, so just one of the inner
  // branches adds cells.
  for (Face face : {Face::Time, Face::Date}) {
    const FaceLook& look = LookOf(face);
    if (look.digits == group)
      for (const BlockDigit& d : kBlockDigits)
        if (d.face == face)
          for (int i = 0; i < kDigitCells; ++i) cells.push_back(d.first + i);
    if (look.dots == group)
      for (const SeparatorCell& s : kSeparatorCells)
        if (s.face == face) cells.push_back(s.cell);
  }
  return cells;
}

}  // namespace

std::span<const int> CellsOf(ColourGroup group) {
  // Built on the first call and kept until the program ends, so the returned spans stay valid. The
  // entries must follow ColourGroup order.
  static const std::array<std::vector<int>, 4> groups = {
      GroupCells(ColourGroup::TimeDigits), GroupCells(ColourGroup::TimeDots),
      GroupCells(ColourGroup::DateDigits), GroupCells(ColourGroup::DateDots)};
  return groups[static_cast<std::size_t>(group)];
}

void LayDefaultFaces(MainWindowModel& m) {
  for (const BlockDigit& d : kBlockDigits) {
    const FaceLook& look = LookOf(d.face);
    for (int pos = 1; pos <= kDigitCells; ++pos) {
      // Position 13 of the digit starting at Image14 has column 2 and row 4, which puts Image26 at
      // Left 116 + 2 * 35 = 186 and Top 21 + 4 * 35 = 161.
      const CellPlace p = PlaceOf(pos);
      Place(m.Image(d.first + pos - 1), d.left + p.column * look.pitch, d.top + p.row * look.pitch,
            look.size, DesignSwatch(look.digits), true);
    }
  }
  for (const SeparatorCell& s : kSeparatorCells) {
    const FaceLook& look = LookOf(s.face);
    Place(m.Image(s.cell), s.left, s.top, look.separatorSize, DesignSwatch(look.dots), true);
  }
  // Holder cells, one per colour group, and the palette: hidden, never shown.
  for (std::size_t i = 0; i < kHolderCells.size(); ++i)
    Place(m.Image(kHolderCells[i]), 306 + 32 * static_cast<int>(i), kDesignClientHeight, 33, 1,
          false);
  for (int index = 1; index <= 12; ++index)
    Place(m.Image(kPaletteCells[static_cast<std::size_t>(index - 1)]), 306 + 32 * (index - 1), 373,
          33, index, false);
  // Just the client size is set here; the window's own Left and Top keep their values.
  m.ClientWidth = kDesignClientWidth;
  m.ClientHeight = kDesignClientHeight;
}

MainWindowModel DefaultMainWindow() {
  MainWindowModel m;
  LayDefaultFaces(m);
  return m;
}
