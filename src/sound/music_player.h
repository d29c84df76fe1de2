// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "shell/alarm_plan.h"

class QFile;
class QAudioOutput;
class QMediaPlayer;

// The alarm music player on Qt's media player: it carries out what its AlarmPlan says
// (when the file is held, loaded, played and let go) and tells the plan what the player
// reports. The media player is made when music is first chosen (it is heavy). Opening a
// file returns at once; the outcome arrives as `opened` or `openFailed`, always from the
// event loop, never from inside Open.
//
// Where no audio output takes the music (no sound server, no sound card), or its output
// fails, that is reported as `playFailed` when the music is to start, as any other reason
// it cannot be heard.
class MusicPlayer : public QObject {
  Q_OBJECT

 public:
  explicit MusicPlayer(QObject* parent);
  ~MusicPlayer() override;

  void SetFileName(const QString& path) { fileName_ = path; }
  // Closes the file open before and starts opening the named one; returns the user's
  // words at once when there is no such file, else nothing.
  QString Open();
  // Stops and goes back to the start; nothing to do with no file open.
  void Rewind() { CarryOut(plan_.Rewind()); }
  // Plays the open file once to its end; returns at once. A file that cannot be played
  // now (gone, changed) is reported as `playFailed`.
  void Play() { CarryOut(plan_.Play()); }
  long long Position() const { return plan_.PositionMs(); }
  bool FileOpen() const { return plan_.FileOpen(); }

  // The countdown whose end will play the music: the seconds it has left, or nothing
  // while none runs (a count below 0 never ends).
  void SetCountdown(std::optional<int> secondsLeft) { CarryOut(plan_.SetCountdown(secondsLeft)); }
  // The user's words for a file the player could not take: the file named and why, from
  // the player's error and its own text (which goes to the log).
  static QString FailureText(const QString& file, int error, const QString& playerText);

 signals:
  void opened();
  void openFailed(const QString& message);
  void playFailed(const QString& message);

 private:
  // What the plan says, done: its commands in turn, and its next wake-up armed.
  void CarryOut(const AlarmPlan::Commands& commands);
  void CarryOut(const AlarmCommand& command);
  void Say(const AlarmCommand& saying);
  void Quietly(const std::function<void()>& call);  // the player's reports meanwhile unheard
  void EnsurePlayer();
  void DropPlayer();  // the next EnsurePlayer makes a new one
  void StatusChanged(int status);
  QString ErrorText() const;
  void OpenFile();
  void Load();            // the open file loaded afresh into the player
  QUrl Loadable() const;  // where the player is to read the open file now
  void HoldFile();        // the open file held open for a countdown's end
  void LookForOutput();   // starts looking for an output the music can be heard on
  std::int64_t NowMs() const { return clock_.elapsed(); }

  AlarmPlan plan_;
  QElapsedTimer clock_;  // the plan's times
  QTimer wake_;          // when the plan is to be woken
  QString fileName_;
  QUrl source_;  // the file opened last
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  std::unique_ptr<QFile> held_;    // the music's file, open from the countdown's start
  std::future<bool> outputCheck_;  // whether an audio output takes the music, once looked
};
