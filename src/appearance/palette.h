// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "display/layout.h"
#include "model/main_window_model.h"
#include "model/picture.h"

// The palette's indices run from 1 to 12; any other value selects no swatch.
constexpr bool IsPaletteIndex(std::int32_t index) {
  return index >= 1 && index <= 12;
}

// The hidden palette cell of index 1 to 12 (Image193, Image203, Image204, Image194, ...).
int PaletteCell(int index);

// The hidden holder cell of a colour group (Image189 to Image192). Only the start-up colour
// step writes and reads them; their design picture is swatch 1.
int HolderCell(ColourGroup group);

// Gives every cell of `group`, in painting order, its own copy of `source`. Visibility,
// geometry and the index variables stay as they are.
void PaintGroup(MainWindowModel& m, ColourGroup group, Picture source);

// The four painting methods, one per colour group, under the window's own names.
void PaintTimeDigits(MainWindowModel& m, Picture source);  // time digits
void PaintTimeDots(MainWindowModel& m, Picture source);    // time separators
void PaintDateDigits(MainWindowModel& m, Picture source);  // date digits
void PaintDateDots(MainWindowModel& m, Picture source);    // date separators

// What belongs to a colour group: its program-wide palette index and its painting method.
struct ColourGroupEntry {
  std::int32_t MainWindowModel::*index;  // TimeColorIndex ... DateDotsColorIndex
  void (*paint)(MainWindowModel&, Picture);
};
// In ColourGroup order.
inline constexpr std::array<ColourGroupEntry, 4> kColourGroups = {{
    {&MainWindowModel::TimeColorIndex, PaintTimeDigits},
    {&MainWindowModel::TimeDotsColorIndex, PaintTimeDots},
    {&MainWindowModel::DateColorIndex, PaintDateDigits},
    {&MainWindowModel::DateDotsColorIndex, PaintDateDots},
}};
constexpr const ColourGroupEntry& EntryOf(ColourGroup group) {
  return kColourGroups[static_cast<std::size_t>(group)];
}

// The program-wide palette index of a colour group: TimeColorIndex, TimeDotsColorIndex,
// DateColorIndex or DateDotsColorIndex.
inline std::int32_t& IndexOf(MainWindowModel& m, ColourGroup group) {
  return m.*EntryOf(group).index;
}

// The last step of creating the main window: each holder cell whose group's index is 1 to
// 12 takes that palette cell's picture (otherwise it keeps the one it has), then the four
// groups are painted from their holders. An index outside 1 to 12 keeps its value.
void StartupColourStep(MainWindowModel& m);
