#pragma once

#include <QObject>
#include <memory>

#include "model/services.h"

class QAudioOutput;
class QMediaPlayer;
class QSoundEffect;
class QWidget;

// The platform behind the handlers: the system clock, the tick sound, the alarm music
// player and the file dialog. The sound is made when first needed, so the plain clock
// pays nothing for it.
class QtServices : public QObject, public Services {
 public:
  explicit QtServices(QWidget* dialogParent);
  ~QtServices() override;

  LocalDateTime Now() override;
  void StartTickSound() override;
  // Loads the tick sound ahead of its first use ("Звук" ticked).
  void PrepareTickSound();

  void SetMusicFileName(const std::string& path) override;
  void OpenMusic() override;
  void RewindMusic() override;
  void PlayMusic() override;
  long long MusicPosition() override;
  bool MusicFileOpen() override;
  std::optional<std::string> ExecuteOpenDialog() override;

 private:
  QWidget* dialogParent_;
  void EnsurePlayer();
  void DropPlayer();  // the next EnsurePlayer makes a new one
  void StartPlaying();

  QSoundEffect* tick_ = nullptr;
  // The alarm music player, made when music is first chosen (it is heavy).
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  std::string musicFileName_;
  bool musicOpen_ = false;
  long long playedMs_ = 0;  // how far playing has advanced since the last rewind
  bool playWhenLoaded_ = false;  // PlayMusic reloaded the file and plays it once loaded
  bool mayPlayAgain_ = false;    // a play that ends before it began is tried once more
};
