// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "settings/file_system.h"

// Where the settings file lies.
struct SettingsLocation {
  std::filesystem::path file;  // the per-user file, read and written
  // A file an older version kept in the Windows directory: read while `file` does not
  // exist, so its settings carry over, and never written.
  std::optional<std::filesystem::path> legacy;
};

// An environment variable's value, or nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::filesystem::path>(const char* name)>;

// The folder an environment variable names, if it is set to an absolute path.
std::optional<std::filesystem::path> AbsoluteFolder(const EnvironmentLookup& environment,
                                                    const char* name);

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

// The largest settings file read or replaced. The real one is about 13 KB; a bigger file is
// none this program wrote, and reading it whole would only cost time and memory.
inline constexpr std::uint64_t kMaxSettingsFileSize = 1 << 20;  // 1 MiB

// What Load found at the settings file's place.
enum class SettingsStatus {
  kRead,        // a regular file, read whole; a save replaces it
  kMissing,     // nothing there: a save creates the file
  kNoLocation,  // the environment names no folder for it: nothing is read, every save fails
  kUnreadable,  // something is there but could not be read (permissions, a loop of links)
  kTooLarge,    // a regular file larger than kMaxSettingsFileSize, left unread
  kNotAFile,    // a folder, FIFO, socket or device (or a link to one)
};

struct SettingsRead {
  SettingsStatus status = SettingsStatus::kMissing;
  // The file's whole text when it was read; while there is no file, the legacy file's text
  // if that could be read; otherwise nothing.
  std::optional<std::string> text;
};

// The settings file on disk.
//
// The file is only ever replaced by a file holding text that was made from what Load read,
// and only by a run that could use what it found there at its first Load: a file that could
// not be read or was too large at start, and anything that was not a regular file, are left
// exactly as they are for the whole run, whatever becomes of them meanwhile. A read-only
// file is left as it is too. A symbolic link is followed to its target (through any chain of
// links), and the target is read or replaced; it is made only in a folder that exists (the
// settings' own folder is made when missing); the link stays.
class SettingsFile {
 public:
  // The file at this system's location (FindSettingsLocation).
  SettingsFile();
  // The file at `location` (none: there is no file, and every save fails); `writer` puts
  // the bytes into the temporary file.
  explicit SettingsFile(std::optional<SettingsLocation> location,
                        ByteWriter writer = WriteToDescriptor);
  // The file at `location` on `files` (which must outlive this object).
  SettingsFile(std::optional<SettingsLocation> location, FileSystem& files);

  const std::optional<SettingsLocation>& Location() const { return location_; }

  // Reads the file (never more than kMaxSettingsFileSize + 1 bytes of it) and remembers
  // what it found for the next Save. Never fails; the status says why there is no text.
  // The first Load decides for the whole run whether a file there may be replaced.
  SettingsRead Load();

  // What the last Load found; kMissing before the first.
  SettingsStatus Status() const { return status_; }

  // One line for the user when the last Load found something at the file's place that no
  // save can replace or make (a file it could not use, a read-only file, a link into a
  // folder that does not exist), or no place at all: what and where it is, and that
  // settings are not saved there. Nothing after a Load that found a file a save can replace,
  // or a place where one can be made.
  std::optional<std::string> Problem() const;

  // Replaces the file's text as a whole: the text goes into a new temporary file beside the
  // file, "<name>.<process id>.tmp", made exclusively (an entry already under that name is
  // never opened or followed), which is flushed to the disk and then renamed over the file,
  // so after a failure or an interruption the file holds the whole old text or the whole new
  // one. Temporary files that ended processes left in that folder are removed first; those
  // of running processes are kept. The settings' own folder is made when missing, the file
  // keeps its permissions.
  //
  // It replaces the file only when the last Load read it, the first Load of this run found
  // there a file it read or nothing at all (or a save of this run has made it since), and
  // it is writable and still a regular file no larger than kMaxSettingsFileSize; a text
  // larger than that is written all the same. It creates the file when nothing is there,
  // in a folder that exists or is the settings' own. Otherwise it throws
  // std::runtime_error("Unable to write to lumora_v3.ini"); nothing of the attempt is left
  // behind, and the next save tries the whole write again. After a save the file counts as
  // read.
  void Save(std::string_view text);

 private:
  std::optional<SettingsLocation> location_;
  FileSystem* files_;
  ByteWriter writer_;
  SettingsStatus status_ = SettingsStatus::kMissing;
  // Whether this run may replace a file at the place: decided by the first Load (a file it
  // read, or none), and granted by a save that went through.
  std::optional<bool> mayReplace_;
  // What the last Load found, for Problem().
  std::filesystem::path foundPath_;
  std::uint64_t foundSize_ = 0;
  std::error_code foundError_;
  bool foundReadOnly_ = false;  // a file read that no save may replace
  bool foundNoFolder_ = false;  // a link whose target's folder does not exist
};
