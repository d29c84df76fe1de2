// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/glyphs.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks which of a digit's thirteen cells ShowDigit leaves visible for a value, and that it
// touches nothing else in them. FreshDigit builds a digit with every cell visible, Show spreads
// the array over ShowDigit's thirteen cell parameters, and LitPositions reads the result back as
// positions 1 to 13. The tests compare those positions with a table, with the result of a single
// call, or with a copy of the cells.
std::array<Cell, 13> FreshDigit() {
  std::array<Cell, 13> cells{};
  // Left and swatch vary from cell to cell, so mixed-up cells would show in a comparison. The
  // swatch runs from 1 to 12 and starts again at 1 for i = 12.
  for (int i = 0; i < 13; ++i)
    cells[static_cast<std::size_t>(i)] = Cell{i * 35, 7, 33, 33, true, Picture{i % 12 + 1}};
  return cells;
}

void Show(int value, std::array<Cell, 13>& c) {
  ShowDigit(value, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12]);
}

std::set<int> LitPositions(const std::array<Cell, 13>& c) {
  std::set<int> lit;
  for (int i = 0; i < 13; ++i)
    if (c[static_cast<std::size_t>(i)].Visible) lit.insert(i + 1);
  return lit;
}

std::set<int> AllBut(std::set<int> hidden) {
  std::set<int> lit;
  for (int p = 1; p <= 13; ++p)
    if (!hidden.count(p)) lit.insert(p);
  return lit;
}

struct GlyphCase {
  int value;
  std::set<int> lit;
  // Counted by hand, apart from the set, so a slip in AllBut or in a listed position does not pass
  // unnoticed.
  std::size_t count;
};

TEST(ShowDigit, EachValueLightsExactlyItsGlyph) {
  const GlyphCase cases[] = {
      {0, AllBut({7}), 12},
      {1, {6, 9, 10, 11, 12, 13}, 6},
      {2, AllBut({2, 12}), 11},
      {3, AllBut({2, 4}), 11},
      {4, {1, 2, 3, 7, 9, 10, 11, 12, 13}, 9},
      {5, AllBut({4, 10}), 11},
      {6, AllBut({10}), 12},
      {7, {1, 6, 9, 10, 11, 12, 13}, 7},
      {8, AllBut({}), 13},
      {9, AllBut({4}), 12},
      {10, AllBut({}), 13},
      {12345, AllBut({}), 13},
      {-1, AllBut({}), 13},
      {INT32_MIN, AllBut({}), 13},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(c.value);
    auto cells = FreshDigit();
    Show(c.value, cells);
    EXPECT_EQ(LitPositions(cells), c.lit);
    EXPECT_EQ(LitPositions(cells).size(), c.count);
  }
}

TEST(ShowDigit, NothingOfThePreviousDigitSurvives) {
  auto cells = FreshDigit();
  Show(8, cells);
  Show(1, cells);
  EXPECT_EQ(LitPositions(cells), (std::set<int>{6, 9, 10, 11, 12, 13}));
  Show(8, cells);
  EXPECT_EQ(LitPositions(cells).size(), 13u);
  // The starting values -1 and 10 lie outside the digits and light all thirteen cells, so each
  // digit is also drawn over a full block.
  for (int from = -1; from <= 10; ++from)
    for (int to = 0; to <= 9; ++to) {
      auto once = FreshDigit();
      Show(to, once);
      auto after = FreshDigit();
      Show(from, after);
      Show(to, after);
      Show(to, after);  // twice is the same as once
      EXPECT_EQ(LitPositions(after), LitPositions(once)) << from << " then " << to;
    }
}

TEST(ShowDigit, ChangesOnlyVisibility) {
  for (int value : {-5, 0, 1, 7, 8, 42}) {
    auto cells = FreshDigit();
    const auto before = cells;
    Show(value, cells);
    for (std::size_t i = 0; i < 13; ++i) {
      Cell expected = before[i];
      // Taking over the new visibility leaves position, size and picture as the only things that
      // can make the cells differ.
      expected.Visible = cells[i].Visible;
      EXPECT_EQ(cells[i], expected) << "value " << value << " cell " << i + 1;
    }
  }
}

}  // namespace
