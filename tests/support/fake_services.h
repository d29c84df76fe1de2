// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/services.h"

// Services for tests: clocks that are set by hand, and a log of every platform call in
// the order the handlers made them.
class FakeServices : public Services {
 public:
  LocalDateTime now{2024, 8, 7, 9, 5, 3, 0};
  std::vector<std::string> calls;
  std::function<void()> onTickSound;  // runs when the tick sound starts

  // Music player state.
  std::string musicFileName;
  bool musicOpen = false;
  long long musicPosition = 0;
  std::optional<std::string> openError;  // the next OpenMusic fails at once with this text
  bool musicOpening = false;             // OpenMusic started and the file is not open yet
  std::string dialogFilter;              // the filter the dialog was last shown with
  std::vector<std::string> messages;     // texts shown in error boxes
  bool trayAvailable = true;             // a system tray shows the program's icon

  // The settings file, kept in memory: its text, or nothing while there is no file.
  std::optional<std::string> settingsText;
  bool failSettingsWrite = false;  // every WriteSettings fails while set
  int settingsReads = 0;
  int settingsWrites = 0;  // successful writes

  int TickSounds() const { return Count("tick"); }
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }

  int nowReads = 0;  // how often the clock was read

  // The elapsed clock (suspend included); Pass moves it on, as time passing does.
  std::int64_t elapsedMs = 1'000'000;
  void Pass(std::int64_t ms) { elapsedMs += ms; }

  LocalDateTime Now() override {
    ++nowReads;
    return now;
  }
  std::int64_t ElapsedMs() override { return elapsedMs; }
  void StartTickSound() override {
    calls.push_back("tick");
    if (onTickSound) onTickSound();
  }
  void SetTickSoundOpen(bool open) override { calls.push_back(open ? "open tick" : "close tick"); }
  void SetMusicFileName(const std::string& path) override {
    calls.push_back("filename " + path);
    musicFileName = path;
  }
  void OpenMusic() override {
    calls.push_back("open");
    musicOpen = false;
    musicOpening = false;
    musicPosition = 0;
    if (openError) throw std::runtime_error(*openError);
    musicOpening = true;
  }
  // The player has finished opening the file OpenMusic started on.
  void FinishOpening() {
    musicOpening = false;
    musicOpen = true;
  }
  void RewindMusic() override {
    calls.push_back("rewind");
    if (!musicOpen) return;
    musicPosition = 0;
  }
  void PlayMusic() override {
    calls.push_back("play");
    if (musicOpen) musicPosition = 1;  // playing has advanced
  }
  long long MusicPosition() override { return musicPosition; }
  bool MusicFileOpen() override { return musicOpen; }
  void ShowOpenDialog(std::string_view filter) override {
    calls.push_back("dialog");
    dialogFilter = filter;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void CloseMainWindow() override { calls.push_back("close"); }
  bool TrayAvailable() override { return trayAvailable; }
  std::optional<std::string> ReadSettings() override {
    ++settingsReads;
    return settingsText;
  }
  void WriteSettings(const std::string& text) override {
    if (failSettingsWrite) throw std::runtime_error("Unable to write to lumora_v3.ini");
    settingsText = text;
    ++settingsWrites;
  }

  // Whether the clock starts at login, and the text of a failure to change that.
  bool startsAtLogin = false;
  std::optional<std::string> startAtLoginError;
  bool StartsAtLogin() override { return startsAtLogin; }
  void SetStartsAtLogin(bool start) override {
    calls.push_back(start ? "start at login" : "no start at login");
    if (startAtLoginError) throw std::runtime_error(*startAtLoginError);
    startsAtLogin = start;
  }
};
