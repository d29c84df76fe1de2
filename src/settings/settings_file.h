#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Where the settings file lies.
struct SettingsLocation {
  std::filesystem::path file;  // the per-user file, read and written
  // A file an older version kept in the Windows directory: read while `file` does not
  // exist, so its settings carry over, and never written.
  std::optional<std::filesystem::path> legacy;
};

// An environment variable's value, or nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::filesystem::path>(const char* name)>;

// The process's own environment. On POSIX an unset or empty HOME is taken from the user
// database, as a login shell would set it.
std::optional<std::filesystem::path> SystemEnvironment(const char* name);

// The settings file's location.
// Linux and other POSIX systems: $XDG_CONFIG_HOME/lumora_v3.ini, or ~/.config/lumora_v3.ini
// (from HOME) when XDG_CONFIG_HOME is unset, empty or not an absolute path.
// Windows: %APPDATA%\lumora_v3.ini, the per-user application data folder, since a program
// may not write into the Windows directory; %WINDIR%\lumora_v3.ini is the legacy file.
// Nothing when the environment names no folder for it.
std::optional<SettingsLocation> FindSettingsLocation(
    const EnvironmentLookup& environment = SystemEnvironment);

// Writes at most `size` bytes from `data` into the open file descriptor `fd` and returns how
// many it wrote, or -1 on failure, as POSIX write() does.
using ByteWriter = std::function<long long(int fd, const char* data, std::size_t size)>;

// The system's own write().
long long WriteToDescriptor(int fd, const char* data, std::size_t size);

// The settings file on disk.
class SettingsFile {
 public:
  // The file at this system's location (FindSettingsLocation).
  SettingsFile();
  // The file at `location` (none: there is no file, and every save fails); `writer` puts
  // the bytes into the temporary file.
  explicit SettingsFile(std::optional<SettingsLocation> location,
                        ByteWriter writer = WriteToDescriptor);

  const std::optional<SettingsLocation>& Location() const { return location_; }

  // The file's whole text; the legacy file's while the file does not exist; nothing when
  // neither can be read. Never fails.
  std::optional<std::string> Load() const;

  // Replaces the file's text as a whole: the text goes into a temporary file beside it,
  // which is flushed to the disk and then renamed over the file, so after a failure or an
  // interruption the file holds the whole old text or the whole new one. The folder is
  // made when missing, a symbolic link is followed, the file keeps its permissions. A
  // failure throws std::runtime_error("Unable to write to lumora_v3.ini"); nothing of
  // the attempt is left behind, and the next save tries the whole write again.
  void Save(std::string_view text) const;

 private:
  std::optional<SettingsLocation> location_;
  ByteWriter writer_;
};
