// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm music's plan: when the file is held, loaded, played and let go around a
// countdown, what the player's reports change, and when failures are said. The time is the
// fake clock's.
#include "shell/alarm_plan.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "support/fake_services.h"

namespace {

using Kind = AlarmCommand::Kind;

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::Hold:
      return "hold";
    case Kind::LetGo:
      return "let-go";
    case Kind::LookForOutput:
      return "look-for-output";
    case Kind::OpenFile:
      return "open-file";
    case Kind::Load:
      return "load";
    case Kind::Play:
      return "play";
    case Kind::Stop:
      return "stop";
    case Kind::Unload:
      return "unload";
    case Kind::Drop:
      return "drop";
    case Kind::SettleLater:
      return "settle-later";
    case Kind::GiveUpOpening:
      return "give-up-opening";
    case Kind::SayOpened:
      return "say-opened";
    case Kind::SayOpenFailed:
      return "say-open-failed";
    case Kind::SayPlayFailed:
      return "say-play-failed";
  }
  return "?";
}

// The commands as words, in order: "stop unload open-file", a failure's text in brackets.
std::string Words(std::initializer_list<AlarmPlan::Commands> steps) {
  std::string out;
  for (const AlarmPlan::Commands& commands : steps)
    for (const AlarmCommand& c : commands) {
      if (!out.empty()) out += ' ';
      out += Name(c.kind);
      if (!c.text.empty()) out += "(" + c.text + ")";
    }
  return out;
}
std::string Words(const AlarmPlan::Commands& commands) {
  return Words({commands});
}

class AlarmPlanTest : public testing::Test {
 protected:
  FakeServices s;  // the clock
  AlarmPlan plan;

  // A file chosen, opened by the player and settled, as the handlers leave it.
  void OpenFile() {
    ASSERT_EQ(Words(plan.Open(true, s.ElapsedMs())), "stop unload open-file");
    ASSERT_EQ(Words(plan.Loaded()), "settle-later say-opened");
    ASSERT_EQ(Words(plan.Settle()), "unload");  // it holds no audio stream
    ASSERT_TRUE(plan.FileOpen());
  }

  // The countdown's ticks from `from` seconds left down to `to`, a second apart; what the
  // plan said at each, as "<seconds left>: <commands>" for those that said anything.
  std::string CountDown(int from, int to) {
    std::string out;
    for (int left = from; left >= to; --left) {
      const std::string said = Words(plan.SetCountdown(left));
      s.Pass(1000);
      if (said.empty()) continue;
      if (!out.empty()) out += "; ";
      out += std::to_string(left) + ": " + said;
    }
    return out;
  }

  // The zero as the countdown's tick and the controller bring it: the music rewound and
  // played, then the countdown no longer running.
  std::string Zero() { return Words({plan.Rewind(), plan.Play(), plan.SetCountdown({})}); }

  // The player reports the end of the music it played for `playedMs`.
  std::string PlayedOut(long long playedMs) {
    plan.Advanced(playedMs);
    return Words(plan.Ended(playedMs, playedMs, s.ElapsedMs()));
  }

  // The time passes by `ms`; what the plan says when woken then, if it asked to be.
  std::string After(std::int64_t ms) {
    s.Pass(ms);
    const std::optional<std::int64_t> at = plan.WakeAtMs();
    if (!at || *at > s.ElapsedMs()) return "(asleep)";
    return Words(plan.Wake(s.ElapsedMs()));
  }
};

// ---------------------------------------------------------------------------------------
// A countdown's life.

TEST_F(AlarmPlanTest, HeldFromTheStartLoadedInTheLastSecondsPlayedAtZeroLetGoAfter) {
  OpenFile();
  // Held (and an audio output looked for) at the start; loaded 5 s before the zero.
  EXPECT_EQ(CountDown(60, 1), "60: hold look-for-output; 5: load");
  EXPECT_EQ(Words(plan.Loaded()), "");  // it waits, ready
  EXPECT_EQ(plan.WakeAtMs(), std::nullopt);
  // The zero only starts it; while it plays, the file stays held.
  EXPECT_EQ(Zero(), "play");
  EXPECT_EQ(PlayedOut(900), "");
  EXPECT_GE(plan.PositionMs(), 900);  // past the start until rewound
  // The sound card still plays the last of it: let go only after the play-out.
  EXPECT_EQ(plan.WakeAtMs(), s.ElapsedMs() + AlarmPlan::kPlayOutMs);
  EXPECT_EQ(After(AlarmPlan::kPlayOutMs - 1), "(asleep)");
  EXPECT_EQ(After(1), "unload let-go");
  EXPECT_EQ(plan.WakeAtMs(), std::nullopt);
  EXPECT_GE(plan.PositionMs(), 900);
  EXPECT_EQ(Words(plan.Rewind()), "stop unload");
  EXPECT_EQ(plan.PositionMs(), 0);
}

