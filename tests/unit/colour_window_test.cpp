// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/colour_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "appearance/palette.h"
#include "display/layout.h"
#include "shell/form_lifecycle.h"
#include "support/fake_services.h"

namespace {

// The window's swatches as designed: row = palette index, columns "Время", "Точки время",
// "Дата", "Точки дата".
const char* const kGrid[12][4] = {
    {"Image1", "Image11", "Image23", "Image36"},  {"Image28", "Image21", "Image34", "Image46"},
    {"Image83", "Image22", "Image35", "Image47"}, {"Image2", "Image12", "Image24", "Image37"},
    {"Image3", "Image13", "Image25", "Image38"},  {"Image4", "Image14", "Image26", "Image39"},
    {"Image5", "Image15", "Image27", "Image40"},  {"Image6", "Image16", "Image29", "Image41"},
    {"Image7", "Image17", "Image30", "Image42"},  {"Image8", "Image18", "Image31", "Image43"},
    {"Image9", "Image19", "Image32", "Image44"},  {"Image10", "Image20", "Image33", "Image45"}};

struct Column {
  ColourGroup group;
  std::int32_t MainWindowModel::*index;
};
const Column kColumns[4] = {{ColourGroup::TimeDigits, &MainWindowModel::TimeColorIndex},
                            {ColourGroup::TimeDots, &MainWindowModel::TimeDotsColorIndex},
                            {ColourGroup::DateDigits, &MainWindowModel::DateColorIndex},
                            {ColourGroup::DateDots, &MainWindowModel::DateDotsColorIndex}};

// A started main window whose four groups all show `swatch`, with every third face
// cell hidden as the current digits would hide it.
MainWindowModel StartedWith(int swatch) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  MainWindowCreated(m, s);
  for (const Column& c : kColumns) m.*c.index = swatch;
  StartupColourStep(m);
  for (int n = 3; n <= 188; n += 3) m.Image(n).Visible = false;
  return m;
}

TEST(ColourWindow, SwatchTableFollowsTheDesign) {
  std::set<std::string> names;
  std::set<std::pair<int, int>> places;
  for (const ColourSwatch& s : kColourSwatches) {
    ASSERT_TRUE(s.row >= 1 && s.row <= 12 && s.column >= 1 && s.column <= 4) << s.name;
    EXPECT_EQ(s.name, kGrid[s.row - 1][s.column - 1]) << "row " << s.row << " column " << s.column;
    names.emplace(s.name);
    places.emplace(s.row, s.column);
  }
  EXPECT_EQ(names.size(), 48u);
  EXPECT_EQ(places.size(), 48u);
  for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(kColourHeaders[c].group, kColumns[c].group);
}

TEST(ColourSwatchClick, EachSwatchSetsItsColumnsIndexAndPaintsOnlyThatGroup) {
  for (const ColourSwatch& s : kColourSwatches) {
    SCOPED_TRACE(std::string(s.name));
    const Column& column = kColumns[s.column - 1];
    MainWindowModel m = StartedWith(s.row % 12 + 1);  // every group shows another swatch
    m.colourWindowShown = true;                       // the window is open
    MainWindowModel expected = m;
    expected.*column.index = s.row;
    for (int n : CellsOf(column.group)) expected.Image(n).picture = Picture{s.row};

    ColourSwatchClick(m, s);
    // Hidden cells painted as well; visibility, geometry, the other groups and indices,
    // the holder cells and the window's tick all as they were.
    EXPECT_EQ(m, expected);

    ColourSwatchClick(m, s);  // the same swatch again changes nothing
    EXPECT_EQ(m, expected);
  }
}

TEST(ColourSwatchClick, NoSuchSwatchChangesNothing) {
  const std::pair<int, int> clicks[] = {{0, 1}, {5, 1}, {1, 0}, {1, 13}, {-1, -1}};
  for (auto [column, row] : clicks) {
    MainWindowModel m = StartedWith(4);
    const MainWindowModel before = m;
    EXPECT_THROW(ColourSwatchClick(m, ColourSwatch{"Image1", row, column}), std::out_of_range)
        << column << ", " << row;
    EXPECT_EQ(m, before);
  }
}

// "Настройки цветов" shows and hides the window beside the main one; the windows follow
// each other's drags; a close unticks the item.
TEST(ColourWindow, ShownBesideTheMainWindowAndFollowingItsDrags) {
  MainWindowModel m = DefaultMainWindow();
  m.Left = 100;
  m.Top = 50;
  FlipMenuTick(m, &MainWindowModel::colourWindowShown);
  ToggleColourWindow(m);
  EXPECT_EQ(m.colourWindow, (ColourWindowState{-80, 50, true}));

  m.Left = 400;  // the main window dragged
  m.Top = 20;
  MainWindowDragged(m);
  EXPECT_EQ(m.colourWindow, (ColourWindowState{220, 20, true}));

  m.colourWindow.Left = 10;  // the colour window dragged
  m.colourWindow.Top = 300;
  ColourWindowDragged(m);
  EXPECT_EQ(std::make_pair(m.Left, m.Top), std::make_pair(190, 300));

  FlipMenuTick(m, &MainWindowModel::colourWindowShown);
  ToggleColourWindow(m);
  EXPECT_FALSE(m.colourWindow.Visible);
  EXPECT_FALSE(m.colourWindowShown);

  FlipMenuTick(m,
               &MainWindowModel::colourWindowShown);  // shown again at the main window's place now
  ToggleColourWindow(m);
  EXPECT_EQ(m.colourWindow, (ColourWindowState{10, 300, true}));
  ColourWindowClosed(m);  // "Х"
  EXPECT_FALSE(m.colourWindowShown);
  EXPECT_FALSE(m.colourWindow.Visible);

  m.Left = 500;  // a hidden colour window follows too
  MainWindowDragged(m);
  EXPECT_EQ(m.colourWindow, (ColourWindowState{320, 300, false}));

  m.Left = INT32_MIN + 5;  // a place from a hand-edited file: no overflow
  MainWindowDragged(m);
  EXPECT_EQ(m.colourWindow.Left, INT32_MIN);
}

}  // namespace
