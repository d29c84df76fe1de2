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
  struct Case {
    const char* what;
    bool tray;         // a system tray shows the icon
    bool shown;        // the window before
    bool iconEnabled;  // false while closing
    void (*event)(MainWindowModel&, Services&);
    bool shownAfter;
    bool toFront;  // restored, raised and focused
  };
  const Case cases[] = {
      {"click on a shown window", true, true, true, CoolTrayIcon1Click, false, false},
      {"click on a hidden window", true, false, true, CoolTrayIcon1Click, true, true},
      {"click while closing", true, true, false, CoolTrayIcon1Click, true, false},
      {"click while closing, hidden", true, false, false, CoolTrayIcon1Click, false, false},
      {"click with the tray gone", false, true, true, CoolTrayIcon1Click, true, false},
      {"minimised with a tray", true, true, true, ApplicationMinimize, false, false},
      {"minimised without a tray", false, true, true, ApplicationMinimize, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindowModel m = DefaultMainWindow();
    FakeServices s;
    s.trayAvailable = c.tray;
    m.Form1Visible = c.shown;
    m.TrayIconEnabled = c.iconEnabled;
    const auto before = m.Form1BroughtToFront;
    c.event(m, s);
    EXPECT_EQ(m.Form1Visible, c.shownAfter);
    EXPECT_EQ(m.Form1BroughtToFront != before, c.toFront);
  }
}

TEST(Tray, TwoClicksHideAndBringBack) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  CoolTrayIcon1Click(m, s);
  EXPECT_FALSE(m.Form1Visible);
  CoolTrayIcon1Click(m, s);
  EXPECT_TRUE(m.Form1Visible);
  EXPECT_EQ(m.Form1BroughtToFront, 1u);
  // Nothing else of the window changes.
  MainWindowModel expected = DefaultMainWindow();
  expected.Form1BroughtToFront = 1;
  EXPECT_EQ(m, expected);
}

// ---------------------------------------------------------------------------------------
// The timers.

using Kind = TimerCommand::Kind;

TEST(TimerPlan, TheClockTickStartsJustAfterTheNextWallClockSecond) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  s.now.msec = 300;
  TimerPlan plan;
  const auto first = plan.Follow(m, s);
  EXPECT_EQ(first[0], TimerCommand{});
  EXPECT_EQ(first[1], TimerCommand{});
  EXPECT_EQ(first[2], (TimerCommand{Kind::Start, 705, true}));
  // Nothing switched: every timer goes on as it is.
  EXPECT_EQ(plan.Follow(m, s), (std::array<TimerCommand, 3>{}));
}

// The timers through a session of the user's, step by step: what each platform timer is
// told after each handler.
TEST(TimerPlan, FollowsTheModesAndTheCountingButtons) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  s.now.msec = 0;
  TimerPlan plan;
  plan.Follow(m, s);  // the clock runs

  const TimerCommand keep{}, stop{Kind::Stop}, count{Kind::Start, 1000, false};
  const TimerCommand clock{Kind::Start, 1005, true};
  struct Step {
    const char* what;
    void (*handler)(MainWindowModel&, Services&);
    std::array<TimerCommand, 3> commands;  // Timer1, Timer2, Timer3
  };
  const Step steps[] = {
      {"Секундомер",
       [](MainWindowModel& w, Services& p) { ChooseMenuItem(w, p, kMenuItems[1]); },
       {keep, keep, stop}},
      {">", [](MainWindowModel& w, Services&) { Button2Click(w); }, {count, keep, keep}},
      {"'-' while running keeps the rhythm",
       [](MainWindowModel& w, Services&) { Button6Click(w); },
       {keep, keep, keep}},
      {"||", [](MainWindowModel& w, Services&) { Button5Click(w); }, {stop, keep, keep}},
      {"> again: a fresh interval",
       [](MainWindowModel& w, Services&) { Button2Click(w); },
       {count, keep, keep}},
      {"Таймер",
       [](MainWindowModel& w, Services& p) { ChooseMenuItem(w, p, kMenuItems[0]); },
       {stop, keep, keep}},
      {"> of the countdown",
       [](MainWindowModel& w, Services&) {
         w.Edit3.Text = "30";
         SpeedButton2Click(w);
       },
       {keep, count, keep}},
      {"> again: the count restarts in its rhythm",
       [](MainWindowModel& w, Services&) { SpeedButton2Click(w); },
       {keep, keep, keep}},
      {"Таймер unticked: the clock",
       [](MainWindowModel& w, Services& p) { ChooseMenuItem(w, p, kMenuItems[0]); },
       {keep, stop, clock}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.handler(m, s);
    EXPECT_EQ(plan.Follow(m, s), step.commands);
  }
}

TEST(TimerPlan, OffAndOnInOneHandlerRestarts) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  TimerPlan plan;
  m.Timer1.SetEnabled(true);
  plan.Follow(m, s);
  m.Timer1.SetEnabled(false);
  m.Timer1.SetEnabled(true);
  EXPECT_EQ(plan.Follow(m, s)[0], (TimerCommand{Kind::Start, 1000, false}));
}

