// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/modes.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "display/clock_tick.h"
#include "display/layout.h"
#include "modes/count_face.h"
#include "modes/stopwatch.h"
#include "support/face_reader.h"
#include "support/fake_services.h"

namespace {

// Picks a menu item the way the menu does: the item flips its tick (a radio item
// unticks its partner silently), then its handler runs.
void Choose(MainWindowModel& m, Services& s, const std::string& item) {
  // Ticking one mode clears the other flag without running the other item's handler. Unticking the
  // current mode leaves both flags false, which is the clock mode.
  if (item == "N1") {
    m.countdownMode = !m.countdownMode;
    if (m.countdownMode) m.stopwatchMode = false;
    ToggleCountdownMode(m, s);
  } else if (item == "N2") {
    m.stopwatchMode = !m.stopwatchMode;
    if (m.stopwatchMode) m.countdownMode = false;
    ToggleStopwatchMode(m, s);
  } else if (item == "N6") {
    m.stripHidden = !m.stripHidden;
    ApplyStripHidden(m, s);
  }
}

std::set<std::string> VisibleStrip(const MainWindowModel& m) {
  // The pointers refer into the caller's model, so the table reads the live Visible flags.
  // Returning names in a set makes the order irrelevant and lets a failed comparison print which
  // controls differ.
  const std::pair<const char*, const StripControl*> controls[] = {
      {"Button1", &m.closeButton},
      {"Button3", &m.shrinkButton},
      {"Button4", &m.growButton},
      {"Button2", &m.stopwatchStartButton},
      {"Button5", &m.stopwatchPauseButton},
      {"Button6", &m.stopwatchResetButton},
      {"Edit1", &m.hoursBox},
      {"Edit2", &m.minutesBox},
      {"Edit3", &m.secondsBox},
      {"SpeedButton1", &m.musicButton},
      {"SpeedButton2", &m.countdownStartButton},
      {"SpeedButton3", &m.alarmStopButton}};
  std::set<std::string> shown;
  for (const auto& [name, c] : controls)
    if (c->Visible) shown.insert(name);
  return shown;
}

// SpeedButton3 is in none of the three sets, so comparing with any of them also checks that the
// alarm's stop button is hidden.
const std::set<std::string> kClockStrip = {"Button1", "Button3", "Button4"};
const std::set<std::string> kStopwatchStrip = {"Button1", "Button3", "Button4",
                                               "Button2", "Button5", "Button6"};
const std::set<std::string> kCountdownStrip = {
    "Button1", "Button3", "Button4", "Edit1", "Edit2", "Edit3", "SpeedButton1", "SpeedButton2"};

// A model in each mode, as the user gets there.
void InClock(MainWindowModel& m, FakeServices& s) {
  // One tick draws the faces first, so a later "not redrawn" check compares against real content.
  ClockTick(m, s, s.now);
}
void InRunningStopwatch(MainWindowModel& m, FakeServices& s) {
  ClockTick(m, s, s.now);
  Choose(m, s, "N2");
  StartStopwatch(m, s);
  // One tick for each of 75 seconds brings the face to "00 01 15".
  for (int i = 0; i < 75; ++i) {
    s.Pass(1000);
    StopwatchTick(m, s);
  }
  // Half a second passes without a tick, so the run is at 75.5 s while the face still shows 75.
  // Later tests add to this remainder.
  s.Pass(500);
}
void InCountdown(MainWindowModel& m, FakeServices& s) {
  ClockTick(m, s, s.now);
  Choose(m, s, "N1");
  // The count is set up directly, without the start button: 40 seconds left and the timer on give
  // the switch something to clear.
  m.RemainingSeconds = 40;
  m.countdownTimer.SetEnabled(true);
}

struct TransitionCase {
  const char* name;
  std::function<void(MainWindowModel&, FakeServices&)> from;
  const char* item;
  // Expected state after the switch: n1 is countdownMode and n2 stopwatchMode; timer1, timer2 and
  // timer3 are the stopwatch, countdown and clock timers.
  bool n1, n2, timer1, timer2, timer3;
  std::set<std::string> strip;
  const char* time;  // nullptr: not redrawn by the switch
};

TEST(Modes, TransitionsBetweenTheThreeModes) {
  // All six ordered pairs of different modes. No row expects the stopwatch or countdown timer to
  // run, because entering a mode only shows zeros and counting needs a separate start. The clock
  // timer is on only in the two rows that return to the clock.
  const TransitionCase cases[] = {
      {"clock -> countdown", InClock, "N1", true, false, false, false, false, kCountdownStrip,
       "00 00 00"},
      {"clock -> stopwatch", InClock, "N2", false, true, false, false, false, kStopwatchStrip,
       "00 00 00"},
      {"countdown -> clock", InCountdown, "N1", false, false, false, false, true, kClockStrip,
       nullptr},
      {"countdown -> stopwatch", InCountdown, "N2", false, true, false, false, false,
       kStopwatchStrip, "00 00 00"},
      {"stopwatch -> clock", InRunningStopwatch, "N2", false, false, false, false, true,
       kClockStrip, nullptr},
      {"stopwatch -> countdown", InRunningStopwatch, "N1", true, false, false, false, false,
       kCountdownStrip, "00 00 00"},
  };
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindowModel m = DefaultMainWindow();
    FakeServices s;
    c.from(m, s);
    // Taken before the switch for the nullptr rows: going from the stopwatch to the clock must
    // leave "00 01 15" on the face until a clock tick draws over it.
    const std::string timeBefore = TimeFace(m);
    const std::string dateBefore = DateFace(m);
    const std::string labels = m.countHours + ":" + m.countMinutes + ":" + m.countSeconds;
    Choose(m, s, c.item);
    EXPECT_EQ(m.countdownMode, c.n1);
    EXPECT_EQ(m.stopwatchMode, c.n2);
    EXPECT_EQ(m.stopwatchTimer.Enabled(), c.timer1);
    EXPECT_EQ(m.countdownTimer.Enabled(), c.timer2);
    EXPECT_EQ(m.clockTimer.Enabled(), c.timer3);
    EXPECT_EQ(VisibleStrip(m), c.strip);
    EXPECT_EQ(m.ElapsedSeconds, 0);
    EXPECT_EQ(m.RemainingSeconds, 0);
    EXPECT_EQ(TimeFace(m), c.time ? c.time : timeBefore);
    EXPECT_EQ(DateFace(m), dateBefore);  // only a tick redraws the date
    EXPECT_EQ(m.countHours + ":" + m.countMinutes + ":" + m.countSeconds, labels);
    EXPECT_EQ(s.Count("rewind"), 0);  // no "--" was up
  }
}

