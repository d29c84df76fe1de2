#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QAudioOutput;
class QMediaPlayer;

// The alarm music player (MediaPlayer1) on Qt's media player. The media player is made
// when music is first chosen (it is heavy). Opening a file returns at once; the outcome
// arrives as `opened` or `openFailed`, always from the event loop, never from inside Open.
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
  void Play();    // plays the open file once to its end; returns at once
  long long Position() const { return fileOpen_ ? playedMs_ : 0; }
  bool FileOpen() const { return fileOpen_; }

 signals:
  void opened();
  void openFailed(const QString& message);

 private:
  void EnsurePlayer();
  void DropPlayer();  // the next EnsurePlayer makes a new one
  void StatusChanged(int status);
  void FinishOpening(const QString& error);  // empty when the file has opened
  QString ErrorText() const;
  void StartPlaying();
  void Release();  // the file unloaded: no audio stream is held between plays

  QString fileName_;
  QUrl source_;  // the file opened last
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  QTimer openDeadline_;

  int openId_ = 0;        // counts Open calls: a report of an earlier one is dropped
  bool opening_ = false;  // Open has started and the file has not opened or failed yet
  bool fileOpen_ = false;
  long long playedMs_ = 0;       // how far playing has advanced since the last rewind
  bool playWhenLoaded_ = false;  // Play reloaded the file and plays it once loaded
  bool mayPlayAgain_ = false;    // a play that ends before it began is tried once more
};
