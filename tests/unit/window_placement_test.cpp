// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/window_placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "display/layout.h"
#include "settings/ini_document.h"
#include "settings/stored_layout.h"
#include "shell/form_lifecycle.h"
#include "support/fake_services.h"

namespace {

struct PlacementCase {
  const char* what;
  Rect window;
  std::vector<Rect> screens;
  ScreenPoint placed;
};

// Two screens side by side: 1920 x 1080 on the left, 1280 x 1024 on the right.
const std::vector<Rect> kTwo = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
const std::vector<Rect> kOne = {{0, 0, 1920, 1080}};

TEST(PlaceOnScreens, KeepsAReachableWindowAndBringsALostOneBack) {
  const PlacementCase cases[] = {
      {"on a screen", {311, 153, 811, 334}, kTwo, {311, 153}},
      {"across two screens", {1500, 100, 811, 334}, kTwo, {1500, 100}},
      {"partly off the left", {-700, 153, 811, 334}, kTwo, {-700, 153}},
      {"one pixel on", {-810, -333, 811, 334}, kTwo, {-810, -333}},
      {"just touching the left edge", {-811, 153, 811, 334}, kTwo, {0, 153}},
      {"far left", {-5000, 500, 811, 334}, kTwo, {0, 500}},
      {"far right", {5000, 100, 811, 334}, kTwo, {2389, 100}},
      {"below", {100, 3000, 811, 334}, kTwo, {100, 746}},
      {"in the corner of a screen of a former layout", {2500, 1500, 811, 334}, kOne, {1109, 746}},
      {"under the shorter screen", {2000, 1050, 811, 334}, kTwo, {2000, 690}},
      {"above both, as near to each", {1500, -400, 811, 334}, kTwo, {1109, 0}},
      {"larger than the screen", {5000, 5000, 3000, 2000}, kOne, {0, 0}},
      {"wider only", {-4000, 100, 3000, 334}, kOne, {0, 100}},
      {"far corner of the int range", {INT_MIN, INT_MIN, 811, 334}, kOne, {0, 0}},
      {"the other corner", {INT_MAX, INT_MAX, 811, 334}, kOne, {1109, 746}},
      {"no area, on a screen", {100, 100, 0, 0}, kOne, {100, 100}},
      {"no area, off every screen", {-10, -10, -5, 0}, kOne, {0, 0}},
      {"no screens", {-5000, -5000, 811, 334}, {}, {-5000, -5000}},
      {"screens without area",
       {-5000, 0, 811, 334},
       {{0, 0, 0, 1080}, {0, 0, 1920, -1}},
       {-5000, 0}},
      {"a tie goes to the first",
       {1000, 2000, 100, 100},
       {{0, 0, 1000, 1000}, {1100, 0, 1000, 1000}},
       {900, 900}},
      {"a screen left of the origin", {-3000, 0, 811, 334}, {{-1920, 0, 1920, 1080}}, {-1920, 0}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole window seen.
    const Rect whole{0, 0, c.window.width, c.window.height};
    EXPECT_EQ(PlaceOnScreens({c.window.left, c.window.top}, std::span(&whole, 1), c.screens),
              c.placed);
  }
}

// What counts is what can be seen of the clock: its lit cells and shown strip controls,
// not the see-through rectangle around them.
TEST(KeepOnScreens, OnlyLitCellsAndShownControlsKeepTheClockWhereItIs) {
  struct Case {
    const char* what;
    int left, top;
    int width, height;  // the window's size, as a hand-edited file may give it
    ScreenPoint placed;
  };
  const Case cases[] = {
      {"the top left corner", 0, 0, 811, 334, {0, 0}},
      {"the strip's corner just on the screen", -16, -16, 811, 334, {-16, -16}},
      {"rectangle on the screen, nothing of the clock", -500, -300, 811, 334, {1, 0}},
      {"a large window far up and left", -3000, -1500, 4000, 2000, {1, 0}},
      {"below the screen, the rectangle reaching in", 100, 1070, 811, 334, {100, 1070}},
      {"left, only see-through reaching in", -820, 100, 1000, 334, {1, 100}},
      {"below everything", 100, 1080, 811, 334, {100, 781}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindowModel m = DefaultMainWindow();
    m.Left = c.left;
    m.Top = c.top;
    m.ClientWidth = c.width;
    m.ClientHeight = c.height;
    KeepOnScreens(m, kOne);
    EXPECT_EQ((ScreenPoint{m.Left, m.Top}), c.placed);
    // Only a place brought back is this run's own.
    EXPECT_EQ(m.stored.placeForThisRun, c.placed != (ScreenPoint{c.left, c.top}));
  }
}

// The right one of two monitors is gone for a while: the clock stored there opens on the
// left one, and the close writes the stored place back unless the user moved it.
TEST(KeepOnScreens, APlaceBroughtBackIsForThisRunOnly) {
  const std::vector<Rect> left = {{0, 0, 1280, 800}};
  for (bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved by the user" : "left where it was brought");
    FakeServices s;
    s.settingsText = "[FORM1]\nForm1Left=1700\nForm1Top=300\n[cvet]\n1=12\n";
    MainWindowModel m = DefaultMainWindow();
    MainWindowCreated(m, s);
    KeepOnScreens(m, left);
    ASSERT_EQ((ScreenPoint{m.Left, m.Top}), (ScreenPoint{477, 300}));
    m.TimeColorIndex = 5;  // the rest is written as it is
    if (moved) {
      m.Left = 200;
      WindowMovedByUser(m);
    }
    MainWindowClosing(m, s);
    const IniDocument file(*s.settingsText);
    EXPECT_EQ(file.Get("FORM1", "Form1Left"), moved ? "200" : "1700");
    EXPECT_EQ(file.Get("FORM1", "Form1Top"), "300");
    EXPECT_EQ(file.Get("cvet", "1"), "5");
  }
}

TEST(KeepOnScreens, AClockWithItsStripHiddenCountsOnlyItsCells) {
  MainWindowModel m = DefaultMainWindow();
  for (StripControl* c : m.Strip()) c->Visible = false;
  m.Left = 100;
  m.Top = -20;  // the time face's top row (Top 21) is on the screen
  KeepOnScreens(m, kOne);
  EXPECT_EQ((ScreenPoint{m.Left, m.Top}), (ScreenPoint{100, -20}));
  m.Top = -300;  // the date's bottom (Top 298) is just off
  KeepOnScreens(m, kOne);
  EXPECT_EQ((ScreenPoint{m.Left, m.Top}), (ScreenPoint{100, -21}));
}

}  // namespace