// ">" is enabled whenever the stopwatch is not running: a switch that stops a running
// stopwatch enables it, with the strip shown or hidden, so it works at once when the
// stopwatch is shown again.
TEST(Modes, StartIsEnabledWheneverTheStopwatchIsNotRunning) {
  const std::vector<std::string> paths[] = {
      {"N2"},        // stopwatch -> clock
      {"N1", "N1"},  // stopwatch -> countdown -> clock
      {"N1"},        // stopwatch -> countdown
      {"N1", "N2"},  // stopwatch -> countdown -> stopwatch
  };
  for (bool stripHidden : {false, true}) {
    for (const std::vector<std::string>& path : paths) {
      SCOPED_TRACE(testing::Message() << "strip hidden " << stripHidden << ", " << path.size()
                                      << " switches from " << path.front());
      MainWindowModel m = DefaultMainWindow();
      FakeServices s;
      // Hidden before the stopwatch is entered, so the whole run and each switch happen without
      // the strip.
      if (stripHidden) Choose(m, s, "N6");
      InRunningStopwatch(m, s);
      EXPECT_FALSE(m.stopwatchStartButton.Enabled);
      // Checked after each step, not just at the end, so a button that is enabled only by a later
      // switch still fails.
      for (const std::string& item : path) {
        Choose(m, s, item);
        EXPECT_FALSE(m.stopwatchTimer.Enabled());
        EXPECT_TRUE(m.stopwatchStartButton.Enabled) << "after " << item;
      }
    }
  }
}

