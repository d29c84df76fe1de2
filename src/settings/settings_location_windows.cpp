// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <string>

#include "settings/params.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"

// The settings file's place on Windows.

namespace fs = std::filesystem;

// Finds the settings file under APPDATA and, where WINDIR is usable, adds the legacy file to the
// location.
std::optional<fs::path> SystemEnvironment(const char* name) {
  // Widening char by char suits ASCII names such as "APPDATA"; the wide lookup then keeps folder
  // names outside the ANSI code page intact.
  const std::wstring wideName(name, name + std::char_traits<char>::length(name));
  if (const wchar_t* value = _wgetenv(wideName.c_str())) return fs::path(value);
  return std::nullopt;
}

std::optional<SettingsLocation> FindSettingsLocation(const EnvironmentLookup& environment) {
  const std::optional<fs::path> appData = AbsoluteFolder(environment, "APPDATA");
  if (!appData) return std::nullopt;
  SettingsLocation location{*appData / kSettingsFileName, std::nullopt};
  // Optional: without an absolute WINDIR the location still stands, just with no legacy file.
  if (const std::optional<fs::path> windows = AbsoluteFolder(environment, "WINDIR"))
    location.legacy = *windows / kSettingsFileName;
  return location;
}

const char* UnsetLocationVariables() {
  return "переменная APPDATA не задана";
}
