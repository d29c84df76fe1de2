// SPDX-License-Identifier: GPL-3.0-or-later
// The application shell's rules: the tray icon and the minimise rule, the timers following
// the model, the menu's and the strip's dispatch, and a handler's failure at the event
// boundary.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "appearance/scaling.h"
#include "display/clock_tick.h"
#include "display/layout.h"
#include "modes/countdown.h"
#include "modes/stopwatch.h"
#include "shell/controls.h"
#include "shell/form_lifecycle.h"
#include "shell/run_handler.h"
#include "shell/timers.h"
#include "shell/tray.h"
#include "support/fake_services.h"

namespace {

// ---------------------------------------------------------------------------------------
// The tray icon and the minimise rule.

TEST(Tray, ClicksAndMinimisingWithAndWithoutATray) {
  // A row sets the three inputs that decide what happens, sends one event, and gives the state
  // wanted after it. The two tray conditions are separate: whether the desktop has a tray comes
  // from the services, and whether the icon takes clicks comes from the model.
  struct Case {
    const char* what;
    bool tray;         // a system tray shows the icon
    bool shown;        // the window before
    bool iconEnabled;  // false while closing
    void (*event)(MainWindowModel&, Services&);
    bool shownAfter;
    bool toFront;  // restored, raised and focused
  };
  // A click hides or shows the window only with both a tray and an enabled icon. With the tray
  // gone, the window must stay shown, as a hidden one would have no icon to bring it back. For the
  // same reason, minimising without a tray brings the window to the front instead of hiding it.
  const Case cases[] = {
      {"click on a shown window", true, true, true, TrayIconClicked, false, false},
      {"click on a hidden window", true, false, true, TrayIconClicked, true, true},
      {"click while closing", true, true, false, TrayIconClicked, true, false},
      {"click while closing, hidden", true, false, false, TrayIconClicked, false, false},
      {"click with the tray gone", false, true, true, TrayIconClicked, true, false},
      {"minimised with a tray", true, true, true, MainWindowMinimized, false, false},
      {"minimised without a tray", false, true, true, MainWindowMinimized, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindowModel m = DefaultMainWindow();
    FakeServices s;
    s.trayAvailable = c.tray;
    m.mainWindowShown = c.shown;
    m.TrayIconEnabled = c.iconEnabled;
    // This is a counter of requests, not a flag, so only a change from the value before the event
    // tells that the window was brought to the front.
    const auto before = m.mainWindowBroughtToFront;
    c.event(m, s);
    EXPECT_EQ(m.mainWindowShown, c.shownAfter);
    EXPECT_EQ(m.mainWindowBroughtToFront != before, c.toFront);
  }
}

TEST(Tray, TwoClicksHideAndBringBack) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  TrayIconClicked(m, s);
  EXPECT_FALSE(m.mainWindowShown);
  TrayIconClicked(m, s);
  EXPECT_TRUE(m.mainWindowShown);
  // Two clicks raise the counter once: hiding leaves it alone and showing adds one.
  EXPECT_EQ(m.mainWindowBroughtToFront, 1u);
  // Nothing else of the window changes.
  MainWindowModel expected = DefaultMainWindow();
  // The counter does not go back, so it is the one field in which the model may differ from a
  // fresh one after hiding and showing.
  expected.mainWindowBroughtToFront = 1;
  EXPECT_EQ(m, expected);
}

// ---------------------------------------------------------------------------------------
// The timers.

using Kind = TimerCommand::Kind;
using Commands = TimerPlan::Commands;

TEST(TimerPlan, TheClockTickStartsJustAfterTheNextWallClockSecond) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  s.now.msec = 300;
  TimerPlan plan;
  // At 300 ms into the second, 700 ms remain, and the tick is set 5 ms past the boundary: 700 + 5
  // = 705. The due time is absolute, on the elapsedMs scale, and the third place is the clock's.
  EXPECT_EQ(plan.Follow(m, s), (Commands{{{}, {}, {Kind::Start, s.elapsedMs + 705}, {}}}));
  // Nothing switched: every timer goes on as it is.
  s.Pass(200);
  // The plan remembers what it has already told the timers, so a second call without a switch in
  // between must not start the clock tick again and move its due time.
  EXPECT_EQ(plan.Follow(m, s), Commands{});
}

