#pragma once

#include <QObject>

#include "app/music_player.h"
#include "model/services.h"
#include "settings/settings_file.h"

class QSoundEffect;
class QWidget;

// The platform behind the handlers: the system clock, the tick sound, the alarm music
// player, the file dialog and the error box. The sound is made when first needed, so the
// plain clock pays nothing for it.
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
  // Reports the outcome of OpenMusic.
  MusicPlayer& Music() { return music_; }

  std::optional<std::string> ExecuteOpenDialog(std::string_view filter) override;
  void ShowMessage(const std::string& text) override;

  std::optional<std::string> ReadSettings() override { return settingsFile_.Load().text; }
  void WriteSettings(const std::string& text) override { settingsFile_.Save(text); }

 private:
  QWidget* dialogParent_;
  QSoundEffect* tick_ = nullptr;
  MusicPlayer music_{this};
  SettingsFile settingsFile_;  // where this user's settings are, found once at start
};
