// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/form_lifecycle.h"

#include <gtest/gtest.h>

#include "display/layout.h"
#include "model/timer_flag.h"
#include "modes/modes.h"
#include "support/fake_services.h"

namespace {

// Drives window creation, the on-top toggle and closing on a plain MainWindowModel with a
// FakeServices beside it, then checks the model's fields directly. The models start from
// DefaultMainWindow, and where a default could pass unnoticed the test first puts other values in,
// so that only a real assignment satisfies the check. Timers are judged by TimerFlag, whose Starts
// count tells a fresh start from a flag that merely stayed on; the last test pins that rule by
// itself.
TEST(MainWindowCreated, FirstStartHasTheDefaults) {
  MainWindowModel m = DefaultMainWindow();
  // 7 is none of the four expected defaults (1, 2, 3, 9), so an index that creation fails to set
  // shows up.
  m.TimeColorIndex = m.TimeDotsColorIndex = m.DateColorIndex = m.DateDotsColorIndex = 7;
  m.ScaleCounter = 5;
  m.ElapsedSeconds = 99;
  FakeServices s;
  MainWindowCreated(m, s);
  EXPECT_EQ(m.TimeColorIndex, 1);
  EXPECT_EQ(m.TimeDotsColorIndex, 2);
  EXPECT_EQ(m.DateColorIndex, 3);
  EXPECT_EQ(m.DateDotsColorIndex, 9);
  EXPECT_EQ(m.ScaleCounter, 22);
  EXPECT_EQ(m.ElapsedSeconds, 0);
  EXPECT_EQ(m.formStyle, FormStyle::Normal);
  EXPECT_FALSE(m.tickSound);
  EXPECT_TRUE(m.clockTimer.Enabled());
  EXPECT_FALSE(m.stopwatchTimer.Enabled());
  EXPECT_FALSE(m.countdownTimer.Enabled());
  EXPECT_TRUE(m.closeButton.Visible && m.shrinkButton.Visible && m.growButton.Visible);
  EXPECT_FALSE(m.stopwatchStartButton.Visible || m.hoursBox.Visible || m.musicButton.Visible);
  EXPECT_FALSE(m.countdownStartButton.Enabled);
  EXPECT_EQ(s.calls.size(), 0u);
}

TEST(MainWindowCreated, PaintsTheColourGroupsFromTheDefaultIndices) {
  MainWindowModel m = DefaultMainWindow();
  for (int n = 1; n <= 188; ++n) {
    m.Image(n).picture = Picture{12};
    // Odd cells are hidden and even ones visible, so the loop below proves that painting reaches
    // hidden cells too and leaves visibility alone. Swatch 12 is no group's default.
    m.Image(n).Visible = n % 2 == 0;
  }
  const MainWindowModel before = m;
  FakeServices s;
  MainWindowCreated(m, s);
  const std::pair<ColourGroup, int> groups[] = {{ColourGroup::TimeDigits, 1},
                                                {ColourGroup::TimeDots, 2},
                                                {ColourGroup::DateDigits, 3},
                                                {ColourGroup::DateDots, 9}};
  for (auto [group, swatch] : groups)
    for (int n : CellsOf(group)) {
      EXPECT_EQ(m.Image(n).picture.swatch, swatch) << "Image" << n;
      EXPECT_EQ(m.Image(n).Visible, before.Image(n).Visible) << "Image" << n;
    }
}

TEST(MainWindowCreated, StoredOnTopTickPutsTheWindowOnTop) {
  MainWindowModel m = DefaultMainWindow();
  // No click follows: creation itself has to turn the tick into the form style.
  m.stayOnTop = true;
  FakeServices s;
  MainWindowCreated(m, s);
  EXPECT_EQ(m.formStyle, FormStyle::StayOnTop);
}

TEST(ApplyStayOnTop, EachClickTogglesStayOnTop) {
  MainWindowModel m = DefaultMainWindow();
  for (bool tick : {true, false, true}) {
    m.stayOnTop = tick;  // the item flips its own tick before the handler runs
    ApplyStayOnTop(m);
    EXPECT_EQ(m.formStyle, tick ? FormStyle::StayOnTop : FormStyle::Normal);
  }
}

TEST(MainWindowClosing, TrayIconStopsReacting) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  MainWindowClosing(m, s);
  EXPECT_FALSE(m.TrayIconEnabled);
}

TEST(TimerFlag, OnlySwitchingOnStartsAFreshInterval) {
  TimerFlag t;
  EXPECT_FALSE(t.Enabled());
  // The count is compared with this baseline, so the test does not depend on where Starts begins.
  const auto s0 = t.Starts();
  t.SetEnabled(false);
  EXPECT_EQ(t.Starts(), s0);
  t.SetEnabled(true);
  EXPECT_EQ(t.Starts(), s0 + 1);
  t.SetEnabled(true);  // already on: the rhythm goes on
  EXPECT_EQ(t.Starts(), s0 + 1);
  t.SetEnabled(false);
  t.SetEnabled(true);  // off and on in one handler still restarts
  EXPECT_TRUE(t.Enabled());
  EXPECT_EQ(t.Starts(), s0 + 2);
  EXPECT_TRUE(TimerFlag(true).Enabled());
}

}  // namespace
