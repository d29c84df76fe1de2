// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

#include "settings/settings_file.h"

// What settings_file.cpp and the settings file's place on each system
// (settings_location_posix.cpp, settings_location_windows.cpp) give one another; the
// rest of the program goes through settings_file.h, which has SystemEnvironment and
// FindSettingsLocation, one per system.

// Which environment variables, unset, leave the settings file without a place: the middle
// of the line that says so.
const char* UnsetLocationVariables();
