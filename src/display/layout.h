// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "model/main_window_model.h"

// The layout of the main window's cells, written once: which cell is what, where it stands
// at the default size, and how the scaling steps count its row and column. Everything else
// that needs to know the cells (the faces' digits, the colour groups, the scaling steps,
// the settings file's key order) takes it from here.

enum class Face { Time, Date };

// The four colour groups of the face cells; each group shows one swatch.
enum class ColourGroup { TimeDigits, TimeDots, DateDigits, DateDots };

// How the cells of a face are drawn at the default size.
struct FaceLook {
  int size;           // a digit cell's width and height
  int pitch;          // from one digit cell to the next
  int separatorSize;  // a separator cell's width and height
  ColourGroup digits;
  ColourGroup dots;
};
inline constexpr FaceLook kTimeFace{33, 35, 25, ColourGroup::TimeDigits, ColourGroup::TimeDots};
inline constexpr FaceLook kDateFace{15, 16, 15, ColourGroup::DateDigits, ColourGroup::DateDots};
constexpr const FaceLook& LookOf(Face face) {
  return face == Face::Time ? kTimeFace : kDateFace;
}

// The cells of a block digit.
inline constexpr int kDigitCells = 13;

// A block digit: kDigitCells cells numbered from `first` (cell position 1), standing at `left`,
// `top` at the default size. `column` is the scaling steps' column number of its left
// column on its face (a time separator takes three column numbers, a date separator one).
struct BlockDigit {
  int first;
  Face face;
  int left;
  int top;
  int column;
};

// The 14 block digits in display order: hour, minute and second tens and units, then day,
// month and the year's four digits.
inline constexpr std::array<BlockDigit, 14> kBlockDigits = {{
    {1, Face::Time, 2, 21, 0},
    {14, Face::Time, 116, 21, 3},
    {29, Face::Time, 294, 21, 9},
    {42, Face::Time, 408, 21, 12},
    {57, Face::Time, 586, 21, 18},
    {70, Face::Time, 700, 21, 21},
    {83, Face::Date, 149, 220, 0},
    {96, Face::Date, 205, 220, 3},
    {110, Face::Date, 285, 220, 7},
    {123, Face::Date, 341, 220, 10},
    {137, Face::Date, 421, 220, 14},
    {150, Face::Date, 477, 220, 17},
    {163, Face::Date, 533, 220, 20},
    {176, Face::Date, 589, 220, 23},
}};

// A separator cell, always lit. The scaling steps move it as they move a digit cell of its
// row and column: the time face's upper dots count as row 1 and the lower ones as row 3,
// each pair in a column of its own; the date face's dots stand on its bottom row.
struct SeparatorCell {
  int cell;
  Face face;
  int left;
  int top;
  int row;
  int column;
};

// The time face's two dots between hours and minutes and between minutes and seconds, and
// the date face's dot between day and month and between month and year.
inline constexpr std::array<SeparatorCell, 6> kSeparatorCells = {{
    {27, Face::Time, 244, 69, 1, 7},
    {28, Face::Time, 244, 129, 3, 7},
    {55, Face::Time, 536, 69, 1, 16},
    {56, Face::Time, 536, 129, 3, 16},
    {109, Face::Date, 261, 284, 4, 6},
    {136, Face::Date, 397, 284, 4, 13},
}};

// The cells of the two faces are Image1 to Image188; the rest are never shown.
inline constexpr int kFaceCells = 188;

// The hidden holder cells, one per colour group in ColourGroup order: the start-up colour
// step keeps each group's picture in it.
inline constexpr std::array<int, 4> kHolderCells = {189, 190, 191, 192};

// The palette's hidden cells in index order: swatch 1 is Image193, 2 is Image203, 3 is
// Image204, 4 to 12 are Image194 to Image202.
inline constexpr std::array<int, 12> kPaletteCells = {193, 203, 204, 194, 195, 196,
                                                      197, 198, 199, 200, 201, 202};

// The face cells in the order the window's designer made them: runs of cell numbers, first
// to last. The settings file lists the cells in this order.
inline constexpr std::array<std::array<int, 2>, 10> kCellCreationRuns = {{
    {27, 27},
    {29, 54},
    {57, 82},
    {1, 15},
    {17, 26},
    {83, 188},
    {16, 16},
    {28, 28},
    {55, 55},
    {56, 56},
}};

// ---------------------------------------------------------------------------------------
// Derived from the table.

// Column (0 to 2) and row (0 to 4) of cell position 1 to 13 in a block digit.
struct CellPlace {
  int column;
  int row;
};
constexpr CellPlace PlaceOf(int position) {
  if (position <= 5) return {0, position - 1};
  if (position <= 8) return {1, (position - 6) * 2};
  return {2, position - 9};
}

namespace layout_detail {
template <Face face>
constexpr auto FirstsOf() {
  constexpr std::size_t n = [] {
    std::size_t count = 0;
    for (const BlockDigit& d : kBlockDigits) count += d.face == face;
    return count;
  }();
  std::array<int, n> firsts{};
  std::size_t i = 0;
  for (const BlockDigit& d : kBlockDigits)
    if (d.face == face) firsts[i++] = d.first;
  return firsts;
}
}  // namespace layout_detail

// First cell of each block digit in display order, all 14 and by face.
inline constexpr std::array<int, 14> kDigitFirst = [] {
  std::array<int, 14> firsts{};
  for (std::size_t i = 0; i < kBlockDigits.size(); ++i) firsts[i] = kBlockDigits[i].first;
  return firsts;
}();
inline constexpr auto kTimeDigitFirst = layout_detail::FirstsOf<Face::Time>();
inline constexpr auto kDateDigitFirst = layout_detail::FirstsOf<Face::Date>();

// The 188 face cells in the order the settings file lists them.
inline constexpr std::array<int, kFaceCells> kCellCreationOrder = [] {
  std::array<int, kFaceCells> order{};
  std::size_t next = 0;
  for (const auto& run : kCellCreationRuns)
    for (int n = run[0]; n <= run[1]; ++n) order[next++] = n;
  return order;
}();

// Cells of a colour group in painting order: digit cells digit by digit, separators in
// table order (78, 4, 104 and 2 cells).
std::span<const int> CellsOf(ColourGroup group);

// Puts every cell of the window at its default place and size, lit, showing the design
// swatch of its colour group: the faces a first start shows (88:88:88 and 88.88.8888).
// The holder cells and the palette are laid hidden below the faces.
void LayDefaultFaces(MainWindowModel& m);

// A main window as it is designed: strip, default faces, client kDesignClientWidth x
// kDesignClientHeight at kDesignLeft, kDesignTop.
MainWindowModel DefaultMainWindow();