// ---------------------------------------------------------------------------------------
// The menu and the strip.

const MenuItem& Item(std::string_view name) {
  for (const MenuItem& item : kMenuItems)
    if (item.name == name) return item;
  throw std::out_of_range("no such menu item");
}

TEST(Menu, SelfTickingItemsFlipTheirTickBeforeTheirHandlerRuns) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  ChooseMenuItem(m, s, Item("N4"));
  EXPECT_TRUE(m.N4);
  EXPECT_TRUE(m.Form2.Visible);  // N4Click saw the tick
  ChooseMenuItem(m, s, Item("N4"));
  EXPECT_FALSE(m.N4 || m.Form2.Visible);

  ChooseMenuItem(m, s, Item("N1"));
  ChooseMenuItem(m, s, Item("N2"));  // the radio pair unticks the other
  EXPECT_FALSE(m.N1);
  EXPECT_TRUE(m.N2);
  EXPECT_TRUE(m.Button2.Visible && !m.Edit1.Visible);

  ChooseMenuItem(m, s, Item("N5"));  // "Звук" keeps its sound's output open while ticked
  EXPECT_EQ(s.Count("open tick"), 1);
  EXPECT_EQ(s.Count("close tick"), 0);
  ChooseMenuItem(m, s, Item("N5"));
  EXPECT_EQ(s.Count("close tick"), 1);

  ChooseMenuItem(m, s, Item("N12"));
  EXPECT_EQ(m.formStyle, FormStyle::StayOnTop);
  ChooseMenuItem(m, s, Item("N10"));
  EXPECT_EQ(m.ScaleCounter, 23);
  ChooseMenuItem(m, s, Item("N11"));
  EXPECT_EQ(m.ScaleCounter, 22);
  ChooseMenuItem(m, s, Item("N8"));
  EXPECT_EQ(s.Count("close"), 1);
}

TEST(Menu, EveryTickedItemHasATickAndEveryItemItsParent) {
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
       [](const Model& m, const Fake&) { return m.Timer1.Enabled() && !m.Button2.Enabled; }},
      {"Button5", [](Model& m) { Button2Click(m); },
       [](const Model& m, const Fake&) { return !m.Timer1.Enabled() && m.Button2.Enabled; }},
      {"Button6", [](Model& m) { m.ElapsedSeconds = 42; },
       [](const Model& m, const Fake&) { return m.ElapsedSeconds == 0; }},
      {"Edit1", nothing,
       [](const Model& m, const Fake& s) { return s.calls.empty() && m == DefaultMainWindow(); }},
      {"SpeedButton1", nothing,
       [](const Model&, const Fake& s) { return s.dialogFilter == kMusicFileFilter; }},
      {"SpeedButton2", nothing,
       [](const Model& m, const Fake&) { return m.Timer2.Enabled() && m.Edit1.Text == "0"; }},
      {"SpeedButton3", [](Model& m) { m.SpeedButton3.Visible = true; },
       [](const Model& m, const Fake& s) {
         return !m.SpeedButton3.Visible && s.calls == std::vector<std::string>{"rewind"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m = DefaultMainWindow();
    Fake s;
    c.before(m);
    const auto strip = m.Strip();
    std::size_t index = strip.size();
    for (std::size_t i = 0; i < strip.size(); ++i)
      if (std::string_view(strip[i]->name) == c.name) index = i;
    ASSERT_LT(index, strip.size());
    EXPECT_EQ(Clickable(m, index), strip[index]->kind != StripKind::Edit);
    StripClick(m, s, index);
    EXPECT_TRUE(c.effect(m, s));
  }
}

// ---------------------------------------------------------------------------------------
// A failure at the event boundary.

TEST(RunHandler, AFailureEndsTheHandlerThereAndIsShown) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  m.Edit1.Text = "x";
  EXPECT_FALSE(RunHandler(s, [&] { SpeedButton2Click(m); }));
  ASSERT_EQ(s.messages.size(), 1u);
  EXPECT_EQ(s.messages[0], "«x» не является целым числом");
  EXPECT_EQ(m.Edit2.Text, "0");  // filled before the failure: it stands
  EXPECT_FALSE(m.Timer2.Enabled());

  EXPECT_TRUE(RunHandler(s, [&] { Button4Click(m); }));
  EXPECT_EQ(s.messages.size(), 1u);
  EXPECT_FALSE(RunHandler(s, [] { throw std::runtime_error(""); }));
  EXPECT_EQ(s.messages.back(), "?");  // a failure without a text still shows
}

TEST(RunHandler, AFailedCloseKeepsTheWindowAndTellsWhy) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  s.failSettingsWrite = true;
  EXPECT_FALSE(RunHandler(s, [&] { FormClose(m, s); }));
  EXPECT_EQ(s.messages, std::vector<std::string>{"Unable to write to lumora_v3.ini"});
  EXPECT_TRUE(m.TrayIconEnabled);
}

}  // namespace
