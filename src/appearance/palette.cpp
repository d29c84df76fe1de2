// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/palette.h"

#include <stdexcept>

// A colour reaches the face as a Picture copied from cell to cell. At start-up it goes from
// palette cell to holder cell to the group's cells, while the four painters put a given source
// straight onto their group through PaintGroup.
int PaletteCell(int index) {
  if (!IsPaletteIndex(index)) throw std::out_of_range("no such palette index");
  return kPaletteCells[static_cast<std::size_t>(index - 1)];
}

int HolderCell(ColourGroup group) {
  // The enum value is the array index, so kHolderCells must stay in ColourGroup order.
  return kHolderCells[static_cast<std::size_t>(group)];
}

void PaintGroup(MainWindowModel& m, ColourGroup group, Picture source) {
  for (int n : CellsOf(group)) m.Image(n).picture = source;
}

void PaintTimeDigits(MainWindowModel& m, Picture source) {
  PaintGroup(m, ColourGroup::TimeDigits, source);
}

void PaintTimeDots(MainWindowModel& m, Picture source) {
  PaintGroup(m, ColourGroup::TimeDots, source);
}

void PaintDateDigits(MainWindowModel& m, Picture source) {
  PaintGroup(m, ColourGroup::DateDigits, source);
}

void PaintDateDots(MainWindowModel& m, Picture source) {
  PaintGroup(m, ColourGroup::DateDots, source);
}

void StartupColourStep(MainWindowModel& m) {
  constexpr ColourGroup kGroups[] = {ColourGroup::TimeDigits, ColourGroup::TimeDots,
                                     ColourGroup::DateDigits, ColourGroup::DateDots};
  for (ColourGroup group : kGroups) {
    const std::int32_t index = IndexOf(m, group);
    // Checked first because PaletteCell throws outside 1 to 12. With index 0 or 13 the holder
    // keeps its picture, and the second loop still paints from it.
    if (IsPaletteIndex(index))
      m.Image(HolderCell(group)).picture = m.Image(PaletteCell(index)).picture;
  }
  for (ColourGroup group : kGroups) EntryOf(group).paint(m, m.Image(HolderCell(group)).picture);
}