TEST(Modes, RunningStopwatchStraightToCountdownAndBackStartsFromZero) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  InRunningStopwatch(m, s);
  EXPECT_EQ(TimeFace(m), "00 01 15");
  s.Pass(200);
  // The pause ends the run before the switch, so the switches must also drop time kept from a
  // paused run, not just stop a running one.
  PauseStopwatch(m, s);  // 75.7 s run
  Choose(m, s, "N1");
  Choose(m, s, "N2");
  EXPECT_EQ(TimeFace(m), "00 00 00");
  EXPECT_EQ(m.stopwatchBankedMs, 0);  // nothing of the earlier run is kept
  StartStopwatch(m, s);
  // 999 ms is still second 0 and one more millisecond makes 1, so seconds are rounded down and
  // counted from the new start. Any rest of the 75.7 s would show here.
  s.Pass(999);
  StopwatchTick(m, s);
  EXPECT_EQ(TimeFace(m), "00 00 00");
  s.Pass(1);
  StopwatchTick(m, s);
  EXPECT_EQ(TimeFace(m), "00 00 01");
}

TEST(Modes, HiddenStripStaysHiddenThroughModeSwitches) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  Choose(m, s, "N6");
  EXPECT_TRUE(VisibleStrip(m).empty());
  // From the clock these lead to the countdown, the stopwatch and the countdown again, which is
  // why the countdown's controls are expected once the strip is shown.
  for (const char* item : {"N1", "N2", "N1"}) {
    Choose(m, s, item);
    EXPECT_TRUE(VisibleStrip(m).empty()) << item;
  }
  Choose(m, s, "N6");  // shown again: "X", "-", "+" and the countdown's controls
  EXPECT_EQ(VisibleStrip(m), kCountdownStrip);
  // This switch happens with the strip visible; hiding and showing it must then bring back the set
  // for the current mode, not the one shown last time.
  Choose(m, s, "N2");
  Choose(m, s, "N6");
  Choose(m, s, "N6");
  EXPECT_EQ(VisibleStrip(m), kStopwatchStrip);
}

TEST(Modes, HidingTheStripKeepsCountingAndFlags) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  InRunningStopwatch(m, s);
  Choose(m, s, "N6");
  EXPECT_TRUE(m.stopwatchTimer.Enabled());
  EXPECT_FALSE(m.stopwatchStartButton.Enabled);
  // The 500 ms left over from the helper plus these 500 ms make 76 s, so the face reads 00 01 16
  // only if hiding the strip lost no time.
  s.Pass(500);
  StopwatchTick(m, s);
  EXPECT_EQ(TimeFace(m), "00 01 16");
}

TEST(Modes, EditBoxesKeepTheirTextAcrossSwitches) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  Choose(m, s, "N1");
  m.hoursBox.Text = "1";
  m.minutesBox.Text = "22";
  // Not a number on purpose: the switches must keep the raw text, without parsing or tidying it.
  m.secondsBox.Text = "x";
  Choose(m, s, "N2");
  Choose(m, s, "N1");
  EXPECT_EQ(m.hoursBox.Text + m.minutesBox.Text + m.secondsBox.Text, "122x");
}

// An ended countdown whose music has played: "0" texts, no count, the countdown timer off.
void EndedCountdown(MainWindowModel& m, FakeServices& s) {
  Choose(m, s, "N1");
  s.musicOpen = true;
  // A single "0" marks the ended countdown, as opposed to the "00" of a count, which one of the
  // cases below relies on.
  m.countHours = m.countMinutes = m.countSeconds = "0";
  m.alarmStopButton.Visible = true;
  s.musicPosition = 5000;
}

