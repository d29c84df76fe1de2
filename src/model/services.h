#pragma once

#include <optional>
#include <string>

// A local date and time as the system clock gives it (one reading).
struct LocalDateTime {
  int year = 2000;
  int month = 1;   // 1 to 12
  int day = 1;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 59
  int msec = 0;    // 0 to 999

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// What the handlers ask of the platform. The Qt layer implements it for the real
// program; the tests use a recording fake. An operation that fails throws
// std::runtime_error with a text for the user.
class Services {
 public:
  virtual ~Services() = default;

  virtual LocalDateTime Now() = 0;
  // Starts the tick sound SND1 without waiting for it; a sound still playing is cut off.
  // Never fails: without a sound device nothing is heard.
  virtual void StartTickSound() = 0;

  // The alarm music player (MediaPlayer1).
  virtual void SetMusicFileName(const std::string& path) = 0;
  virtual void OpenMusic() = 0;                 // closes the file before; throws on failure
  virtual void RewindMusic() = 0;               // Position := 0, ends playback
  virtual void PlayMusic() = 0;                 // plays once to the end, returns at once
  virtual long long MusicPosition() = 0;        // ms; above 0 once playing has advanced
  virtual bool MusicFileOpen() = 0;

  // The file-open dialog (OpenDialog1): the chosen path, or nothing when cancelled.
  virtual std::optional<std::string> ExecuteOpenDialog() = 0;

  // The settings file "lumora_v3.ini": its whole text, or nothing when there is none.
  virtual std::optional<std::string> ReadSettings() = 0;
  // Replaces the settings file's text as a whole; on failure the old file stays whole and
  // std::runtime_error("Unable to write to lumora_v3.ini") is thrown.
  virtual void WriteSettings(const std::string& text) = 0;
};
