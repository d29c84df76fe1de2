// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/form_lifecycle.h"

#include <gtest/gtest.h>

#include "display/layout.h"
#include "model/timer_flag.h"
#include "modes/modes.h"
#include "support/fake_services.h"

namespace {

// Checks what the start, stay-on-top and close handlers do to a window model, and when a timer
// flag counts a new start. The handler tests take the model from DefaultMainWindow, change the
// fields under test, run one handler and compare the fields afterwards. FormCreate and FormClose
// also get a FakeServices, whose list of calls shows whether a service was used. Every test builds
// its own objects, so the tests do not depend on their order.
TEST(FormCreate, FirstStartHasTheDefaults) {
  MainWindowModel m = DefaultMainWindow();
  // 7 is none of the expected 1, 2, 3 and 9, so the checks below hold only if FormCreate itself
  // writes all four indices. The two counters below are set to unexpected values for the same
  // reason.
  m.TimeColorIndex = m.TimeDotsColorIndex = m.DateColorIndex = m.DateDotsColorIndex = 7;
  m.ScaleCounter = 5;
  m.ElapsedSeconds = 99;
  FakeServices s;
  FormCreate(m, s);
  EXPECT_EQ(m.TimeColorIndex, 1);
  EXPECT_EQ(m.TimeDotsColorIndex, 2);
  EXPECT_EQ(m.DateColorIndex, 3);
  EXPECT_EQ(m.DateDotsColorIndex, 9);
  EXPECT_EQ(m.ScaleCounter, 22);
  EXPECT_EQ(m.ElapsedSeconds, 0);
  EXPECT_EQ(m.formStyle, FormStyle::Normal);
  EXPECT_FALSE(m.N5);
  EXPECT_TRUE(m.Timer3.Enabled());
  EXPECT_FALSE(m.Timer1.Enabled());
  EXPECT_FALSE(m.Timer2.Enabled());
  EXPECT_TRUE(m.Button1.Visible && m.Button3.Visible && m.Button4.Visible);
  EXPECT_FALSE(m.Button2.Visible || m.Edit1.Visible || m.SpeedButton1.Visible);
  EXPECT_FALSE(m.SpeedButton2.Enabled);
  EXPECT_EQ(s.calls.size(), 0u);
}

TEST(FormCreate, PaintsTheColourGroupsFromTheDefaultIndices) {
  MainWindowModel m = DefaultMainWindow();
  for (int n = 1; n <= 188; ++n) {
    m.Image(n).picture = Picture{12};
    // Even cells are shown and odd ones hidden, so painting that also showed or hid cells would
    // differ from the copy taken before FormCreate.
    m.Image(n).Visible = n % 2 == 0;
  }
  const MainWindowModel before = m;
  FakeServices s;
  FormCreate(m, s);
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

TEST(FormCreate, StoredOnTopTickPutsTheWindowOnTop) {
  MainWindowModel m = DefaultMainWindow();
  m.N12 = true;
  FakeServices s;
  FormCreate(m, s);
  EXPECT_EQ(m.formStyle, FormStyle::StayOnTop);
}

TEST(N12Click, EachClickTogglesStayOnTop) {
  MainWindowModel m = DefaultMainWindow();
  for (bool tick : {true, false, true}) {
    m.N12 = tick;  // the item flips its own tick before the handler runs
    N12Click(m);
    EXPECT_EQ(m.formStyle, tick ? FormStyle::StayOnTop : FormStyle::Normal);
  }
}

TEST(FormClose, TrayIconStopsReacting) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  FormClose(m, s);
  EXPECT_FALSE(m.TrayIconEnabled);
}

TEST(TimerFlag, OnlySwitchingOnStartsAFreshInterval) {
  TimerFlag t;
  EXPECT_FALSE(t.Enabled());
  // Later counts are compared with this one, so the test does not depend on the number a new flag
  // begins with.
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