// The timers through a session of the user's, step by step: what each platform timer is
// told after each handler (and after each count tick, which the controller reports as
// fired before its handler runs). Time passes between the steps; the wall clock's
// milliseconds stay 0, so a wall-clock tick is due 1005 ms on.
TEST(TimerPlan, FollowsTheModesTheCountingButtonsAndTheCounts) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  s.now.msec = 0;
  TimerPlan plan;
  // The result is dropped on purpose: this call uses up the clock's start, so that the first step
  // below reports only its own changes.
  plan.Follow(m, s);  // the clock runs

  // Times here are relative to the step, which keeps the table readable; the loop below turns them
  // into absolute due times.
  struct Expect {
    Kind kind = Kind::Keep;
    std::int64_t inMs = 0;  // Start: how long from now
  };
  const Expect keep, stop{Kind::Stop}, second{Kind::Start, 1005};
  const auto in = [](std::int64_t ms) { return Expect{Kind::Start, ms}; };
  // The inner lambda copies item, because the outer call has returned by the time the step runs;
  // the model and services are captured by reference and shared by the steps.
  const auto menu = [&](std::size_t item) {
    return [&, item] { ChooseMenuItem(m, s, kMenuItems[item]); };
  };
  // Fired has to come first. The stopwatch stays enabled through its ticks, and the report is what
  // tells the plan that the timer is no longer armed and needs a new Start.
  const auto stopwatchTick = [&] {
    plan.Fired(kStopwatchTimer);
    StopwatchTick(m, s);
  };
  const auto countdownTick = [&] {
    plan.Fired(kCountdownTimer);
    CountdownTick(m, s);
  };
  struct Step {
    const char* what;
    std::int64_t passMs;  // before the step
    std::function<void()> handler;
    std::array<Expect, kPlatformTimers> expect;  // by PlatformTimer
  };
  // The steps build on each other, so their order and times matter. After the early tick the
  // stopwatch has run 1999 ms, hence 1 ms to go; 20401 ms later it has run 22400 ms, so the next
  // second is 600 ms away. The reset starts again from 0, the pause keeps 250 ms, and the resume
  // waits the other 750 ms. The countdown's second start comes 300 ms into its first second and
  // leaves the timer armed, so that tick is due 700 ms later.
  const Step steps[] = {
      {"Секундомер: the date tick keeps the date", 0, menu(1), {keep, keep, stop, second}},
      {">", 300, [&] { StartStopwatch(m, s); }, {in(1000), keep, keep, stop}},
      {"the tick, on time", 1000, stopwatchTick, {in(1000), keep, keep, keep}},
      {"the tick, fired 1 ms early: armed again", 999, stopwatchTick, {in(1), keep, keep, keep}},
      {"the tick, 20 s late: the next second", 20'401, stopwatchTick, {in(600), keep, keep, keep}},
      {"'-' while running: a second from now",
       100,
       [&] { ResetStopwatch(m, s); },
       {in(1000), keep, keep, keep}},
      {"||", 250, [&] { PauseStopwatch(m, s); }, {stop, keep, keep, second}},
      {"> again: the rest of the second",
       5000,
       [&] { StartStopwatch(m, s); },
       {in(750), keep, keep, stop}},
      {"Таймер", 100, menu(0), {stop, keep, keep, second}},
      {"> of the countdown",
       100,
       [&] {
         // Two seconds give exactly the two countdown ticks that follow, the second of them
         // reaching zero.
         m.secondsBox.Text = "2";
         StartCountdown(m, s);
       },
       {keep, in(1000), keep, stop}},
      {"> again: restarted in its rhythm",
       300,
       [&] { StartCountdown(m, s); },
       {keep, keep, keep, keep}},
      {"the tick", 700, countdownTick, {keep, in(1000), keep, keep}},
      {"the tick at the zero: the date tick again",
       1000,
       countdownTick,
       {keep, keep, keep, second}},
      {"Таймер unticked: the clock", 400, menu(0), {keep, keep, second, stop}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    s.Pass(step.passMs);
    step.handler();
    Commands expected{};
    // Only a Start carries a due time. For Keep and Stop the time is 0, and the comparison covers
    // that too.
    for (std::size_t i = 0; i < expected.size(); ++i)
      expected[i] = {step.expect[i].kind,
                     step.expect[i].kind == Kind::Start ? s.elapsedMs + step.expect[i].inMs : 0};
    EXPECT_EQ(plan.Follow(m, s), expected);
  }
  // Counted over the whole session: the stopwatch steps and the repeated start of the countdown
  // must not add a play of their own.
  EXPECT_EQ(s.Count("play"), 1);
}

TEST(TimerPlan, ClockOffAndOnInOneHandlerRestarts) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  s.now.msec = 500;
  TimerPlan plan;
  plan.Follow(m, s);
  m.clockTimer.SetEnabled(false);
  m.clockTimer.SetEnabled(true);
  // The timer is enabled before and after, so comparing only the two end states would give Keep.
  // The plan must notice the switching itself. With 500 ms left in the second, the tick is due 500
  // + 5 = 505 ms on.
  EXPECT_EQ(plan.Follow(m, s)[kClockTimer], (TimerCommand{Kind::Start, s.elapsedMs + 505}));
}