TEST_F(AlarmPlanTest, ACountdownRestartedOrStoppedShortOfItsZeroUnloadsAndLetsGo) {
  OpenFile();
  EXPECT_EQ(CountDown(3, 3), "3: hold look-for-output load");
  EXPECT_EQ(Words(plan.Loaded()), "");
  // ">" again with more time to go: not due yet. The file stays held, nothing loaded.
  EXPECT_EQ(CountDown(90, 88), "90: unload");
  EXPECT_EQ(CountDown(2, 2), "2: load");
  // Stopped (another mode chosen) while still loading: unloaded and let go.
  EXPECT_EQ(Words(plan.SetCountdown({})), "unload let-go");
  EXPECT_EQ(Words(plan.Loaded()), "");  // the late report of that load changes nothing
  EXPECT_EQ(Words(plan.SetCountdown({})), "");
  // A count below zero never ends: held, never loaded.
  EXPECT_EQ(CountDown(-1, -3), "-1: hold look-for-output");
  EXPECT_TRUE(plan.FileOpen());
}

TEST_F(AlarmPlanTest, ACountdownBeforeAnyFileOpenHoldsNothingUntilTheFileOpens) {
  EXPECT_EQ(CountDown(60, 59), "");
  EXPECT_EQ(Zero(), "");  // no file open: nothing to rewind or play
  EXPECT_EQ(Words(plan.Open(true, s.ElapsedMs())), "stop unload open-file");
  EXPECT_EQ(CountDown(10, 10), "");
  EXPECT_EQ(Words(plan.Loaded()), "settle-later say-opened");
  EXPECT_EQ(CountDown(4, 4), "4: load");  // made ready before the settling came
  EXPECT_EQ(Words(plan.Settle()), "hold");
  // Choosing another file lets the held one go and silences what was loaded.
  EXPECT_EQ(Words(plan.Open(true, s.ElapsedMs())), "let-go stop unload open-file");
  EXPECT_FALSE(plan.FileOpen());
}

// ---------------------------------------------------------------------------------------
// Failures.

