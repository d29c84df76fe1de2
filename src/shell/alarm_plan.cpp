// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/alarm_plan.h"

#include <algorithm>

using Kind = AlarmCommand::Kind;

AlarmPlan::Commands AlarmPlan::Take() {
  Commands commands;
  commands.swap(out_);
  return commands;
}

void AlarmPlan::Say(Kind kind, const std::string& text) {
  out_.push_back({kind, text, openId_});
}

bool AlarmPlan::StillToSay(const AlarmCommand& saying) const {
  return saying.kind == Kind::SayPlayFailed || saying.openId == openId_;
}

std::optional<std::int64_t> AlarmPlan::WakeAtMs() const {
  if (openDeadlineMs_ && playOutMs_) return std::min(*openDeadlineMs_, *playOutMs_);
  return openDeadlineMs_ ? openDeadlineMs_ : playOutMs_;
}

// ---------------------------------------------------------------------------------------
// Opening a chosen file.

AlarmPlan::Commands AlarmPlan::Open(bool fileThere, std::int64_t nowMs) {
  ++openId_;
  openDeadlineMs_.reset();
  opening_ = false;
  LetGo();  // another file is chosen
  playWhenLoaded_ = mayPlayAgain_ = playing_ = false;
  ready_ = Ready::No;
  Do(Kind::Stop);  // the file open before is closed and silenced
  Do(Kind::Unload);
  fileOpen_ = false;
  playedMs_ = 0;
  if (!fileThere) return Take();
  opening_ = true;
  openDeadlineMs_ = nowMs + kOpenDeadlineMs;
  Do(Kind::OpenFile);
  return Take();
}

void AlarmPlan::FinishOpening(const std::string& error) {
  opening_ = false;
  openDeadlineMs_.reset();
  if (error.empty()) {
    fileOpen_ = true;
    // It has proved that it plays. Until a countdown needs it, it holds no audio stream.
    Do(Kind::SettleLater);
  } else {
    // GStreamer reports a bad file more than once, and its later reports would land on
    // the next file opened with this player and fail it too. A new player starts clean.
    Drop();
  }
  Say(error.empty() ? Kind::SayOpened : Kind::SayOpenFailed, error);
}

AlarmPlan::Commands AlarmPlan::Settle() {
  if (!InUse()) AfterPlaying();  // unless in use again meanwhile
  return Take();
}

// ---------------------------------------------------------------------------------------
// The player's reports.

AlarmPlan::Commands AlarmPlan::Loaded() {
  if (opening_) {
    FinishOpening({});
  } else if (ready_ == Ready::Loading) {
    if (playWhenLoaded_) {
      playWhenLoaded_ = false;
      StartPlaying();
    } else {
      ready_ = Ready::Yes;
    }
  }
  return Take();
}

AlarmPlan::Commands AlarmPlan::InvalidMedia(const std::string& why) {
  if (opening_ || ready_ == Ready::Loading) return Failed(why);
  return {};
}

AlarmPlan::Commands AlarmPlan::Failed(const std::string& why) {
  if (opening_) {
    FinishOpening(why);
    return Take();
  }
  // The zero has come: the music is to be heard, or was being heard, and is not (its
  // output failed, say).
  const bool zeroCame = playWhenLoaded_ || playing_;
  Drop();
  if (ready_ == Ready::Loading && !zeroCame) {
    ready_ = Ready::Failed;  // said when the countdown reaches its zero
    readyError_ = why;
    return Take();
  }
  ready_ = Ready::No;
  if (zeroCame) Say(Kind::SayPlayFailed, why);
  return Take();
}

AlarmPlan::Commands AlarmPlan::CannotLoad(const std::string& why) {
  if (ready_ != Ready::Loading) return {};
  const bool zeroCame = playWhenLoaded_;
  playWhenLoaded_ = false;
  ready_ = zeroCame ? Ready::No : Ready::Failed;
  readyError_ = why;
  if (zeroCame) Say(Kind::SayPlayFailed, why);
  return Take();
}

