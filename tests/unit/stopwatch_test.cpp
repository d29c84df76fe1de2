// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/stopwatch.h"

#include <gtest/gtest.h>

#include "display/clock_tick.h"
#include "display/layout.h"
#include "modes/count_face.h"
#include "modes/modes.h"
#include "support/face_reader.h"
#include "support/fake_services.h"

namespace {

struct CountCase {
  std::int32_t n;
  const char* labels[3];
  const char* face;
};

TEST(ShowCount, WritesTheTextsAndShowsThem) {
  const CountCase cases[] = {
      {1, {"0", "0", "1"}, "00 00 01"},
      {59, {"0", "0", "59"}, "00 00 59"},
      {60, {"0", "1", "0"}, "00 01 00"},
      {61, {"0", "1", "1"}, "00 01 01"},
      {3599, {"0", "59", "59"}, "00 59 59"},
      {3600, {"1", "0", "0"}, "01 00 00"},
      {359999, {"99", "59", "59"}, "99 59 59"},
      {360000, {"100", "0", "0"}, "10 00 00"},  // 100 hours: the first two digits
      {123 * 3600 + 4 * 60 + 5, {"123", "4", "5"}, "12 04 05"},
      {INT32_MAX, {"596523", "14", "7"}, "59 14 07"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.n);
    MainWindowModel m = DefaultMainWindow();
    ShowCount(m, c.n);
    EXPECT_EQ(m.Label1, c.labels[0]);
    EXPECT_EQ(m.Label2, c.labels[1]);
    EXPECT_EQ(m.Label3, c.labels[2]);
    EXPECT_EQ(TimeFace(m), c.face);
    EXPECT_EQ(DateFace(m), "88.88.8888");  // the date face is not its business
  }
}

TEST(ShowCount, ZeroOrLessLeavesTheTextsAndShowsThemAgain) {
  for (std::int32_t n : {0, -1, -36000, INT32_MIN}) {
    MainWindowModel m = DefaultMainWindow();
    ShowCount(m, 754);  // 00 12 34
    ShowDigitAt(m, kTimeDigitFirst[5], 8);
    ShowCount(m, n);
    EXPECT_EQ(m.Label1, "0");
    EXPECT_EQ(m.Label2, "12");
    EXPECT_EQ(m.Label3, "34");
    EXPECT_EQ(TimeFace(m), "00 12 34") << n;
  }
  MainWindowModel fresh = DefaultMainWindow();  // texts still empty: shown as zeros
  ShowCount(fresh, -5);
  EXPECT_EQ(TimeFace(fresh), "00 00 00");
  EXPECT_EQ(fresh.Label1, "");
}

class StopwatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m.N2 = true;
    N2Click(m, s);
  }
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) Timer1Timer(m, s);
  }
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
};

TEST_F(StopwatchTest, CountsFromStartPausesAndResumes) {
  EXPECT_EQ(TimeFace(m), "00 00 00");
  Button2Click(m);
  EXPECT_TRUE(m.Timer1.Enabled());
  EXPECT_FALSE(m.Button2.Enabled);
  Tick(59);
  EXPECT_EQ(TimeFace(m), "00 00 59");
  Tick();
  EXPECT_EQ(TimeFace(m), "00 01 00");
  Button5Click(m);  // "||"
  EXPECT_FALSE(m.Timer1.Enabled());
  EXPECT_TRUE(m.Button2.Enabled);
  EXPECT_EQ(TimeFace(m), "00 01 00");
  const auto starts = m.Timer1.Starts();
  Button2Click(m);  // resume: a fresh interval, the count goes on
  EXPECT_EQ(m.Timer1.Starts(), starts + 1);
  Tick();
  EXPECT_EQ(TimeFace(m), "00 01 01");
  EXPECT_EQ(m.ElapsedSeconds, 61);
}

TEST_F(StopwatchTest, ResetWhileRunningAndWhilePaused) {
  Button2Click(m);
  Tick(5);
  Button6Click(m);
  EXPECT_EQ(TimeFace(m), "00 00 00");
  EXPECT_TRUE(m.Timer1.Enabled());  // it goes on
  Tick();
  EXPECT_EQ(TimeFace(m), "00 00 01");
  Button5Click(m);
  Button6Click(m);
  EXPECT_EQ(TimeFace(m), "00 00 00");
  EXPECT_FALSE(m.Timer1.Enabled());
  EXPECT_TRUE(m.Button2.Enabled);
  Button2Click(m);
  Tick();
  EXPECT_EQ(TimeFace(m), "00 00 01");
}

TEST_F(StopwatchTest, PauseAtZeroOnlyEnablesStart) {
  m.Button2.Enabled = false;
  Button5Click(m);
  EXPECT_TRUE(m.Button2.Enabled);
  EXPECT_FALSE(m.Timer1.Enabled());
  EXPECT_EQ(m.ElapsedSeconds, 0);
  EXPECT_EQ(TimeFace(m), "00 00 00");
}

TEST_F(StopwatchTest, TickRedrawsTheDateAndSoundsOnlyWithSoundTicked) {
  Button2Click(m);
  s.now = {2024, 12, 31, 23, 59, 59};
  Tick();
  EXPECT_EQ(DateFace(m), "31.12.2024");
  EXPECT_EQ(s.TickSounds(), 0);
  m.N5 = true;
  s.now = {2025, 1, 1, 0, 0, 0};  // past midnight: the new date
  std::string faceWhenSounded;
  s.onTickSound = [&] { faceWhenSounded = TimeFace(m); };
  Tick();
  EXPECT_EQ(DateFace(m), "01.01.2025");
  EXPECT_EQ(s.TickSounds(), 1);
  EXPECT_EQ(faceWhenSounded, "00 00 01");  // the sound comes before the new count
  EXPECT_EQ(TimeFace(m), "00 00 02");
  for (int n : {27, 28, 55, 56, 109, 136}) EXPECT_TRUE(m.Image(n).Visible);
}

}  // namespace
