// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/countdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "display/layout.h"
#include "modes/count_face.h"
#include "modes/modes.h"
#include "support/face_reader.h"
#include "support/fake_services.h"

namespace {

TEST(Countdown, DialogFilterInDesktopForm) {
  EXPECT_EQ(DialogNameFilter(kMusicFileFilter),
            "Музыкальные файлы (*.AC3 *.AAC *.MIDI *.MP1 *.MP2 *.MP3 *.MP4 *.WAV *.WMA)");
  EXPECT_EQ(DialogNameFilter("Все|*.*"), "Все (*.*)");
}

TEST(Countdown, ReadsWholeNumbers) {
  const std::pair<const char*, int> good[] = {{"0", 0},  {"7", 7},    {"07", 7},   {"99", 99},
                                              {" 5", 5}, {"-9", -9},  {"+3", 3},   {"\t4", 4},
                                              {"-0", 0}, {" -1", -1}, {"  12", 12}};
  for (const auto& [text, value] : good) EXPECT_EQ(ReadWholeNumber(text), value) << text;
  for (const char* bad : {"", " ", "  ", "a", "1a", "a1", "-", "+", "5 ", "--1", "+-1", "1.5",
                          "0x1", "99999999999"}) {
    try {
      ReadWholeNumber(bad);
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("«") + bad + "»"), std::string::npos)
          << e.what();
    }
  }
}

// The music note pressed and the dialog answered: a path chosen, or nothing (cancelled).
void ChooseMusic(MainWindowModel& m, FakeServices& s, const std::optional<std::string>& answer) {
  ChooseAlarmMusic(m, s);
  MusicDialogClosed(m, s, answer);
}

class CountdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m.countdownMode = true;
    ToggleCountdownMode(m, s);
    ChooseMusic(m, s, "/music/alarm.wav");
    Opened();
    s.calls.clear();
  }
  // A new window in countdown mode with music open, for one row of a table.
  void Fresh() {
    m = DefaultMainWindow();
    s = FakeServices{};
    SetUp();
  }
  // The player reports that the file being opened has opened.
  void Opened() {
    s.FinishOpening();
    MusicOpened(m, s);
  }
  void Start(const char* h, const char* mi, const char* se) {
    m.hoursBox.Text = h;
    m.minutesBox.Text = mi;
    m.secondsBox.Text = se;
    StartCountdown(m, s);
  }
  // The countdown timer fires when it is due, as the timer plan arms it: when the count next
  // changes.
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) {
      s.elapsedMs = std::max(s.elapsedMs, CountdownNextTickMs(m, s.elapsedMs));
      CountdownTick(m, s);
    }
  }
  bool Ended() const { return !m.countdownTimer.Enabled() && m.RemainingSeconds == 0; }

  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
};

TEST_F(CountdownTest, ChoosingMusicOpensWithoutPlaying) {
  MainWindowModel fresh = DefaultMainWindow();
  FakeServices f;
  fresh.countdownMode = true;
  ToggleCountdownMode(fresh, f);
  EXPECT_FALSE(fresh.countdownStartButton.Enabled);
  ChooseMusic(fresh, f, std::nullopt);  // cancelled: nothing changes
  EXPECT_FALSE(fresh.countdownStartButton.Enabled);
  EXPECT_EQ(f.calls, std::vector<std::string>{"dialog"});
  ChooseAlarmMusic(fresh, f);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"dialog", "dialog"}));  // nothing opened yet
  MusicDialogClosed(fresh, f, "/music/a b.mp3");
  EXPECT_FALSE(fresh.countdownStartButton.Enabled);  // not before the file has opened
  EXPECT_EQ(f.dialogFilter, kMusicFileFilter);
  f.FinishOpening();
  MusicOpened(fresh, f);
  EXPECT_TRUE(fresh.countdownStartButton.Enabled);
  EXPECT_EQ(f.calls,
            (std::vector<std::string>{"dialog", "dialog", "filename /music/a b.mp3", "open"}));
}