// ---------------------------------------------------------------------------------------
// The menu and the strip.

const MenuItem& Item(std::string_view name) {
  for (const MenuItem& item : kMenuItems)
    if (item.name == name) return item;
  // A misspelt name fails the calling test here, instead of returning a reference to nothing.
  throw std::out_of_range("no such menu item");
}

TEST(Menu, SelfTickingItemsFlipTheirTickBeforeTheirHandlerRuns) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  ChooseMenuItem(m, s, Item("N4"));
  EXPECT_TRUE(m.colourWindowShown);
  EXPECT_TRUE(m.colourWindow.Visible);  // ToggleColourWindow saw the tick
  ChooseMenuItem(m, s, Item("N4"));
  // The second choice unticks the item, and the window must follow: the handler acts on the new
  // state of the tick, not on the old one.
  EXPECT_FALSE(m.colourWindowShown || m.colourWindow.Visible);

  ChooseMenuItem(m, s, Item("N1"));
  ChooseMenuItem(m, s, Item("N2"));  // the radio pair unticks the other
  EXPECT_FALSE(m.countdownMode);
  EXPECT_TRUE(m.stopwatchMode);
  EXPECT_TRUE(m.stopwatchStartButton.Visible && !m.hoursBox.Visible);

  ChooseMenuItem(m, s, Item("N5"));  // "Звук" keeps its sound's output open while ticked
  EXPECT_EQ(s.Count("open tick"), 1);
  // The output must still be open at this point; it is closed only by the unticking below.
  EXPECT_EQ(s.Count("close tick"), 0);
  ChooseMenuItem(m, s, Item("N5"));
  EXPECT_EQ(s.Count("close tick"), 1);

  ChooseMenuItem(m, s, Item("N12"));
  EXPECT_EQ(m.formStyle, FormStyle::StayOnTop);
  ChooseMenuItem(m, s, Item("N10"));
  // The default counter is 22, so one step of growing gives 23 and one of shrinking brings it
  // back.
  EXPECT_EQ(m.ScaleCounter, 23);
  ChooseMenuItem(m, s, Item("N11"));
  EXPECT_EQ(m.ScaleCounter, 22);
  ChooseMenuItem(m, s, Item("N8"));
  EXPECT_EQ(s.Count("close"), 1);
}

TEST(Menu, EveryTickedItemHasATickAndEveryItemItsParent) {
  // Filled while the loop runs, so a submenu has to stand before its children in kMenuItems; a
  // child listed first fails the parent check.
  std::set<std::string_view> submenus;
  for (const MenuItem& item : kMenuItems) {
    SCOPED_TRACE(std::string(item.name));
    EXPECT_EQ(item.tick != nullptr, item.kind == MenuKind::Tick);
    EXPECT_EQ(item.click != nullptr, item.kind == MenuKind::Tick || item.kind == MenuKind::Command)
        << "only the separator and the submenus run nothing";
    if (!item.parent.empty()) {
      EXPECT_TRUE(submenus.count(item.parent));
    }
    if (item.kind == MenuKind::Submenu) submenus.insert(item.name);
  }
}

