// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <future>
#include <memory>
#include <optional>

class QFile;
class QAudioOutput;
class QMediaPlayer;

// The alarm music player on Qt's media player. The media player is made
// when music is first chosen (it is heavy). Opening a file returns at once; the outcome
// arrives as `opened` or `openFailed`, always from the event loop, never from inside Open.
//
// Where no audio output takes the music (no sound server, no sound card), or its output
// fails, that is reported as `playFailed` when the music is to start, as any other reason
// it cannot be heard.
//
// From a countdown's start its music's file is held open, so that a file deleted or moved
// meanwhile still plays; in its last seconds the music is loaded and waits ready, so that
// the zero only starts a waiting player and the music is heard at once. Outside those last
// seconds no file is loaded and no audio stream is held.
class MusicPlayer : public QObject {
  Q_OBJECT

 public:
  explicit MusicPlayer(QObject* parent);
  ~MusicPlayer() override;

  void SetFileName(const QString& path) { fileName_ = path; }
  // Closes the file open before and starts opening the named one; throws
  // std::runtime_error at once when there is no such file.
  void Open();
  void Rewind();  // stops and goes back to the start; nothing to do with no file open
  // Plays the open file once to its end; returns at once. A file that cannot be played
  // now (gone, changed) is reported as `playFailed`.
  void Play();
  long long Position() const { return fileOpen_ ? playedMs_ : 0; }
  bool FileOpen() const { return fileOpen_; }

  // The countdown whose end will play the music: the seconds it has left, or nothing
  // while none runs (a count below 0 never ends).
  void SetCountdown(std::optional<int> secondsLeft);
  // How many seconds before a countdown's zero its music is loaded and waits ready.
  static constexpr int kReadyAheadS = 5;

  // The user's words for a file the player could not take: the file named and why, from
  // the player's error and its own text (which goes to the log).
  static QString FailureText(const QString& file, int error, const QString& playerText);

 signals:
  void opened();
  void openFailed(const QString& message);
  void playFailed(const QString& message);

 private:
  enum class Ready { No, Loading, Yes, Failed };  // the music loaded for a countdown's end

  void EnsurePlayer();
  void DropPlayer();  // the next EnsurePlayer makes a new one
  void StatusChanged(int status);
  void PlayerFailed();
  void FinishOpening(const QString& error);  // empty when the file has opened
  QString ErrorText() const;
  void Load();            // the open file loaded afresh into the player
  QUrl Loadable() const;  // where the player is to read the open file now
  void HoldFile();        // the open file held open for a countdown's end
  void LetFileGo();
  void GetReady();
  void StartPlaying();
  void Unload();            // no file loaded: no audio stream is held
  void CheckAudioOutput();  // starts looking for an output the music can be heard on
  void ReportPlayFailed(const QString& message);
  bool Playing() const;

  QString fileName_;
  QUrl source_;  // the file opened last
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  QTimer openDeadline_;

  int openId_ = 0;        // counts Open calls: a report of an earlier one is dropped
  bool opening_ = false;  // Open has started and the file has not opened or failed yet
  bool fileOpen_ = false;
  long long playedMs_ = 0;       // how far playing has advanced since the last rewind
  bool playWhenLoaded_ = false;  // Play loaded the file and plays it once loaded
  bool mayPlayAgain_ = false;    // a play that ends before it began is tried once more
  bool sounding_ = false;        // playing since the zero, not rewound nor played out
  bool countdownRunning_ = false;
  bool countdownEnding_ = false;  // in its last seconds: the music waits ready
  std::unique_ptr<QFile> held_;   // the music's file, open from the countdown's start
  Ready ready_ = Ready::No;
  QString readyError_;             // why the music could not be made ready
  std::future<bool> outputCheck_;  // whether an audio output takes the music, once looked
};
