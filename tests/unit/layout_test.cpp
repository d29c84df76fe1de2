// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Checks the cells of the default window model: where they stand, how large they are, which swatch
// they show and whether they are visible. The tests only read a model from DefaultMainWindow and
// address its cells by Image number. A DigitCase holds a digit's first Image number, its top left
// corner, the cell size and the step between cells, from which the other cells of the digit
// follow. Further tests check the separators, the outer bounds, the colour groups and the hidden
// cells.
struct DigitCase {
  int first;
  int left, top, size, pitch;
};

TEST(Faces, BlockDigitsStandAtTheirDefaultPlaces) {
  // The first six digits have cells of 33 with a step of 35, which leaves gaps of 2; the last
  // eight have cells of 15 with a step of 16 and gaps of 1.
  const DigitCase cases[] = {
      {1, 2, 21, 33, 35},      {14, 116, 21, 33, 35},   {29, 294, 21, 33, 35},
      {42, 408, 21, 33, 35},   {57, 586, 21, 33, 35},   {70, 700, 21, 33, 35},
      {83, 149, 220, 15, 16},  {96, 205, 220, 15, 16},  {110, 285, 220, 15, 16},
      {123, 341, 220, 15, 16}, {137, 421, 220, 15, 16}, {150, 477, 220, 15, 16},
      {163, 533, 220, 15, 16}, {176, 589, 220, 15, 16},
  };
  const MainWindowModel m = DefaultMainWindow();
  // Cell position -> (column, row), as the font is drawn.
  const std::pair<int, int> place[13] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 2},
                                         {1, 4}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}};
  for (const DigitCase& d : cases)
    for (int pos = 1; pos <= 13; ++pos) {
      // The thirteen cells of a digit have consecutive numbers. For the digit starting at 14,
      // position 7 is Image20 in column 1, row 2, so Left is 116 + 35 = 151 and Top is 21 + 70 =
      // 91.
      const Cell& c = m.Image(d.first + pos - 1);
      SCOPED_TRACE(testing::Message() << "Image" << d.first + pos - 1);
      EXPECT_EQ(c.Left, d.left + place[pos - 1].first * d.pitch);
      EXPECT_EQ(c.Top, d.top + place[pos - 1].second * d.pitch);
      EXPECT_EQ(c.Width, d.size);
      EXPECT_EQ(c.Height, d.size);
      EXPECT_TRUE(c.Visible);
    }
}

TEST(Faces, SeparatorsAndWindowSize) {
  const MainWindowModel m = DefaultMainWindow();
  const Cell expected[] = {
      {244, 69, 25, 25, true, Picture{2}},  {244, 129, 25, 25, true, Picture{2}},
      {536, 69, 25, 25, true, Picture{2}},  {536, 129, 25, 25, true, Picture{2}},
      {261, 284, 15, 15, true, Picture{9}}, {397, 284, 15, 15, true, Picture{9}}};
  // These numbers fill the gaps between the digits' runs of thirteen: digit 14 ends at 26, so 27
  // and 28 are separators before the digit starting at 29.
  const int cells[] = {27, 28, 55, 56, 109, 136};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m.Image(cells[i]), expected[i]) << "Image" << cells[i];
  EXPECT_EQ(m.ClientWidth, 811);
  EXPECT_EQ(m.ClientHeight, 334);
  EXPECT_EQ(m.Left, 311);
  EXPECT_EQ(m.Top, 153);
}

TEST(Faces, FacesCoverTheirAreas) {
  const MainWindowModel m = DefaultMainWindow();
  auto bounds = [&](int from, int to) {
    int l = 1 << 30, t = 1 << 30, r = 0, b = 0;
    for (int n = from; n <= to; ++n) {
      const Cell& c = m.Image(n);
      l = std::min(l, c.Left);
      t = std::min(t, c.Top);
      // The right and bottom edges are the last covered pixels, hence the minus 1. The last large
      // digit starts at 700, so its third column ends at 700 + 70 + 33 - 1 = 802.
      r = std::max(r, c.Left + c.Width - 1);
      b = std::max(b, c.Top + c.Height - 1);
    }
    return std::array<int, 4>{l, t, r, b};
  };
  EXPECT_EQ(bounds(1, 82), (std::array<int, 4>{2, 21, 802, 193}));
  EXPECT_EQ(bounds(83, 188), (std::array<int, 4>{149, 220, 635, 298}));
}

TEST(Faces, ColourGroupsCoverEveryFaceCellOnce) {
  const MainWindowModel m = DefaultMainWindow();
  // Six digits of 13 cells make 78 and eight make 104; with the 4 and 2 dots that gives the 188
  // face cells.
  const std::pair<ColourGroup, std::size_t> groups[] = {{ColourGroup::TimeDigits, 78},
                                                        {ColourGroup::TimeDots, 4},
                                                        {ColourGroup::DateDigits, 104},
                                                        {ColourGroup::DateDots, 2}};
  const int defaultSwatch[] = {1, 2, 3, 9};
  // A multiset keeps repeats, so a cell that belongs to two groups is counted twice and fails the
  // check below. A plain set would hide it.
  std::multiset<int> seen;
  for (std::size_t g = 0; g < 4; ++g) {
    const auto cells = CellsOf(groups[g].first);
    EXPECT_EQ(cells.size(), groups[g].second);
    for (int n : cells) {
      seen.insert(n);
      EXPECT_EQ(m.Image(n).picture.swatch, defaultSwatch[g]) << "Image" << n;
    }
  }
  EXPECT_EQ(seen.size(), 188u);
  for (int n = 1; n <= 188; ++n) EXPECT_EQ(seen.count(n), 1u) << "Image" << n;
  EXPECT_EQ(std::vector<int>(CellsOf(ColourGroup::TimeDots).begin(),
                             CellsOf(ColourGroup::TimeDots).end()),
            (std::vector<int>{27, 28, 55, 56}));
}

TEST(Faces, HolderAndPaletteCellsAreHidden) {
  const MainWindowModel m = DefaultMainWindow();
  for (int n = 189; n <= 204; ++n) EXPECT_FALSE(m.Image(n).Visible) << "Image" << n;
  // The palette in index order: Image193 is swatch 1, Image203 swatch 2, Image204 swatch 3.
  const int paletteCells[] = {193, 203, 204, 194, 195, 196, 197, 198, 199, 200, 201, 202};
  // Index 2 is Image203, at 306 + 32 = 338, so a cell's place follows its index in the palette and
  // not its Image number.
  for (int index = 1; index <= 12; ++index) {
    const Cell& c = m.Image(paletteCells[index - 1]);
    EXPECT_EQ(c.picture.swatch, index);
    EXPECT_EQ(c.Left, 306 + 32 * (index - 1));
    EXPECT_EQ(c.Top, 373);
  }
}

}  // namespace
