// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/file_system.h"
#include "settings/settings_file.h"

// The clock started with the user's desktop session, the way freedesktop.org's autostart
// works: an entry "<name>.desktop" in $XDG_CONFIG_HOME/autostart starts the program at
// login; one of the same name in a system folder ($XDG_CONFIG_DIRS/autostart) does too,
// unless the user's own entry of that name hides it ("Hidden=true").

// Where autostart entries are looked for, the most important first.
struct AutostartFolders {
  std::filesystem::path user;                 // $XDG_CONFIG_HOME/autostart
  std::vector<std::filesystem::path> system;  // each of $XDG_CONFIG_DIRS, then /autostart
};

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart (from HOME) when XDG_CONFIG_HOME is
// unset, empty or not absolute; the system folders from $XDG_CONFIG_DIRS (absolute ones
// only), /etc/xdg when it names none. Nothing when no folder of the user's can be named.
std::optional<AutostartFolders> FindAutostartFolders(
    const EnvironmentLookup& environment = SystemEnvironment);

// The Exec value that runs `program` with no arguments: quoted where the path holds a
// blank or a character a desktop entry reserves, with its own escapes, so that a session
// runs that very file and nothing else, whatever its path holds.
std::string ExecValueFor(std::string_view program);

// The text of the entry that starts `program` at login.
std::string AutostartEntryText(std::string_view program);

// Whether an entry's text starts its program: not hidden ("Hidden=true") and not switched
// off ("X-GNOME-Autostart-enabled=false"), as desktops read it.
bool EntryStartsProgram(std::string_view text);

// The clock's own autostart entry, "<fileName>" in the folders found.
class AutostartEntry {
 public:
  // `fileName`: the desktop entry's file name, "<application id>.desktop".
  AutostartEntry(std::optional<AutostartFolders> folders, std::string fileName,
                 FileSystem& files = SystemFiles());

  // Whether the clock will start at the next login: the most important entry of that name
  // (the user's, else the first system folder's that has one) is there and starts it.
  bool Enabled();

  // Makes the clock start at login: the user's entry, written as a whole, runs `program`.
  // Throws std::runtime_error with a text for the user when it cannot be written.
  void Enable(std::string_view program);

  // Makes it no longer start: the user's entry goes, or, where a system entry would still
  // start it, becomes one that hides it. Throws std::runtime_error when that cannot be done.
  void Disable();

  // The user's entry, where one would be.
  std::optional<std::filesystem::path> UserEntry() const;

 private:
  // Whether there is an entry at `path` (its links followed), and its text where it is a
  // readable file of an entry's size.
  struct Found {
    bool there;
    std::optional<std::string> text;
  };
  Found Read(const std::filesystem::path& path);
  // The first system folder's entry that is there (only those count once the user's goes).
  std::optional<std::string> SystemEntry();
  void Write(std::string_view text);

  std::optional<AutostartFolders> folders_;
  std::string fileName_;
  FileSystem* files_;
};

// Handlers of "Запускать при входе в систему", whose tick shows what the system has.
struct MainWindowModel;
class Services;

// The popup menu is about to open: the tick shows whether the clock will start at the next
// login, as things stand now (an entry removed by hand meanwhile shows unticked).
void MenuOpening(MainWindowModel& m, Services& s);

// "Запускать при входе в систему" chosen (its tick already flipped): the clock starts at
// login from now on, or no longer. A failure is raised, and the tick shows what is there.
void ApplyStartAtLogin(MainWindowModel& m, Services& s);
