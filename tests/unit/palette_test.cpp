// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>

#include "display/layout.h"

namespace {

constexpr std::array<ColourGroup, 4> kGroups = {ColourGroup::TimeDigits, ColourGroup::TimeDots,
                                                ColourGroup::DateDigits, ColourGroup::DateDots};

// The swatch every cell of each group shows, or -1 where a group's cells disagree.
std::array<int, 4> GroupSwatches(const MainWindowModel& m) {
  std::array<int, 4> shown{};
  for (std::size_t g = 0; g < 4; ++g) {
    const auto cells = CellsOf(kGroups[g]);
    shown[g] = m.Image(cells.front()).picture.swatch;
    for (int n : cells)
      if (m.Image(n).picture.swatch != shown[g]) shown[g] = -1;
  }
  return shown;
}

// A designed window whose faces show swatch 7 everywhere, with every third cell hidden
// (as a digit hides it) and a few cells moved and resized (as scaling does).
MainWindowModel Scrambled() {
  MainWindowModel m = DefaultMainWindow();
  for (int n = 1; n <= 188; ++n) {
    m.Image(n).picture = Picture{7};
    if (n % 3 == 0) m.Image(n).Visible = false;
    if (n % 10 == 0) m.Image(n) = {n, n + 1, 40, 41, n % 20 == 0, Picture{7}};
  }
  return m;
}

// The model with only the pictures of the cells left out.
MainWindowModel WithoutPictures(MainWindowModel m) {
  for (Cell& c : m.cells) c.picture = Picture{0};
  return m;
}

void SetIndices(MainWindowModel& m, std::array<std::int32_t, 4> v) {
  m.TimeColorIndex = v[0];
  m.TimeDotsColorIndex = v[1];
  m.DateColorIndex = v[2];
  m.DateDotsColorIndex = v[3];
}

std::array<std::int32_t, 4> Indices(const MainWindowModel& m) {
  return {m.TimeColorIndex, m.TimeDotsColorIndex, m.DateColorIndex, m.DateDotsColorIndex};
}

TEST(StartupColourStep, PaintsEachGroupFromItsIndexAndKeepsTheIndex) {
  struct Case {
    std::array<std::int32_t, 4> indices;
    std::array<int, 4> shown;  // swatch of time digits, time dots, date digits, date dots
  };
  const Case cases[] = {
      {{1, 2, 3, 9}, {1, 2, 3, 9}},          // the defaults: blue, red, golden, dark green
      {{12, 12, 12, 12}, {12, 12, 12, 12}},  // all mid grey
      {{4, 5, 6, 7}, {4, 5, 6, 7}},
      {{8, 10, 11, 2}, {8, 10, 11, 2}},
      {{1, 2, 0, 9}, {1, 2, 1, 9}},  // no swatch: the holder's design picture, swatch 1
      {{1, 2, -5, 9}, {1, 2, 1, 9}},
      {{1, 2, 13, 9}, {1, 2, 1, 9}},
      {{INT32_MIN, 13, INT32_MAX, -1}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "indices " << c.indices[0] << ' ' << c.indices[1] << ' '
                                    << c.indices[2] << ' ' << c.indices[3]);
    MainWindowModel m = Scrambled();
    SetIndices(m, c.indices);
    const MainWindowModel before = m;
    StartupColourStep(m);
    EXPECT_EQ(GroupSwatches(m), c.shown);
    EXPECT_EQ(Indices(m), c.indices);
    for (std::size_t g = 0; g < 4; ++g)
      EXPECT_EQ(m.Image(189 + static_cast<int>(g)).picture.swatch, c.shown[g]) << "holder " << g;
    for (int n = 193; n <= 204; ++n) EXPECT_EQ(m.Image(n), before.Image(n)) << "Image" << n;
    EXPECT_EQ(WithoutPictures(m), WithoutPictures(before));  // visibility and geometry kept
  }
}

TEST(StartupColourStep, AHolderLeftAloneKeepsThePictureItHas) {
  MainWindowModel m = Scrambled();
  m.Image(191).picture = Picture{5};
  SetIndices(m, {1, 2, 13, 9});
  StartupColourStep(m);
  EXPECT_EQ(GroupSwatches(m), (std::array<int, 4>{1, 2, 5, 9}));
  EXPECT_EQ(m.Image(191).picture, Picture{5});
}

TEST(StartupColourStep, HoldersTakeThePalettesPictures) {
  // The palette cells' pictures are what the groups get, not the bare index.
  MainWindowModel m = Scrambled();
  m.Image(204).picture = Picture{11};  // palette index 3
  SetIndices(m, {3, 2, 3, 9});
  StartupColourStep(m);
  EXPECT_EQ(GroupSwatches(m), (std::array<int, 4>{11, 2, 11, 9}));
}

TEST(PaintGroup, EachMethodPaintsOnlyItsGroupAndKeepsEverythingElse) {
  struct Case {
    void (*paint)(MainWindowModel&, Picture);
    ColourGroup group;
    std::size_t cells;
  };
  const Case cases[] = {{PaintTimeDigits, ColourGroup::TimeDigits, 78},
                        {PaintTimeDots, ColourGroup::TimeDots, 4},
                        {PaintDateDigits, ColourGroup::DateDigits, 104},
                        {PaintDateDots, ColourGroup::DateDots, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.group));
    MainWindowModel m = Scrambled();
    MainWindowModel expected = m;
    ASSERT_EQ(CellsOf(c.group).size(), c.cells);
    for (int n : CellsOf(c.group)) expected.Image(n).picture = Picture{11};
    c.paint(m, Picture{11});
    EXPECT_EQ(m, expected);  // hidden cells painted too; geometry, holders, indices kept
  }
}

TEST(Palette, IndexOrderAndRange) {
  const int cells[] = {193, 203, 204, 194, 195, 196, 197, 198, 199, 200, 201, 202};
  for (int index = 1; index <= 12; ++index) EXPECT_EQ(PaletteCell(index), cells[index - 1]);
  for (int index : {0, -1, 13, INT_MIN, INT_MAX}) {
    EXPECT_FALSE(IsPaletteIndex(index)) << index;
    EXPECT_THROW(PaletteCell(index), std::out_of_range) << index;
  }
}

}  // namespace
