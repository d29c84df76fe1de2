// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/stopwatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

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
    EXPECT_EQ(m.countHours, c.labels[0]);
    EXPECT_EQ(m.countMinutes, c.labels[1]);
    EXPECT_EQ(m.countSeconds, c.labels[2]);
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
    EXPECT_EQ(m.countHours, "0");
    EXPECT_EQ(m.countMinutes, "12");
    EXPECT_EQ(m.countSeconds, "34");
    EXPECT_EQ(TimeFace(m), "00 12 34") << n;
  }
  MainWindowModel fresh = DefaultMainWindow();  // texts still empty: shown as zeros
  ShowCount(fresh, -5);
  EXPECT_EQ(TimeFace(fresh), "00 00 00");
  EXPECT_EQ(fresh.countHours, "");
}

class StopwatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m.stopwatchMode = true;
    ToggleStopwatchMode(m, s);
  }
  // The stopwatch timer fires when it is due, as the timer plan arms it: when the count next
  // changes.
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) {
      s.elapsedMs = std::max(s.elapsedMs, StopwatchNextTickMs(m, s.elapsedMs));
      StopwatchTick(m, s);
    }
  }
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
};

TEST_F(StopwatchTest, CountsFromStartPausesAndResumes) {
  EXPECT_EQ(TimeFace(m), "00 00 00");
  const std::int64_t started = s.elapsedMs;
  StartStopwatch(m, s);
  EXPECT_TRUE(m.stopwatchTimer.Enabled());
  EXPECT_FALSE(m.stopwatchStartButton.Enabled);
  EXPECT_EQ(StopwatchNextTickMs(m, s.elapsedMs),
            started + 1000);  // the first tick a full second on
  Tick(59);
  EXPECT_EQ(TimeFace(m), "00 00 59");
  Tick();
  EXPECT_EQ(TimeFace(m), "00 01 00");
  EXPECT_EQ(s.elapsedMs, started + 60'000);
  PauseStopwatch(m, s);  // "||"
  EXPECT_FALSE(m.stopwatchTimer.Enabled());
  EXPECT_TRUE(m.stopwatchStartButton.Enabled);
  EXPECT_EQ(TimeFace(m), "00 01 00");
  s.Pass(3'600'000);     // a paused stopwatch counts nothing
  StartStopwatch(m, s);  // resume: the count goes on
  Tick();
  EXPECT_EQ(TimeFace(m), "00 01 01");
  EXPECT_EQ(m.ElapsedSeconds, 61);
}

TEST_F(StopwatchTest, ResetWhileRunningAndWhilePaused) {
  StartStopwatch(m, s);
  Tick(5);
  s.Pass(400);
  ResetStopwatch(m, s);
  EXPECT_EQ(TimeFace(m), "00 00 00");
  EXPECT_TRUE(m.stopwatchTimer.Enabled());  // it goes on, from 0 at the reset
  const std::int64_t reset = s.elapsedMs;
  Tick();
  EXPECT_EQ(TimeFace(m), "00 00 01");
  EXPECT_EQ(s.elapsedMs, reset + 1000);
  s.Pass(700);
  PauseStopwatch(m, s);
  ResetStopwatch(m, s);  // the 700 ms run since are dropped too
  EXPECT_EQ(TimeFace(m), "00 00 00");
  EXPECT_FALSE(m.stopwatchTimer.Enabled());
  EXPECT_TRUE(m.stopwatchStartButton.Enabled);
  StartStopwatch(m, s);
  const std::int64_t resumed = s.elapsedMs;
  Tick();
  EXPECT_EQ(TimeFace(m), "00 00 01");
  EXPECT_EQ(s.elapsedMs, resumed + 1000);
}

TEST_F(StopwatchTest, PauseAtZeroOnlyEnablesStart) {
  m.stopwatchStartButton.Enabled = false;
  PauseStopwatch(m, s);
  EXPECT_TRUE(m.stopwatchStartButton.Enabled);
  EXPECT_FALSE(m.stopwatchTimer.Enabled());
  EXPECT_EQ(m.ElapsedSeconds, 0);
  EXPECT_EQ(m.stopwatchBankedMs, 0);
  EXPECT_EQ(TimeFace(m), "00 00 00");
}

TEST_F(StopwatchTest, TickRedrawsTheDateAndSoundsOnlyWithSoundTicked) {
  StartStopwatch(m, s);
  s.now = {2024, 12, 31, 23, 59, 59};
  Tick();
  EXPECT_EQ(DateFace(m), "31.12.2024");
  EXPECT_EQ(s.TickSounds(), 0);
  m.tickSound = true;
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

// Ticks that come late: the process stopped for 20 s, the machine suspended for an hour, or
// a whole day. The first tick after shows the true count at once, with one tick sound, and
// the next comes when the next whole second of running time is complete.
TEST_F(StopwatchTest, ALateTickShowsTheTimeThatPassed) {
  struct Case {
    const char* name;
    std::int64_t lateMs;  // how long the next tick came after it was due
    const char* face;
  };
  const Case cases[] = {
      {"a stall of 20 s", 20'000, "00 00 25"},
      {"a stall of 20.6 s", 20'600, "00 00 25"},
      {"a suspend of an hour", 3'600'000, "01 00 05"},
      {"a suspend of a day", 86'400'000, "24 00 05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m = DefaultMainWindow();
    s = FakeServices{};
    SetUp();
    m.tickSound = true;
    const std::int64_t started = s.elapsedMs;
    StartStopwatch(m, s);
    Tick(4);
    EXPECT_EQ(TimeFace(m), "00 00 04");
    s.elapsedMs = StopwatchNextTickMs(m, s.elapsedMs) + c.lateMs;
    const int soundsBefore = s.TickSounds();
    StopwatchTick(m, s);
    EXPECT_EQ(TimeFace(m), c.face);
    EXPECT_EQ(s.TickSounds() - soundsBefore, 1);  // no burst of catch-up ticks
    const std::int64_t next = StopwatchNextTickMs(m, s.elapsedMs);
    EXPECT_GT(next, s.elapsedMs);
    EXPECT_LE(next, s.elapsedMs + 1000);
    EXPECT_EQ((next - started) % 1000, 0);  // still on whole seconds of running time
  }
}

// Nine short runs of ">" and "||", 907 ms each: 8.163 s of running in all. Each change of
// the count comes exactly when a whole second of running is complete, and the pauses
// lose nothing.
TEST_F(StopwatchTest, ShortRunsAddUpAndTheCountChangesOnWholeSecondsOfRunning) {
  std::vector<std::pair<std::int64_t, std::int32_t>> changes;  // running ms, count shown
  std::int64_t run = 0;                                        // ms of running so far
  for (int i = 0; i < 9; ++i) {
    StartStopwatch(m, s);
    const std::int64_t since = s.elapsedMs;
    for (std::int64_t end = since + 907; StopwatchNextTickMs(m, s.elapsedMs) <= end;) {
      const std::int32_t before = m.ElapsedSeconds;
      Tick();
      if (m.ElapsedSeconds != before)
        changes.emplace_back(run + s.elapsedMs - since, m.ElapsedSeconds);
    }
    s.elapsedMs = since + 907;
    run += 907;
    PauseStopwatch(m, s);
    s.Pass(1500);  // paused between the runs
  }
  EXPECT_EQ(m.stopwatchBankedMs, 8163);
  EXPECT_EQ(TimeFace(m), "00 00 08");
  std::vector<std::pair<std::int64_t, std::int32_t>> expected;
  for (std::int32_t n = 1; n <= 8; ++n) expected.emplace_back(n * 1000, n);
  EXPECT_EQ(changes, expected);
  // ">" goes on from the part of a second already run: the next count after 837 ms.
  StartStopwatch(m, s);
  EXPECT_EQ(StopwatchNextTickMs(m, s.elapsedMs) - s.elapsedMs, 837);
}

// A tick that comes before its second is complete (a timer firing early) shows and sounds
// nothing new; a second completed just before "||", whose tick had not come yet, is shown.
TEST_F(StopwatchTest, EarlyTicksChangeNothingAndAPauseShowsTheCountReached) {
  m.tickSound = true;
  StartStopwatch(m, s);
  Tick(2);
  s.elapsedMs = StopwatchNextTickMs(m, s.elapsedMs) - 1;
  StopwatchTick(m, s);
  EXPECT_EQ(TimeFace(m), "00 00 02");
  EXPECT_EQ(s.TickSounds(), 2);
  s.Pass(1);
  StopwatchTick(m, s);
  EXPECT_EQ(TimeFace(m), "00 00 03");
  EXPECT_EQ(s.TickSounds(), 3);
  s.elapsedMs = StopwatchNextTickMs(m, s.elapsedMs) + 2;  // the fourth second is complete ...
  PauseStopwatch(m, s);                                   // ... and "||" comes before its tick
  EXPECT_EQ(TimeFace(m), "00 00 04");
  EXPECT_EQ(m.stopwatchBankedMs, 4002);
  EXPECT_EQ(s.TickSounds(), 3);  // a pause is silent
}

// A stopwatch left running for 68 years stops at the largest count it can show.
TEST_F(StopwatchTest, TheCountStopsAtItsLargestValue) {
  StartStopwatch(m, s);
  s.Pass(std::int64_t{INT32_MAX} * 1000 + 5'000'000);
  StopwatchTick(m, s);
  EXPECT_EQ(m.ElapsedSeconds, INT32_MAX);
  EXPECT_EQ(TimeFace(m), "59 14 07");
  EXPECT_EQ(StopwatchNextTickMs(m, s.elapsedMs),
            s.elapsedMs + 1000);  // no tick that is due at once
}

}  // namespace
