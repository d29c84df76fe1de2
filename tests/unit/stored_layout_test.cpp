// SPDX-License-Identifier: GPL-3.0-or-later
// A layout the settings file gave that would show nothing, the default one shown in its
// place for the run, "--reset-layout", and what the close writes of each.
#include "settings/stored_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "appearance/scaling.h"
#include "display/layout.h"
#include "display/window_placement.h"
#include "modes/modes.h"
#include "settings/ini_document.h"
#include "settings/params.h"
#include "shell/form_lifecycle.h"
#include "support/fake_services.h"

namespace {

// The layout is given as settings text, not as model fields, so a row also covers how the values
// are read.
struct ShowsNothingCase {
  const char* what;
  std::string file;  // the settings file's text
  bool showsNothing;
};

TEST(LayoutShowsNothing, OnlyWhenNoCellAndNoShownControlHasAPixelInTheWindow) {
  // In this text the strip is hidden by bt=1 and the cells have no width, so neither can show a
  // pixel.
  std::string noCells = "[setting]\nbt=1\n[Image]\n";
  for (int n = 1; n <= kFaceCells; ++n) noCells += "Image" + std::to_string(n) + ".Width=0\n";
  std::string cellsOutside = "[Image]\n";
  // Here the cells keep their size but start at x = 900, past the window's right edge. The strip
  // is left shown, so the same text serves two rows: as it is, and with bt=1 added.
  for (int n = 1; n <= kFaceCells; ++n) cellsOutside += "Image" + std::to_string(n) + ".Left=900\n";
  const ShowsNothingCase cases[] = {
      {"no file", "", false},
      {"the strip hidden", "[setting]\nbt=1\n", false},
      {"a window one pixel a side, strip hidden",
       "[FORM1]\nform1.Width=1\nform1.Height=1\n[setting]\nbt=1\n", true},
      {"a window of no width, strip hidden", "[FORM1]\nform1.Width=0\n[setting]\nbt=1\n", true},
      {"a window of negative height, strip hidden", "[FORM1]\nform1.Height=-1\n[setting]\nbt=1\n",
       true},
      {"INT_MIN, strip hidden", "[FORM1]\nform1.Width=-2147483648\n[setting]\nbt=1\n", true},
      {"a window one pixel a side, strip shown: a pixel of \"X\"",
       "[FORM1]\nform1.Width=1\nform1.Height=1\n", false},
      {"every cell of no width, strip hidden", noCells, true},
      {"every cell right of the window, strip shown", cellsOutside, false},
      {"every cell right of the window, strip hidden", cellsOutside + "[setting]\nbt=1\n", true},
      {"a huge window", "[FORM1]\nform1.Width=32767\nform1.Height=32767\n", false},
  };
  for (const ShowsNothingCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices s;
    s.settingsText = c.file;
    MainWindowModel m = DefaultMainWindow();
    ReadParams(m, s);
    // ReadParams is called here without the rest of the start, so the test applies the flag it
    // read. The strip's controls have to be hidden before the check, which counts shown controls.
    if (m.stripHidden) ApplyStripHidden(m, s);
    EXPECT_EQ(LayoutShowsNothing(m), c.showsNothing);
  }
}

// A file whose sizes show nothing, with colours and ticks of its own.
const std::string kNothingShown =
    "[FORM1]\nForm1Top=100\nForm1Left=-40\nform1.Width=0\nform1.Height=1\n"
    "[schet4ik]\nX=5\n[cvet]\n1=7\n[setting]\nbt=1\nfs=1\n";

// The text has to be in place before MainWindowCreated, which reads it. The caller keeps the
// services, as the close later writes to the same settingsText.
MainWindowModel StartedWith(FakeServices& s, const std::string& file) {
  s.settingsText = file;
  MainWindowModel m = DefaultMainWindow();
  MainWindowCreated(m, s);
  return m;
}

// A row is one thing done between the start and the close, with the layout that the close should
// then write.
struct ThisRunCase {
  const char* what;
  std::function<void(MainWindowModel&, Services&)> run;  // what the user does
  bool fileLayoutWritten;  // the close writes the file's layout back, else the one shown
};

TEST(DefaultLayoutForThisRun, TheCloseWritesTheFilesLayoutBackUntilTheUserChangesIt) {
  const MainWindowModel design = DefaultMainWindow();
  const ThisRunCase cases[] = {
      {"nothing", [](MainWindowModel&, Services&) {}, true},
      {"a colour chosen, the sound ticked",
       [](MainWindowModel& m, Services&) {
         m.TimeColorIndex = 4;
         m.tickSound = true;
       },
       true},
      {"dragged",
       [](MainWindowModel& m, Services&) {
         // The new position is followed by WindowMovedByUser, which marks the move as the user's
         // own; from then on the layout shown is the one to keep.
         m.Left = 500;
         WindowMovedByUser(m);
       },
       false},
      {"grown", [](MainWindowModel& m, Services&) { GrowDisplay(m); }, false},
      {"shrunk and grown back",
       [](MainWindowModel& m, Services&) {
         // The counter goes 22, 21, 22, so the layout ends as it began. The close then still
         // writes the file's layout: what counts is the result, not that the buttons were used.
         ShrinkDisplay(m);
         GrowDisplay(m);
       },
       true},
  };
  for (const ThisRunCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices s;
    MainWindowModel m = StartedWith(s, kNothingShown);
    // The rows mean nothing unless the start replaced the layout, which it does here because the
    // file gives a window of width 0 and hides the strip.
    ASSERT_TRUE(m.stored.layoutForThisRun);
    // Shown: the default layout; kept: the colours and ticks read.
    EXPECT_EQ(m.Left, design.Left);
    EXPECT_EQ(m.ClientWidth, design.ClientWidth);
    // The file says X=5. The counter belongs to the layout, so it goes back to 22 with the sizes,
    // while the colour and the ticks below stay as read.
    EXPECT_EQ(m.ScaleCounter, 22);
    EXPECT_EQ(m.Image(27).Width, design.Image(27).Width);
    EXPECT_EQ(m.TimeColorIndex, 7);
    EXPECT_TRUE(m.stripHidden);
    EXPECT_TRUE(m.stayOnTop);
    EXPECT_FALSE(LayoutShowsNothing(m));

    c.run(m, s);
    // Copied before the close, so that the file is compared with what was on the screen even if
    // closing changes the model.
    const MainWindowModel shown = m;
    MainWindowClosing(m, s);
    const IniDocument file(*s.settingsText);
    const auto key = [&](const char* section, const char* name) {
      // A missing key reads as "?", which matches none of the values wanted, so it shows up as a
      // plain mismatch.
      return file.Get(section, name).value_or("?");
    };
    if (c.fileLayoutWritten) {
      EXPECT_EQ(key("FORM1", "Form1Top"), "100");
      EXPECT_EQ(key("FORM1", "Form1Left"), "-40");
      EXPECT_EQ(key("FORM1", "form1.Width"), "0");
      EXPECT_EQ(key("FORM1", "form1.Height"), "1");
      EXPECT_EQ(key("schet4ik", "X"), "5");
    } else {
      EXPECT_EQ(key("FORM1", "Form1Left"), std::to_string(shown.Left));
      EXPECT_EQ(key("FORM1", "form1.Width"), std::to_string(shown.ClientWidth));
      EXPECT_EQ(key("schet4ik", "X"), std::to_string(shown.ScaleCounter));
      EXPECT_EQ(key("Image", "Image27.Width"), std::to_string(shown.Image(27).Width));
    }
    // The file has no entry for this cell, so writing its layout back gives the default position;
    // otherwise the position shown is written.
    EXPECT_EQ(key("Image", "Image1.Top"),
              std::to_string(c.fileLayoutWritten ? design.Image(1).Top : shown.Image(1).Top));
    // Colours are no part of the layout and come from the model in both cases: 4 in the row that
    // chooses a colour, 7 in the others.
    EXPECT_EQ(key("cvet", "1"), std::to_string(shown.TimeColorIndex));
    EXPECT_EQ(key("setting", "bt"), "1");
  }
}

TEST(ResetLayout, TheDefaultLayoutIsShownAndWrittenWithTheColoursAndTicksRead) {
  FakeServices s;
  std::string file = kNothingShown + "[Image]\nImage27.Width=90\n";
  const std::string sizes = "form1.Width=0\nform1.Height=1";
  // With a size of 900 by 400 the layout can be seen, so the start keeps it. If the text to
  // replace were not found, replace would throw, so a change to kNothingShown cannot go unnoticed
  // here.
  file.replace(file.find(sizes), sizes.size(), "form1.Width=900\nform1.Height=400");  // it shows
  MainWindowModel m = StartedWith(s, file);
  ASSERT_FALSE(m.stored.layoutForThisRun);
  // The values read, such as Left -40 and a width of 90 for cell 27, must give way to the
  // defaults, while the colour and the ticks stay.
  ResetLayout(m);
  const MainWindowModel design = DefaultMainWindow();
  EXPECT_EQ(m.Left, design.Left);
  EXPECT_EQ(m.Top, design.Top);
  EXPECT_EQ(m.ClientWidth, design.ClientWidth);
  EXPECT_EQ(m.Image(27).Width, design.Image(27).Width);
  EXPECT_EQ(m.ScaleCounter, 22);
  EXPECT_EQ(m.TimeColorIndex, 7);
  EXPECT_TRUE(m.stayOnTop);
  MainWindowClosing(m, s);
  const IniDocument written(*s.settingsText);
  EXPECT_EQ(written.Get("FORM1", "Form1Left"), std::to_string(design.Left));
  EXPECT_EQ(written.Get("FORM1", "form1.Width"), std::to_string(design.ClientWidth));
  EXPECT_EQ(written.Get("Image", "Image27.Width"), std::to_string(design.Image(27).Width));
  EXPECT_EQ(written.Get("schet4ik", "X"), "22");
  EXPECT_EQ(written.Get("cvet", "1"), "7");
  EXPECT_EQ(written.Get("setting", "fs"), "1");

  // Also where the layout read showed nothing: the reset is written all the same.
  FakeServices again;
  // Without the reset, the close would write the file's width of 0 back, as the test above shows.
  // The reset has to end that, so the default width is written.
  MainWindowModel lost = StartedWith(again, kNothingShown);
  ResetLayout(lost);
  MainWindowClosing(lost, again);
  EXPECT_EQ(IniDocument(*again.settingsText).Get("FORM1", "form1.Width"),
            std::to_string(design.ClientWidth));
}

TEST(SeenOnScreens, AnyPartThatCanBeSeenOnAnyScreen) {
  // Two screens side by side: the right one covers x from 1280 to 2559.
  const std::vector<Rect> screens = {{0, 0, 1280, 800}, {1280, 0, 1280, 800}};
  MainWindowModel m = DefaultMainWindow();
  EXPECT_TRUE(SeenOnScreens(m, screens));
  m.Left = 2500;  // the strip's corner on the right screen
  EXPECT_TRUE(SeenOnScreens(m, screens));
  // One past the last column of the right screen, so no part of the window can be seen.
  m.Left = 2560;
  EXPECT_FALSE(SeenOnScreens(m, screens));
  // Where a window manager put a window of 32,767 pixels a side.
  m = DefaultMainWindow();
  // The window's own area reaches across both screens, from -1996 to 30771, and still does not
  // count as seen: its cells and controls lie near its top left corner, which is off the screens.
  m.ClientWidth = m.ClientHeight = 32767;
  m.Left = -1996;
  m.Top = -2476;
  EXPECT_FALSE(SeenOnScreens(m, screens));
  // The lowest position an int can hold: adding offsets and sizes to it must still give a place
  // off the screens.
  m.Left = m.Top = INT_MIN;
  EXPECT_FALSE(SeenOnScreens(m, screens));
  // With no screens in the list there is nowhere to be seen, so the answer is false even for the
  // default window.
  EXPECT_FALSE(SeenOnScreens(DefaultMainWindow(), {}));
}

}  // namespace
