// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One thing the alarm's music player is to do.
struct AlarmCommand {
  enum class Kind {
    Hold,           // hold the open file open, so that it plays even when deleted or moved
    LetGo,          // let the held file go
    LookForOutput,  // start looking for an audio output the music can be heard on
    OpenFile,       // give the chosen file to the player to open (its outcome: Loaded,
                    // InvalidMedia or Failed)
    Load,           // load the open file afresh (Loaded, or CannotLoad when the file is gone or
                    // no audio output was found)
    Play,           // play what is loaded
    Stop,           // stop playing
    Unload,         // nothing loaded: no audio stream is held
    Drop,           // the player goes: the next file gets a new one
    SettleLater,    // from the event loop: Settle
    GiveUpOpening,  // the player said nothing in time: its failure to open, as Failed
    // Said to the handlers from the event loop, while StillToSay.
    SayOpened,
    SayOpenFailed,
    SayPlayFailed,
  };
  Kind kind;
  std::string text;  // what a failure said is said with
  int openId = 0;    // which opening SayOpened and SayOpenFailed are about

  friend bool operator==(const AlarmCommand&, const AlarmCommand&) = default;
};

// When the alarm's music is held, loaded, played, rewound and let go, as TimerPlan is for
// the timers: the handlers' calls, the countdown and the player's reports go in, the
// commands for the player come out, in the order they are to be carried out. Times are
// milliseconds on the caller's clock, which only has to go forward.
//
// From a countdown's start its music's file is held open, so that a file deleted or moved
// meanwhile still plays; in its last kReadyAheadS seconds the music is loaded and waits
// ready, so that the zero only starts a waiting player and the music is heard at once.
// Outside those last seconds (and the play-out after an end) no file is loaded and no
// audio stream is held. A failure met while getting ready is said when the zero comes,
// not before: the countdown may yet be stopped.
class AlarmPlan {
 public:
  using Commands = std::vector<AlarmCommand>;

  // How many seconds before a countdown's zero its music is loaded and waits ready.
  static constexpr int kReadyAheadS = 5;
  // How long the sound card may still be playing what the player has reported as played
  // out: the audio stream is let go only after that.
  static constexpr int kPlayOutMs = 300;
  // How long the player may take to open a file before it is taken as failed.
  static constexpr int kOpenDeadlineMs = 15000;

  // The handlers' calls.
  // The file open before is closed; the chosen file is opened when it is there (the
  // caller says it is not found otherwise).
  Commands Open(bool fileThere, std::int64_t nowMs);
  Commands Rewind();  // stops and goes back to the start; nothing to do with no file open
  Commands Play();    // plays the open file once to its end
  // The countdown whose end will play the music: the seconds it has left, or nothing while
  // none runs (a count below 0 never ends).
  Commands SetCountdown(std::optional<int> secondsLeft);

  // The player's reports.
  Commands Loaded();                              // the file opened or loaded
  Commands InvalidMedia(const std::string& why);  // it cannot be played
  Commands Failed(const std::string& why);        // the player failed (its output, say)
  Commands CannotLoad(const std::string& why);    // the file gone, or no audio output found
  // Played to its end, with where the player stood then and the music's length.
  Commands Ended(long long positionMs, long long durationMs, std::int64_t nowMs);
  void Advanced(long long positionMs);  // how far it has played

  // The event loop.
  Commands Settle();                  // after SettleLater
  Commands Wake(std::int64_t nowMs);  // the time WakeAtMs asked for has come
  std::optional<std::int64_t> WakeAtMs() const;
  bool StillToSay(const AlarmCommand& saying) const;  // no later choice has replaced it

  bool FileOpen() const { return fileOpen_; }
  bool Opening() const { return opening_; }
  long long PositionMs() const { return fileOpen_ ? playedMs_ : 0; }

 private:
  enum class Ready { No, Loading, Yes, Failed };  // the music loaded for a countdown's end

  bool InUse() const { return opening_ || playing_ || playWhenLoaded_; }
  void FinishOpening(const std::string& error);  // empty when the file has opened
  void AfterPlaying();  // ready again for a countdown's end, or unloaded and let go
  void GetReady();
  void Load();
  void LoadFailed(const std::string& why);
  void StartPlaying();
  void Unload();
  void Drop();
  void Hold();
  void LetGo();
  void Say(AlarmCommand::Kind kind, const std::string& text = {});
  void Do(AlarmCommand::Kind kind) { out_.push_back({kind, {}, 0}); }
  Commands Take();

  Commands out_;                 // the commands of the call under way
  int openId_ = 0;               // counts Open calls: a report of an earlier one is not said
  bool opening_ = false;         // the player is opening the chosen file
  bool fileOpen_ = false;        // it has opened it (and nothing has been chosen since)
  long long playedMs_ = 0;       // how far playing has advanced since the last rewind
  bool playWhenLoaded_ = false;  // Play loaded the file and plays it once loaded
  bool mayPlayAgain_ = false;    // a play that ends before it began is tried once more
  bool playing_ = false;         // playing since the zero, not rewound nor played out
  bool countdownRunning_ = false;
  bool countdownEnding_ = false;  // in its last seconds: the music waits ready
  bool held_ = false;             // the file is held open for a countdown's end
  Ready ready_ = Ready::No;
  std::string readyError_;  // why the music could not be made ready
  std::optional<std::int64_t> openDeadlineMs_;
  std::optional<std::int64_t> playOutMs_;  // the play-out after an end is over
};