// The player opens music in the background; the handlers meet its report in any order
// with the user's choices and the end of a countdown.
TEST_F(CountdownTest, MusicBeingOpenedMeetsChoicesAndTheAlarmInAnyOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    int plays;             // alarm plays started
    bool startEnabled;     // ">" at the end
    const char* fileName;  // the music chosen last
    int messages;          // failures raised to the user
  };
  const Case cases[] = {
      {"opened", {"choose b", "opened"}, 0, true, "b", 0},
      {"failed: '>' stays as it was", {"choose b", "failed"}, 0, true, "b", 1},
      {"failed on a first choice", {"first", "choose b", "failed"}, 0, false, "b", 1},
      {"a first choice enables '>' once opened", {"first", "choose b", "opened"}, 0, true, "b", 0},
      {"chosen again while opening", {"first", "choose b", "choose c", "opened"}, 0, true, "c", 0},
      {"alarm while opening plays once opened", {"choose b", "end", "opened"}, 1, true, "b", 0},
      {"alarm while opening, then '--'", {"choose b", "end", "stop", "opened"}, 0, true, "b", 0},
      {"alarm while opening, then clock mode",
       {"choose b", "end", "clock", "opened"},
       0,
       true,
       "b",
       0},
      {"alarm while opening, open fails", {"choose b", "end", "failed"}, 0, true, "b", 1},
      {"alarm while opening, chosen again",
       {"choose b", "end", "choose c", "opened"},
       1,
       true,
       "c",
       0},
      {"alarm while opening, a missing file chosen",
       {"choose b", "end", "choose missing", "opened?"},
       0,
       true,
       "missing",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    int messages = 0;
    for (const std::string& step : c.steps) {
      try {
        if (step == "first") {  // a window that has never had music
          m = DefaultMainWindow();
          s = FakeServices{};
          m.countdownMode = true;
          ToggleCountdownMode(m, s);
        } else if (step.rfind("choose ", 0) == 0) {
          s.openError.reset();
          if (step == "choose missing") s.openError = "Файл «missing» не найден";
          ChooseMusic(m, s, step.substr(7));
        } else if (step == "opened") {
          Opened();
        } else if (step == "opened?") {  // a report the player never sends after a refusal
          ASSERT_FALSE(s.musicOpening);
        } else if (step == "failed") {
          s.musicOpening = false;
          MusicOpenFailed(m, "Неверный формат");
        } else if (step == "end") {
          Start("0", "0", "1");
          Tick();
          ASSERT_TRUE(Ended());
          EXPECT_TRUE(m.alarmStopButton.Visible);
        } else if (step == "stop") {
          StopAlarm(m, s);
        } else if (step == "clock") {
          m.countdownMode = false;
          ToggleCountdownMode(m, s);
        }
      } catch (const std::runtime_error&) {
        ++messages;
      }
    }
    EXPECT_EQ(s.Count("play"), c.plays);
    EXPECT_EQ(m.countdownStartButton.Enabled, c.startEnabled);
    EXPECT_EQ(s.musicFileName, c.fileName);
    EXPECT_EQ(messages, c.messages);
    EXPECT_FALSE(m.AlarmWaitsForMusic);
  }
}

struct StartCase {
  const char* name;
  const char* boxes[3];
  int total;
  const char* firstTick;
  const char* written[3];  // the boxes after ">"
};

