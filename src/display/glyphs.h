// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "model/cell.h"
#include "model/main_window_model.h"

// The glyph table: the hidden cell positions (1 to 13) of each digit, 0 ending a row.
// The positions run down the left column (1-5), the middle column at rows 0, 2, 4 (6-8)
// and down the right column (9-13).
inline constexpr int kGlyphHiddenPositions[10][8] = {
    {7},                    // 0
    {1, 2, 3, 4, 5, 7, 8},  // 1
    {2, 12},                // 2
    {2, 4},                 // 3
    {4, 5, 6, 8},           // 4
    {4, 10},                // 5
    {10},                   // 6
    {2, 3, 4, 5, 7, 8},     // 7
    {},                     // 8
    {4},                    // 9
};

// The same table as one mask per digit, bit (position - 1) set for a hidden cell.
inline constexpr std::array<std::uint16_t, 10> kGlyphHidden = [] {
  std::array<std::uint16_t, 10> masks{};
  for (std::size_t d = 0; d < masks.size(); ++d)
    for (int pos : kGlyphHiddenPositions[d])
      if (pos != 0) masks[d] = static_cast<std::uint16_t>(masks[d] | (1u << (pos - 1)));
  return masks;
}();

// Shows `digit` on one block digit of 13 cells given in cell-position order: every cell
// is lit, then the glyph's hidden positions are darkened. A value outside 0 to 9 lights
// all 13 cells. Only the Visible flags change.
void ShowDigit(std::int32_t digit, Cell& c1, Cell& c2, Cell& c3, Cell& c4, Cell& c5, Cell& c6,
               Cell& c7, Cell& c8, Cell& c9, Cell& c10, Cell& c11, Cell& c12, Cell& c13);

// ShowDigit on the window's block digit whose first cell is Image(firstImage).
void ShowDigitAt(MainWindowModel& m, int firstImage, std::int32_t digit);