AlarmPlan::Commands AlarmPlan::Ended(long long positionMs, long long durationMs,
                                     std::int64_t nowMs) {
  if (opening_ || ready_ == Ready::Loading) return {};
  if (mayPlayAgain_) {
    mayPlayAgain_ = false;
    // Qt 6.4 seeks a file it has just loaded to the span from the start to its length,
    // and when GStreamer does not know the length yet, to an empty span: the music then
    // ends at once, in silence. Played again from that end, the seek spans the file.
    if (playedMs_ == 0 && positionMs <= 0) {
      Do(Kind::Play);
      return Take();
    }
  }
  // Played to its end: the position stays past the start until the next rewind, and the
  // audio stream is let go once the sound card has played it out (or the music is made
  // ready for a countdown started meanwhile).
  playing_ = false;
  playedMs_ = std::max({playedMs_, durationMs, 1LL});
  playOutMs_ = nowMs + kPlayOutMs;
  return Take();
}

void AlarmPlan::Advanced(long long positionMs) {
  if (playing_ && positionMs > playedMs_) playedMs_ = positionMs;
}

AlarmPlan::Commands AlarmPlan::Wake(std::int64_t nowMs) {
  if (openDeadlineMs_ && nowMs >= *openDeadlineMs_) {
    openDeadlineMs_.reset();
    if (opening_) Do(Kind::GiveUpOpening);
  }
  if (playOutMs_ && nowMs >= *playOutMs_) {
    playOutMs_.reset();
    if (!InUse() && ready_ == Ready::No) AfterPlaying();
  }
  return Take();
}

// ---------------------------------------------------------------------------------------
// Ready, play, rewind.

void AlarmPlan::AfterPlaying() {
  if (countdownRunning_) Hold();
  if (countdownEnding_)
    GetReady();
  else
    Unload();
  if (!countdownRunning_) LetGo();
}

void AlarmPlan::Hold() {
  if (!fileOpen_ || held_) return;
  held_ = true;
  Do(Kind::Hold);
}

void AlarmPlan::LetGo() {
  if (!held_) return;
  held_ = false;
  Do(Kind::LetGo);
}

void AlarmPlan::Load() {
  ready_ = Ready::Loading;
  readyError_.clear();
  Do(Kind::Load);
}

void AlarmPlan::GetReady() {
  if (!fileOpen_ || InUse() || ready_ != Ready::No) return;
  Load();
}

void AlarmPlan::StartPlaying() {
  ready_ = Ready::No;
  mayPlayAgain_ = true;
  playing_ = true;
  Do(Kind::Play);
}

void AlarmPlan::Unload() {
  ready_ = Ready::No;
  readyError_.clear();
  playWhenLoaded_ = false;
  Do(Kind::Unload);
}

void AlarmPlan::Drop() {
  playWhenLoaded_ = mayPlayAgain_ = playing_ = false;
  Do(Kind::Drop);
}

AlarmPlan::Commands AlarmPlan::SetCountdown(std::optional<int> secondsLeft) {
  const bool running = secondsLeft.has_value();
  const bool ending = running && *secondsLeft >= 0 && *secondsLeft <= kReadyAheadS;
  if (running && !countdownRunning_) {
    Hold();
    if (fileOpen_) Do(Kind::LookForOutput);  // known by the time the music is made ready
  }
  countdownRunning_ = running;
  countdownEnding_ = ending;
  const bool busy = InUse();
  if (ending)
    GetReady();
  else if (!busy && ready_ != Ready::No)
    Unload();  // not due yet (started again), or stopped short of its zero
  if (!running && !busy) LetGo();
  return Take();
}

AlarmPlan::Commands AlarmPlan::Rewind() {
  // With no file open (a later choice failed to open) there is nothing to rewind.
  if (!fileOpen_) return {};
  mayPlayAgain_ = false;
  playing_ = false;
  playedMs_ = 0;
  playWhenLoaded_ = false;
  if (ready_ == Ready::Yes || ready_ == Ready::Loading) return Take();  // ready at the start
  Do(Kind::Stop);
  AfterPlaying();
  return Take();
}

AlarmPlan::Commands AlarmPlan::Play() {
  if (!fileOpen_ || playWhenLoaded_ || playing_) return {};
  switch (ready_) {
    case Ready::Yes:
      StartPlaying();
      break;
    case Ready::Loading:
      playWhenLoaded_ = true;
      break;
    case Ready::Failed:
      ready_ = Ready::No;
      Say(Kind::SayPlayFailed, readyError_);
      break;
    case Ready::No:
      // Not made ready (no countdown ran, or its music was still playing): loaded afresh,
      // and played once loaded. A loaded file that waits before playing loses its start,
      // and a rewound one played again at times stalls in silence.
      playWhenLoaded_ = true;
      Load();
      break;
  }
  return Take();
}