TEST_F(CountdownTest, FirstTickAndEndFollowFromTheBoxes) {
  const StartCase cases[] = {
      {"empty boxes", {"", "", ""}, 0, "00 00 00", {"0", "0", "0"}},
      {"zeros", {"0", "0", "0"}, 0, "00 00 00", {"0", "0", "0"}},
      {"0 1 30", {"0", "1", "30"}, 90, "00 01 29", {"0", "1", "30"}},
      {"only minutes 99", {"", "99", ""}, 5940, "01 38 59", {"0", "99", "0"}},
      {"99 99 99", {"99", "99", "99"}, 362439, "10 40 38", {"99", "99", "99"}},
      {"blanks and signs", {" 1", "+0", "-1"}, 3599, "00 59 58", {" 1", "+0", "-1"}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const std::int64_t started = s.elapsedMs;
    Start(c.boxes[0], c.boxes[1], c.boxes[2]);
    EXPECT_EQ(m.hoursBox.Text + "|" + m.minutesBox.Text + "|" + m.secondsBox.Text,
              std::string(c.written[0]) + "|" + c.written[1] + "|" + c.written[2]);
    EXPECT_EQ(m.RemainingSeconds, c.total);
    EXPECT_TRUE(m.countdownTimer.Enabled());
    EXPECT_EQ(TimeFace(m), "00 00 00");  // unchanged until the first tick
    Tick();
    EXPECT_EQ(TimeFace(m), c.firstTick);
    const int ticksToEnd = std::max(c.total, 1);
    if (ticksToEnd > 400) continue;
    if (ticksToEnd > 1) {
      Tick(ticksToEnd - 2);
      EXPECT_FALSE(Ended());
      EXPECT_EQ(s.Count("play"), 0);
      Tick();
    }
    EXPECT_TRUE(Ended());
    EXPECT_EQ(s.elapsedMs - started, ticksToEnd * 1000);  // T seconds after ">", 0 after 1
    EXPECT_EQ(TimeFace(m), "00 00 00");
    EXPECT_EQ(m.countHours + m.countMinutes + m.countSeconds, "000");
    EXPECT_EQ(s.calls.back(), "play");
    EXPECT_EQ(s.calls[s.calls.size() - 2], "rewind");
    EXPECT_TRUE(m.alarmStopButton.Visible);
  }
}

TEST_F(CountdownTest, CountPassingAMinute) {
  Start("0", "1", "1");
  std::vector<std::string> faces;
  for (int i = 0; i < 3; ++i) {
    Tick();
    faces.push_back(TimeFace(m));
  }
  EXPECT_EQ(faces, (std::vector<std::string>{"00 01 00", "00 00 59", "00 00 58"}));
}

TEST_F(CountdownTest, RestartDuringACountKeepsTheRhythm) {
  Start("0", "0", "10");
  Tick(3);
  s.Pass(300);
  const auto starts = m.countdownTimer.Starts();
  const std::int64_t nextTick = CountdownNextTickMs(m, s.elapsedMs);
  Start("0", "0", "5");
  EXPECT_EQ(m.countdownTimer.Starts(), starts);
  EXPECT_EQ(m.RemainingSeconds, 5);
  EXPECT_EQ(CountdownNextTickMs(m, s.elapsedMs), nextTick);  // when it would have come
  Tick();
  EXPECT_EQ(s.elapsedMs, nextTick);
  EXPECT_EQ(TimeFace(m), "00 00 04");
  Tick(4);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(s.elapsedMs, nextTick + 4000);
}

// Ticks that come late: the process stopped for 20 s, the machine suspended for an hour
// with the zero passing meanwhile. The first tick after shows what is left at once, with
// one tick sound at most, and the zero stays where ">" put it.
TEST_F(CountdownTest, ALateTickShowsWhatIsLeftAndTheZeroDoesNotMove) {
  struct Case {
    const char* name;
    const char* boxes[3];
    int onTime;           // ticks on time before the late one
    std::int64_t lateMs;  // how long the late tick came after it was due
    const char* face;     // what the late tick shows
    int sounds;           // tick sounds of the late tick
  };
  const Case cases[] = {
      {"2 min, a stall of 20 s at 1:55", {"0", "2", "0"}, 5, 20'000, "00 01 34", 1},
      {"2 min, a stall of 20.5 s at 1:55", {"0", "2", "0"}, 5, 20'500, "00 01 34", 1},
      {"30 min, a suspend of 10 min", {"0", "30", "0"}, 10, 600'000, "00 19 49", 1},
      {"30 min, a suspend of an hour past the zero",
       {"0", "30", "0"},
       10,
       3'600'000,
       "00 00 00",
       0},
      {"3 s, 700 ms late: the zero between two ticks", {"0", "0", "3"}, 0, 700, "00 00 02", 1},
      {"3 s, the last tick 999 ms late", {"0", "0", "3"}, 2, 999, "00 00 00", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    m.tickSound = true;
    const std::int64_t started = s.elapsedMs;
    Start(c.boxes[0], c.boxes[1], c.boxes[2]);
    const std::int64_t total = m.RemainingSeconds;
    Tick(c.onTime);
    s.elapsedMs = CountdownNextTickMs(m, s.elapsedMs) + c.lateMs;
    const int soundsBefore = s.TickSounds();
    CountdownTick(m, s);
    EXPECT_EQ(TimeFace(m), c.face);
    EXPECT_EQ(s.TickSounds() - soundsBefore, c.sounds);
    if (std::string(c.face) == "00 00 00") {
      // The zero passed while the clock did not run: the alarm rings at once, once.
      EXPECT_TRUE(Ended());
      EXPECT_EQ(s.Count("play"), 1);
      EXPECT_TRUE(m.alarmStopButton.Visible);
      continue;
    }
    EXPECT_GT(CountdownNextTickMs(m, s.elapsedMs), s.elapsedMs);
    while (!Ended()) Tick();
    EXPECT_EQ(s.elapsedMs - started, total * 1000);  // the alarm when it was due
    EXPECT_EQ(s.Count("play"), 1);
  }
}

// A tick before its second is up (a timer firing early) changes nothing and sounds nothing;
// so does one before the only tick of a count of 0.
TEST_F(CountdownTest, AnEarlyTickChangesNothing) {
  for (const char* seconds : {"3", "0"}) {
    SCOPED_TRACE(seconds);
    Fresh();
    m.tickSound = true;
    Start("0", "0", seconds);
    ShowCount(m, 754);  // what the face showed before
    const std::int64_t due = CountdownNextTickMs(m, s.elapsedMs);
    s.elapsedMs = due - 1;
    CountdownTick(m, s);
    EXPECT_EQ(TimeFace(m), "00 12 34");
    EXPECT_TRUE(m.countdownTimer.Enabled());
    EXPECT_EQ(s.calls, std::vector<std::string>{});
    EXPECT_EQ(CountdownNextTickMs(m, s.elapsedMs), due);
    Tick();
    EXPECT_EQ(TimeFace(m), seconds == std::string("3") ? "00 00 02" : "00 00 00");
  }
}

TEST_F(CountdownTest, EveryTickButTheLastSounds) {
  m.tickSound = true;
  Start("0", "0", "3");
  Tick(3);
  EXPECT_EQ(s.calls, (std::vector<std::string>{"tick", "tick", "rewind", "play"}));
}

TEST_F(CountdownTest, TickRedrawsTheDate) {
  Start("0", "0", "5");
  s.now = {2031, 3, 4, 0, 0, 0};
  Tick();
  EXPECT_EQ(DateFace(m), "04.03.2031");
}

TEST_F(CountdownTest, BadBoxEndsTheStartAndLosesNothing) {
  struct BadCase {
    const char* boxes[3];
    const char* after[3];
  };
  const BadCase cases[] = {
      {{"x", "", ""}, {"x", "0", "0"}},
      {{"", "1 ", ""}, {"0", "1 ", "0"}},
      {{"", "", "-"}, {"0", "0", "-"}},
  };
  for (const BadCase& c : cases) {
    Fresh();
    Start("0", "0", "20");
    Tick(2);
    const auto starts = m.countdownTimer.Starts();
    EXPECT_THROW(Start(c.boxes[0], c.boxes[1], c.boxes[2]), std::runtime_error);
    EXPECT_EQ(m.RemainingSeconds, 18);  // the running count goes on
    EXPECT_EQ(CountdownNextTickMs(m, s.elapsedMs), s.elapsedMs + 1000);
    EXPECT_TRUE(m.countdownTimer.Enabled());
    EXPECT_EQ(m.countdownTimer.Starts(), starts);
    EXPECT_EQ(m.hoursBox.Text + "|" + m.minutesBox.Text + "|" + m.secondsBox.Text,
              std::string(c.after[0]) + "|" + c.after[1] + "|" + c.after[2]);
  }
}

TEST_F(CountdownTest, FailingOpenAfterAGoodOneLeavesNoFileAndQuietEnds) {
  s.openError = "Неверный формат";
  try {
    ChooseMusic(m, s, "/music/bad.mp3");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Неверный формат");
  }
  EXPECT_FALSE(s.musicOpen);
  EXPECT_TRUE(m.countdownStartButton.Enabled);  // still enabled from the earlier success
  Start("0", "0", "1");
  EXPECT_NO_THROW(Tick());  // rewinding and playing nothing raise nothing
  EXPECT_TRUE(Ended());
  EXPECT_NO_THROW(StopAlarm(m, s));
}

TEST_F(CountdownTest, StopButtonRewindsAndHides) {
  Start("0", "0", "1");
  Tick();
  EXPECT_TRUE(m.alarmStopButton.Visible);
  EXPECT_GT(s.musicPosition, 0);
  StopAlarm(m, s);
  EXPECT_FALSE(m.alarmStopButton.Visible);
  EXPECT_EQ(s.musicPosition, 0);
  // Hiding and showing the strip now leaves "--" hidden: the music was rewound.
  for (int i = 0; i < 2; ++i) {
    m.stripHidden = !m.stripHidden;
    ApplyStripHidden(m, s);
  }
  EXPECT_FALSE(m.alarmStopButton.Visible);
}

TEST_F(CountdownTest, EndWithTheStripHiddenKeepsStopHiddenUntilShown) {
  m.stripHidden = true;
  ApplyStripHidden(m, s);
  Start("0", "0", "2");
  Tick(2);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(s.Count("play"), 1);
  EXPECT_FALSE(m.alarmStopButton.Visible);
  m.stripHidden = false;
  ApplyStripHidden(m, s);
  EXPECT_TRUE(m.alarmStopButton.Visible);
}

TEST_F(CountdownTest, NewCountWhileTheAlarmPlaysRestartsItAtTheNextEnd) {
  Start("0", "0", "1");
  Tick();
  Start("0", "0", "2");
  EXPECT_EQ(s.Count("rewind"), 1);  // the music plays on
  Tick(2);
  EXPECT_EQ(s.Count("rewind"), 2);
  EXPECT_EQ(s.Count("play"), 2);
}

TEST_F(CountdownTest, NegativeTotalNeverEnds) {
  m.tickSound = true;
  const std::int64_t started = s.elapsedMs;
  Start("0", "0", "-5");
  EXPECT_EQ(m.RemainingSeconds, -5);
  Tick(10);
  EXPECT_EQ(s.elapsedMs - started, 10'000);  // a tick a second, for the date
  s.Pass(3'600'500);                         // a suspend of an hour
  Tick();
  EXPECT_EQ(CountdownNextTickMs(m, s.elapsedMs) - started, 3'612'000);
  EXPECT_TRUE(m.countdownTimer.Enabled());
  EXPECT_EQ(m.RemainingSeconds, -5);
  EXPECT_EQ(s.calls.size(), 0u);  // no tick sound, no alarm
  EXPECT_EQ(m.countHours + m.countMinutes + m.countSeconds, "");
  EXPECT_EQ(TimeFace(m), "00 00 00");
}

}  // namespace