TEST_F(AlarmPlanTest, AFailureWhileGettingReadyIsSaidAtTheZeroAndNotBefore) {
  struct Case {
    const char* what;
    AlarmPlan::Commands (*fail)(AlarmPlan&);
    const char* atFailure;
    const char* atZero;
  };
  const Case cases[] = {
      {"file gone", [](AlarmPlan& p) { return p.CannotLoad("gone"); }, "",
       "stop say-play-failed(gone) let-go"},
      {"no audio output", [](AlarmPlan& p) { return p.CannotLoad("no output"); }, "",
       "stop say-play-failed(no output) let-go"},
      {"bad media", [](AlarmPlan& p) { return p.InvalidMedia("bad"); }, "drop",
       "stop say-play-failed(bad) let-go"},
      {"player error", [](AlarmPlan& p) { return p.Failed("broken"); }, "drop",
       "stop say-play-failed(broken) let-go"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plan = AlarmPlan();
    OpenFile();
    EXPECT_EQ(CountDown(6, 5), "6: hold look-for-output; 5: load");
    EXPECT_EQ(Words(c.fail(plan)), c.atFailure);  // nothing said: it may yet be stopped
    EXPECT_EQ(CountDown(4, 1), "");               // nor tried again before the zero
    EXPECT_EQ(Zero(), c.atZero);
    // Said once; the next alarm loads afresh.
    EXPECT_EQ(Words({plan.Rewind(), plan.Play()}), "stop unload load");
  }
}

TEST_F(AlarmPlanTest, AFailureStoppedShortOfTheZeroIsNeverSaid) {
  OpenFile();
  EXPECT_EQ(CountDown(5, 5), "5: hold look-for-output load");
  EXPECT_EQ(Words(plan.CannotLoad("gone")), "");
  EXPECT_EQ(Words(plan.SetCountdown({})), "unload let-go");
  EXPECT_EQ(Words({plan.Rewind(), plan.Play()}), "stop unload load");
}

TEST_F(AlarmPlanTest, WithoutAnAudioOutputAPlayAfterTheZeroIsSaidAtOnce) {
  OpenFile();
  EXPECT_EQ(Words(plan.Play()), "load");  // no countdown ran: loaded now, played once loaded
  EXPECT_EQ(Words(plan.CannotLoad("no output")), "say-play-failed(no output)");
  EXPECT_EQ(Words(plan.Play()), "load");  // tried afresh the next time
}

TEST_F(AlarmPlanTest, ThePlayerFailingWhileItPlaysIsSaidAtOnceAndItsPlayerDropped) {
  OpenFile();
  EXPECT_EQ(CountDown(5, 1), "5: hold look-for-output load");
  EXPECT_EQ(Words(plan.Loaded()), "");
  EXPECT_EQ(Zero(), "play");
  EXPECT_EQ(Words(plan.Failed("output gone")), "drop say-play-failed(output gone)");
  EXPECT_EQ(Words(plan.Failed("again")), "drop");  // its later reports are not said
}

// ---------------------------------------------------------------------------------------
// Opening.

TEST_F(AlarmPlanTest, OpeningFailsOnABadFileOrAPlayerThatSaysNothingInTime) {
  EXPECT_EQ(Words(plan.Open(true, s.ElapsedMs())), "stop unload open-file");
  EXPECT_EQ(Words(plan.InvalidMedia("bad")), "drop say-open-failed(bad)");
  EXPECT_FALSE(plan.FileOpen());
  EXPECT_EQ(plan.WakeAtMs(), std::nullopt);

  EXPECT_EQ(Words(plan.Open(true, s.ElapsedMs())), "stop unload open-file");
  EXPECT_EQ(plan.WakeAtMs(), s.ElapsedMs() + AlarmPlan::kOpenDeadlineMs);
  EXPECT_EQ(After(AlarmPlan::kOpenDeadlineMs - 1), "(asleep)");
  EXPECT_EQ(After(1), "give-up-opening");
  EXPECT_EQ(Words(plan.Failed("no answer")), "drop say-open-failed(no answer)");

  // A file that is not there: the one open before is closed all the same.
  OpenFile();
  EXPECT_EQ(Words(plan.Open(false, s.ElapsedMs())), "stop unload");
  EXPECT_FALSE(plan.FileOpen());
  EXPECT_FALSE(plan.Opening());
  EXPECT_EQ(Words({plan.Rewind(), plan.Play()}), "");
}

TEST_F(AlarmPlanTest, OnlyTheLastChoiceIsSaid) {
  EXPECT_EQ(Words(plan.Open(true, s.ElapsedMs())), "stop unload open-file");
  EXPECT_EQ(Words(plan.Open(true, s.ElapsedMs())), "stop unload open-file");
  const AlarmPlan::Commands second = plan.Loaded();
  ASSERT_EQ(Words(second), "settle-later say-opened");
  EXPECT_TRUE(plan.StillToSay(second[1]));
  EXPECT_FALSE(plan.StillToSay({Kind::SayOpened, {}, second[1].openId - 1}));
  // A choice made before the saying came replaces it.
  EXPECT_EQ(Words(plan.Open(true, s.ElapsedMs())), "stop unload open-file");
  EXPECT_FALSE(plan.StillToSay(second[1]));
  EXPECT_EQ(Words(plan.Settle()), "");  // opening again: nothing to settle
  EXPECT_TRUE(plan.StillToSay({Kind::SayPlayFailed, "gone", 0}));
}

// ---------------------------------------------------------------------------------------
// Playing, playing out, rewinding.

TEST_F(AlarmPlanTest, PlayedOutItStaysPastItsStartAndLetsGoAfterThePlayOut) {
  OpenFile();
  EXPECT_EQ(Words(plan.Play()), "load");
  EXPECT_EQ(Words(plan.Play()), "");  // once
  EXPECT_EQ(Words(plan.Loaded()), "play");
  plan.Advanced(400);
  EXPECT_EQ(plan.PositionMs(), 400);
  EXPECT_EQ(PlayedOut(1000), "");
  EXPECT_EQ(plan.PositionMs(), 1000);
  plan.Advanced(1500);  // what the stopped player still says moves nothing
  EXPECT_EQ(plan.PositionMs(), 1000);
  // Played again within the play-out: the play-out's end lets nothing go meanwhile.
  EXPECT_EQ(Words({plan.Rewind(), plan.Play()}), "stop unload load");
  EXPECT_EQ(After(AlarmPlan::kPlayOutMs), "");
  EXPECT_EQ(Words(plan.Loaded()), "play");
  // A countdown in its last seconds meanwhile gets the music ready again once played out.
  EXPECT_EQ(CountDown(3, 3), "3: hold look-for-output");
  EXPECT_EQ(PlayedOut(1000), "");
  EXPECT_EQ(After(AlarmPlan::kPlayOutMs), "load");
}

TEST_F(AlarmPlanTest, AMusicThatEndedBeforeItBeganIsPlayedAgainOnce) {
  OpenFile();
  EXPECT_EQ(Words({plan.Play(), plan.Loaded()}), "load play");
  EXPECT_EQ(Words(plan.Ended(0, 0, s.ElapsedMs())), "play");  // again from that end
  EXPECT_EQ(plan.WakeAtMs(), std::nullopt);                   // still playing
  EXPECT_EQ(Words(plan.Ended(0, 1000, s.ElapsedMs())), "");   // not a third time
  EXPECT_EQ(plan.PositionMs(), 1000);
  EXPECT_EQ(After(AlarmPlan::kPlayOutMs), "unload");

  // Music that was heard before it ended is not played again.
  EXPECT_EQ(Words({plan.Rewind(), plan.Play(), plan.Loaded()}), "stop unload load play");
  plan.Advanced(50);
  EXPECT_EQ(Words(plan.Ended(0, 0, s.ElapsedMs())), "");
  EXPECT_EQ(plan.PositionMs(), 50);
}

TEST_F(AlarmPlanTest, RewindWhileReadyLoadingOrPlaying) {
  constexpr int kNone = -100;  // no countdown runs
  struct Case {
    const char* what;
    const char* state;    // where the music is when rewound: ready, loading, playing
    int secondsLeft;      // the countdown then
    const char* rewound;  // what Rewind says
    bool loadUnderWay;    // a load goes on after the rewind (and is reported before Play)
    const char* played;   // what Play says then
  };
  const Case cases[] = {
      {"ready for the zero: it stays ready", "ready", 3, "", false, "play"},
      {"loading for the zero: it stays so", "loading", 3, "", true, "play"},
      {"loading for a play: it plays no more", "play-loading", kNone, "", true, "play"},
      {"playing, no countdown", "playing", kNone, "stop unload", false, "load"},
      {"playing, a countdown with time to go", "playing", 60, "stop unload", false, "load"},
      {"playing, a countdown in its last seconds", "playing", 2, "stop load", true, "play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plan = AlarmPlan();
    OpenFile();
    const std::string state = c.state;
    if (state == "ready" || state == "loading") {
      ASSERT_EQ(Words(plan.SetCountdown(c.secondsLeft)), "hold look-for-output load");
      if (state == "ready") {
        ASSERT_EQ(Words(plan.Loaded()), "");
      }
    } else {
      ASSERT_EQ(Words(plan.Play()), "load");
      if (state == "playing") {
        ASSERT_EQ(Words(plan.Loaded()), "play");
        plan.Advanced(300);
        if (c.secondsLeft != kNone) {
          ASSERT_EQ(Words(plan.SetCountdown(c.secondsLeft)), "hold look-for-output");
        }
      }
    }
    EXPECT_EQ(Words(plan.Rewind()), c.rewound);
    EXPECT_EQ(plan.PositionMs(), 0);
    if (c.loadUnderWay) {
      EXPECT_EQ(Words(plan.Loaded()), "");  // ready at the start, and silent
    }
    EXPECT_EQ(Words(plan.Play()), c.played);
  }
}

}  // namespace
