// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/clock_tick.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "display/layout.h"
#include "support/face_reader.h"
#include "support/fake_services.h"

namespace {

struct ReadingCase {
  LocalDateTime at;
  std::array<int, 14> digits;
  const char* time;
  const char* date;
};

TEST(ClockTick, DigitsOfOneReading) {
  const ReadingCase cases[] = {
      {{2024, 8, 7, 9, 5, 3}, {0, 9, 0, 5, 0, 3, 0, 7, 0, 8, 2, 0, 2, 4}, "09 05 03", "07.08.2024"},
      {{2025, 1, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 2, 0, 2, 5}, "00 00 00", "01.01.2025"},
      {{1999, 12, 31, 23, 59, 59},
       {2, 3, 5, 9, 5, 9, 3, 1, 1, 2, 1, 9, 9, 9},
       "23 59 59",
       "31.12.1999"},
      {{2030, 10, 10, 10, 1, 10},
       {1, 0, 0, 1, 1, 0, 1, 0, 1, 0, 2, 0, 3, 0},
       "10 01 10",
       "10.10.2030"},
      {{2024, 2, 29, 1, 30, 45},
       {0, 1, 3, 0, 4, 5, 2, 9, 0, 2, 2, 0, 2, 4},
       "01 30 45",
       "29.02.2024"},
  };
  for (const ReadingCase& c : cases) {
    EXPECT_EQ(ClockDigits(c.at), c.digits);
    MainWindowModel m = DefaultMainWindow();
    FakeServices s;
    s.now = c.at;
    ClockTick(m, s, s.now);
    EXPECT_EQ(TimeFace(m), c.time);
    EXPECT_EQ(DateFace(m), c.date);
  }
}

TEST(ClockTick, FacesShowEightsUntilTheFirstTick) {
  const MainWindowModel m = DefaultMainWindow();
  EXPECT_EQ(TimeFace(m), "88 88 88");
  EXPECT_EQ(DateFace(m), "88.88.8888");
}

TEST(ClockTick, SoundStartsBeforeTheDigitsChangeOnlyWithSoundTicked) {
  for (bool sound : {false, true}) {
    MainWindowModel m = DefaultMainWindow();
    m.tickSound = sound;
    FakeServices s;
    s.now = {2024, 8, 7, 11, 11, 11};
    std::string faceWhenSounded;
    s.onTickSound = [&] { faceWhenSounded = TimeFace(m); };
    ClockTick(m, s, s.now);
    EXPECT_EQ(s.TickSounds(), sound ? 1 : 0);
    if (sound) {
      EXPECT_EQ(faceWhenSounded, "88 88 88");  // the old digits were still up
    }
    EXPECT_EQ(TimeFace(m), "11 11 11");
  }
}

// The window relies on this: a clock tick lights and darkens cells of the faces, and
// changes nothing else of the window, not even a separator.
TEST(ClockTick, OnlyTheVisibilityOfDigitCellsChanges) {
  MainWindowModel m = DefaultMainWindow();
  m.tickSound = true;
  m.stripHidden = true;  // a window in some state of its own
  m.hoursBox.Text = "12";
  m.colourWindow.Visible = true;
  m.ScaleCounter = 19;
  for (int n : {27, 28, 55, 56, 109, 136}) m.Image(n).Visible = false;  // mark them
  const MainWindowModel before = m;
  FakeServices s;
  ClockRhythm rhythm;
  for (int sec = 0; sec < 60; sec += 7) {
    s.now.second = sec;
    rhythm.Fire(m, s);
  }
  EXPECT_NE(TimeFace(m), TimeFace(before));
  MainWindowModel visibilityUndone = m;
  for (int n = 1; n <= MainWindowModel::kCellCount; ++n) {
    const bool separator = n == 27 || n == 28 || n == 55 || n == 56 || n == 109 || n == 136;
    if (separator) {
      EXPECT_FALSE(m.Image(n).Visible) << "separator Image" << n;
    }
    visibilityUndone.Image(n).Visible = before.Image(n).Visible;
  }
  EXPECT_TRUE(visibilityUndone == before);
}

TEST(ClockTick, NextTickFallsJustAfterTheNextSecond) {
  for (int ms : {0, 1, 500, 994, 995, 999}) {
    const int wait = MsUntilNextClockTick(ms);
    EXPECT_EQ((ms + wait) % 1000, kClockTickAfterSecondMs) << ms;
    EXPECT_GT(ms + wait, 1000) << ms;  // always in the next second, never the same one
    EXPECT_LE(ms + wait, 1000 + kClockTickAfterSecondMs) << ms;
  }
}

// The clock timer firing at the moments a precise timer might: early, late, twice in one second,
// across midnight. Each firing reads the clock once; each second is shown once.
TEST(ClockRhythm, ShowsEachSecondOnceAndAimsJustPastTheNext) {
  struct Firing {
    LocalDateTime at;
    bool shows;  // the faces are drawn from this reading
    int delay;   // ms to the next firing
  };
  const Firing firings[] = {
      {{2024, 8, 7, 23, 59, 58, 5}, true, 1000},
      {{2024, 8, 7, 23, 59, 58, 998}, false, 7},  // fired early: same second, not shown again
      {{2024, 8, 7, 23, 59, 59, 6}, true, 999},
      {{2024, 8, 8, 0, 0, 0, 40}, true, 965},  // late: still shown, and back on the beat
      {{2024, 8, 8, 0, 0, 0, 41}, false, 964},
      {{2024, 8, 8, 0, 0, 2, 5}, true, 1000},  // a second skipped by a stalled machine
      {{2024, 8, 8, 0, 0, 1, 5}, true, 1000},  // the clock set back: that second is new again
  };
  MainWindowModel m = DefaultMainWindow();
  m.tickSound = true;  // each drawing of the faces sounds a tick
  FakeServices s;
  ClockRhythm rhythm;
  for (const Firing& f : firings) {
    SCOPED_TRACE(testing::Message()
                 << f.at.hour << ":" << f.at.minute << ":" << f.at.second << "." << f.at.msec);
    s.now = f.at;
    const int readsBefore = s.nowReads;
    const int ticksBefore = s.TickSounds();
    EXPECT_EQ(rhythm.Fire(m, s), f.delay);
    EXPECT_EQ(s.nowReads - readsBefore, 1);
    EXPECT_EQ(s.TickSounds() - ticksBefore, f.shows ? 1 : 0);
    char expected[9];
    std::snprintf(expected, sizeof expected, "%02d %02d %02d", f.at.hour, f.at.minute, f.at.second);
    EXPECT_EQ(TimeFace(m), expected);
    EXPECT_EQ(DateFace(m).substr(0, 2), f.at.day == 7 ? "07" : "08");
  }
}

TEST(ClockRhythm, FirstTickFallsJustPastTheNextSecond) {
  FakeServices s;
  s.now.msec = 250;
  EXPECT_EQ(ClockRhythm::FirstDelay(s), 755);
}

}  // namespace
