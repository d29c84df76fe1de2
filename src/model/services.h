// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A local date and time as the system clock gives it (one reading).
struct LocalDateTime {
  int year = 2000;
  int month = 1;          // 1 to 12
  int day = 1;            // 1 to 31
  int hour = 0;           // 0 to 23
  int minute = 0;         // 0 to 59
  int second = 0;         // 0 to 59
  int msec = 0;           // 0 to 999
  long long epochMs = 0;  // the same instant in ms since 1970 UTC (for timing lines only)

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// A "Caption|*.a;*.b;" file filter, as the handlers give it to the file-open dialog, in
// the "Caption (*.a *.b)" form of the usual desktop dialogs.
std::string DialogNameFilter(std::string_view filter);

// What the handlers ask of the platform. The Qt layer implements it for the real
// program; the tests use a recording fake. An operation that fails throws
// std::runtime_error with a text for the user.
class Services {
 public:
  virtual ~Services() = default;

  virtual LocalDateTime Now() = 0;
  // Milliseconds on the elapsed clock: from an arbitrary origin, never set or stepped with
  // the wall clock, and running on while the process is stopped or the machine sleeps
  // (suspend, hibernation). The stopwatch and the countdown measure their time on it.
  virtual std::int64_t ElapsedMs() = 0;
  // Starts the tick sound SND1 without waiting for it; a sound still playing is cut off.
  // Never fails: without a sound device nothing is heard.
  virtual void StartTickSound() = 0;
  // Keeps the tick sound's output open from now on, so that no tick waits for it, or
  // closes it: open while "Звук" is ticked.
  virtual void SetTickSoundOpen(bool open) = 0;

  // The alarm music player.
  virtual void SetMusicFileName(const std::string& path) = 0;
  // Closes the file open before and starts opening the named one, then returns at once.
  // Throws when the file cannot be opened at all (it does not exist); otherwise the
  // outcome arrives later as MusicOpened or MusicOpenFailed. Opening again
  // while a file is still being opened replaces it: only the last one reports.
  virtual void OpenMusic() = 0;
  virtual void RewindMusic() = 0;         // Position := 0, ends playback
  virtual void PlayMusic() = 0;           // plays once to the end, returns at once
  virtual long long MusicPosition() = 0;  // ms; above 0 once playing has advanced
  virtual bool MusicFileOpen() = 0;       // a file has been opened and not closed

  // Shows the file-open dialog with a "Caption|*.a;*.b;" filter and returns
  // at once; the user's answer arrives later as MusicDialogClosed. A dialog still open is
  // brought to the front instead of opening a second one.
  virtual void ShowOpenDialog(std::string_view filter) = 0;

  // The error box: shows a failure's text to the user and returns without waiting.
  virtual void ShowMessage(const std::string& text) = 0;

  // Closes the main window as its "X" does, once the running handler has returned: the
  // close runs MainWindowClosing, and the program ends when that succeeds.
  virtual void CloseMainWindow() = 0;

  // Whether a system tray shows the program's icon, so that a hidden window can be
  // brought back from it.
  virtual bool TrayAvailable() = 0;

  // The settings file "lumora_v3.ini": its whole text, or nothing when there is none.
  virtual std::optional<std::string> ReadSettings() = 0;
  // Replaces the settings file's text as a whole; on failure the old file stays whole and
  // std::runtime_error("Unable to write to lumora_v3.ini") is thrown.
  virtual void WriteSettings(const std::string& text) = 0;

  // Whether the clock will start at the user's next login, as things stand now (the
  // session's autostart entry; the Run key on Windows).
  virtual bool StartsAtLogin() = 0;
  // Makes this program start at every login from now on, or no longer; throws
  // std::runtime_error with a text for the user when that cannot be set.
  virtual void SetStartsAtLogin(bool start) = 0;
};
