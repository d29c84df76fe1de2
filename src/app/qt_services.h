// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "app/sound.h"
#include "model/services.h"
#include "settings/settings_file.h"

class QFileDialog;
class QWidget;

// The platform behind the handlers: the system clock, the tick sound, the alarm music
// player, the file dialog, the error box and the settings file. The sound module is loaded
// when sound is first wanted (music chosen, "Звук" ticked), so the plain clock maps none
// of it. What arrives later (the player's and the dialog's answers, a close asked for)
// comes as signals, from the event loop.
class QtServices : public QObject, public Services, private Sound::Listener {
  Q_OBJECT

 public:
  // `dialogParent`: the window the file dialog and the error box belong to.
  explicit QtServices(QWidget* dialogParent);
  ~QtServices() override;

  LocalDateTime Now() override;
  std::int64_t ElapsedMs() override;
  void StartTickSound() override;
  void SetTickSoundOpen(bool open) override;

  void SetMusicFileName(const std::string& path) override;
  void OpenMusic() override;
  void RewindMusic() override;
  void PlayMusic() override;
  long long MusicPosition() override;
  bool MusicFileOpen() override;
  // The countdown whose end plays the music: its seconds left, or nothing while none runs.
  void SetMusicCountdown(std::optional<int> secondsLeft);

  void ShowOpenDialog(std::string_view filter) override;
  void ShowMessage(const std::string& text) override;
  void CloseMainWindow() override;
  bool TrayAvailable() override;

  std::optional<std::string> ReadSettings() override { return settingsFile_.Load().text; }
  void WriteSettings(const std::string& text) override { settingsFile_.Save(text); }
  // Why the settings were not read at start (a file too large, unreadable, not a file), as
  // one line for the user; nothing when they were read or there were none.
  std::optional<std::string> SettingsProblem() const { return settingsFile_.Problem(); }

  bool StartsAtLogin() override;
  void SetStartsAtLogin(bool start) override;

 signals:
  void openDialogClosed(const std::optional<std::string>& path);  // nothing when cancelled
  void closeAsked();  // CloseMainWindow, delivered once the asking handler has returned
  // The outcomes of OpenMusic and PlayMusic.
  void musicOpened();
  void musicOpenFailed(const QString& message);
  void musicPlayFailed(const QString& message);

 private:
  Sound& TheSound();  // loaded when first wanted
  void MusicOpened() override { emit musicOpened(); }
  void MusicOpenFailed(const QString& message) override { emit musicOpenFailed(message); }
  void MusicPlayFailed(const QString& message) override { emit musicPlayFailed(message); }

  QWidget* dialogParent_;
  std::unique_ptr<Sound> sound_;
  std::optional<int> musicCountdown_;  // the last said, for a sound loaded later
  QPointer<QFileDialog> openDialog_;
  SettingsFile settingsFile_;  // where this user's settings are, found once at start
};
