// SPDX-License-Identifier: GPL-3.0-or-later
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "settings/params.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"

// The settings file's place on Linux and other POSIX systems.

namespace fs = std::filesystem;

// Finds the settings file's place from environment variables, an absolute XDG_CONFIG_HOME winning
// over HOME. The process's own lookup turns to the user database for HOME alone, when it is unset
// or empty. The location returned here has no legacy file.
std::optional<fs::path> SystemEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value && *value) return fs::path(value);
  if (std::string_view(name) == "HOME")
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir)
      return fs::path(user->pw_dir);
  // Reached with a value only when it is empty; callers test for an empty path as well as for
  // nothing.
  if (value) return fs::path(value);
  return std::nullopt;
}

std::optional<SettingsLocation> FindSettingsLocation(const EnvironmentLookup& environment) {
  if (const std::optional<fs::path> config = AbsoluteFolder(environment, "XDG_CONFIG_HOME"))
    return SettingsLocation{*config / kSettingsFileName, std::nullopt};
  const std::optional<fs::path> home = environment("HOME");
  if (!home || home->empty()) return std::nullopt;
  return SettingsLocation{*home / ".config" / kSettingsFileName, std::nullopt};
}

const char* UnsetLocationVariables() {
  return "не заданы ни XDG_CONFIG_HOME, ни HOME";
}