TEST(Modes, StopButtonComesBackWithTheStripOnlyWhileMusicHasPlayed) {
  struct Case {
    const char* name;
    std::function<void(MainWindowModel&, FakeServices&)> change;
    bool stopShown;
  };
  // Each case starts from the same ended countdown and breaks at most one condition. The button
  // returns only with a file open, a position other than 0, no seconds left, the countdown timer
  // off, "0" texts and countdown mode.
  const Case cases[] = {
      {"music left alone", [](MainWindowModel&, FakeServices&) {}, true},
      {"music reached its end", [](MainWindowModel&, FakeServices& s) { s.musicPosition = 9999; },
       true},
      {"music rewound", [](MainWindowModel&, FakeServices& s) { s.musicPosition = 0; }, false},
      {"no file open", [](MainWindowModel&, FakeServices& s) { s.musicOpen = false; }, false},
      {"count left", [](MainWindowModel& m, FakeServices&) { m.RemainingSeconds = 3; }, false},
      {"still counting",
       [](MainWindowModel& m, FakeServices&) { m.countdownTimer.SetEnabled(true); }, false},
      {"texts of a count", [](MainWindowModel& m, FakeServices&) { m.countSeconds = "00"; }, false},
      {"stopwatch mode",
       [](MainWindowModel& m, FakeServices&) {
         // The flags are set directly so that only the mode differs; Choose would run the switch
         // handler as well.
         m.countdownMode = false;
         m.stopwatchMode = true;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindowModel m = DefaultMainWindow();
    FakeServices s;
    EndedCountdown(m, s);
    Choose(m, s, "N6");
    EXPECT_FALSE(m.alarmStopButton.Visible);
    EXPECT_EQ(s.Count("rewind"), 0);  // hiding the strip does not stop the music
    // The change comes while the strip is hidden, so the button has to follow the state at the
    // moment of showing and not a remembered visibility.
    c.change(m, s);
    Choose(m, s, "N6");
    EXPECT_EQ(m.alarmStopButton.Visible, c.stopShown);
  }
}

TEST(Modes, SwitchingStopsTheAlarmOnlyWhileStopIsShown) {
  for (bool stopShown : {true, false}) {
    for (const char* item : {"N1", "N2"}) {
      MainWindowModel m = DefaultMainWindow();
      FakeServices s;
      EndedCountdown(m, s);
      // The music stands at 5000 in both rounds; only the button differs. The switch must
      // therefore decide by the button's visibility, not by the music.
      m.alarmStopButton.Visible = stopShown;
      Choose(m, s, item);
      EXPECT_EQ(s.Count("rewind"), stopShown ? 1 : 0) << item;
      EXPECT_FALSE(m.alarmStopButton.Visible);
      // A rewind puts the position back to 0, and without one it stays at 5000.
      EXPECT_EQ(s.musicPosition, stopShown ? 0 : 5000);
    }
  }
}

// The ticks of the self-ticking menu items as clicks leave them: each click flips its own
// item, and "Таймер" and "Секундомер" untick each other.
TEST(MenuTicks, ClicksFlipTheirItemAndTheModeItemsExcludeEachOther) {
  using M = MainWindowModel;
  struct Case {
    // Pointers to the model's tick fields, in the order of the clicks; a field listed twice is
    // clicked twice.
    std::vector<bool M::*> clicks;
    // Expected ticks of countdownMode, stopwatchMode, colourWindowShown, tickSound, stripHidden
    // and stayOnTop, in the order the comparison below lists them.
    bool n1, n2, n4, n5, n6, n12;
  };
  // In the row with tickSound, the countdown goes on, the sound goes on and the countdown goes off
  // again, leaving only n5 true: independent items are untouched by mode clicks.
  const Case cases[] = {
      {{&M::countdownMode}, true, false, false, false, false, false},
      {{&M::countdownMode, &M::stopwatchMode}, false, true, false, false, false, false},
      {{&M::stopwatchMode, &M::countdownMode}, true, false, false, false, false, false},
      {{&M::stopwatchMode, &M::stopwatchMode}, false, false, false, false, false, false},
      {{&M::countdownMode, &M::tickSound, &M::countdownMode},
       false,
       false,
       false,
       true,
       false,
       false},
      {{&M::colourWindowShown, &M::stripHidden, &M::stayOnTop, &M::stopwatchMode},
       false,
       true,
       true,
       false,
       true,
       true},
      {{&M::colourWindowShown, &M::colourWindowShown, &M::stripHidden, &M::stayOnTop,
        &M::stayOnTop},
       false,
       false,
       false,
       false,
       true,
       false},
  };
  for (const Case& c : cases) {
    MainWindowModel m = DefaultMainWindow();
    // This loop flips ticks without calling the mode handlers, unlike Choose, so the exclusion is
    // tested on its own.
    for (bool M::*tick : c.clicks) FlipMenuTick(m, tick);
    EXPECT_EQ((std::vector<bool>{m.countdownMode, m.stopwatchMode, m.colourWindowShown, m.tickSound,
                                 m.stripHidden, m.stayOnTop}),
              (std::vector<bool>{c.n1, c.n2, c.n4, c.n5, c.n6, c.n12}))
        << "after " << c.clicks.size() << " clicks";
  }
}

}  // namespace