TEST(Strip, EachClickRunsItsControlsHandler) {
  using Model = MainWindowModel;
  using Fake = FakeServices;
  // Where the wanted effect already holds in a fresh model, as with a stopped stopwatch or a count
  // of 0, before first sets the opposite. Otherwise the row would pass even if the click did
  // nothing.
  struct Case {
    const char* name;
    std::function<void(Model&)> before;  // what the user did before the click
    std::function<bool(const Model&, const Fake&)> effect;
  };
  const auto nothing = [](Model&) {};
  const Case cases[] = {
      {"Button1", nothing, [](const Model&, const Fake& s) { return s.Count("close") == 1; }},
      {"Button3", nothing, [](const Model& m, const Fake&) { return m.ScaleCounter == 21; }},
      {"Button4", nothing, [](const Model& m, const Fake&) { return m.ScaleCounter == 23; }},
      {"Button2", nothing,
       [](const Model& m, const Fake&) {
         return m.stopwatchTimer.Enabled() && !m.stopwatchStartButton.Enabled;
       }},
      {"Button5",
       [](Model& m) {
         m.stopwatchTimer.SetEnabled(true);
         m.stopwatchStartButton.Enabled = false;
       },
       [](const Model& m, const Fake&) {
         return !m.stopwatchTimer.Enabled() && m.stopwatchStartButton.Enabled;
       }},
      {"Button6", [](Model& m) { m.ElapsedSeconds = 42; },
       [](const Model& m, const Fake&) { return m.ElapsedSeconds == 0; }},
      {"Edit1", nothing,
       [](const Model& m, const Fake& s) { return s.calls.empty() && m == DefaultMainWindow(); }},
      {"SpeedButton1", nothing,
       [](const Model&, const Fake& s) { return s.dialogFilter == kMusicFileFilter; }},
      {"SpeedButton2", nothing,
       [](const Model& m, const Fake&) {
         // The empty hours box is filled with "0" as the countdown starts, which shows that the
         // handler read the boxes.
         return m.countdownTimer.Enabled() && m.hoursBox.Text == "0";
       }},
      {"SpeedButton3", [](Model& m) { m.alarmStopButton.Visible = true; },
       [](const Model& m, const Fake& s) {
         // The whole call list is compared, so stopping the alarm may ask the services for the
         // rewind and nothing more.
         return !m.alarmStopButton.Visible && s.calls == std::vector<std::string>{"rewind"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m = DefaultMainWindow();
    Fake s;
    c.before(m);
    const auto strip = m.Strip();
    // The size of the strip stands for "not found". The assertion below then ends the test before
    // StripClick gets an index outside the strip.
    std::size_t index = strip.size();
    for (std::size_t i = 0; i < strip.size(); ++i)
      if (std::string_view(strip[i]->name) == c.name) index = i;
    ASSERT_LT(index, strip.size());
    StripClick(m, s, index);
    EXPECT_TRUE(c.effect(m, s));
  }
}

// ---------------------------------------------------------------------------------------
// A failure at the event boundary.

TEST(RunHandler, AFailureEndsTheHandlerThereAndIsShown) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  m.hoursBox.Text = "x";
  // The text of the hours box is no number, so StartCountdown throws. RunHandler catches it,
  // passes the text on as a message and reports the failure by returning false.
  EXPECT_FALSE(RunHandler(s, [&] { StartCountdown(m, s); }));
  ASSERT_EQ(s.messages.size(), 1u);
  EXPECT_EQ(s.messages[0], "«x» не является целым числом");
  EXPECT_EQ(m.minutesBox.Text, "0");  // filled before the failure: it stands
  EXPECT_FALSE(m.countdownTimer.Enabled());

  // A handler that succeeds after a failed one returns true and adds no message, so the earlier
  // failure leaves nothing behind.
  EXPECT_TRUE(RunHandler(s, [&] { GrowDisplay(m); }));
  EXPECT_EQ(s.messages.size(), 1u);
  EXPECT_FALSE(RunHandler(s, [] { throw std::runtime_error(""); }));
  EXPECT_EQ(s.messages.back(), "?");  // a failure without a text still shows
}

TEST(RunHandler, AFailedCloseKeepsTheWindowAndTellsWhy) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  s.failSettingsWrite = true;
  // The close writes the settings, and the failing write throws out of it, so the handler ends as
  // failed.
  EXPECT_FALSE(RunHandler(s, [&] { MainWindowClosing(m, s); }));
  EXPECT_EQ(s.messages, std::vector<std::string>{"Unable to write to lumora_v3.ini"});
  // With this flag false a click on the tray icon does nothing, as the first table shows, so a
  // window that stays open needs it true.
  EXPECT_TRUE(m.TrayIconEnabled);
}

}  // namespace
