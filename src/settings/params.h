// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "display/layout.h"
#include "model/main_window_model.h"
#include "model/services.h"
#include "settings/ini_document.h"

// The file name of the settings, also the one named in a failed write's message.
inline constexpr std::string_view kSettingsFileName = "lumora_v3.ini";

// One of a cell's four stored properties.
struct CellGeometry {
  int cell;           // Image1 to Image188
  int Cell::*member;  // &Cell::Height, Width, Top or Left
};

// One key of the settings file and the value it stores: a window or program-wide integer,
// a cell's geometry, or a menu tick (written 1 or 0).
struct SettingsKey {
  std::string section;
  std::string key;
  std::variant<int MainWindowModel::*, CellGeometry, bool MainWindowModel::*> target;
};

// The 763 keys in the order they are read and written: the window, then the Height, Width,
// Top and Left of every cell (the cells in kCellCreationOrder), then the scale step, the four
// palette indices and two ticks.
const std::vector<SettingsKey>& SettingsKeys();

// Takes every value the settings text holds, key by key in the table's order; a missing
// key or a value that is no number keeps the current value. A tick is set without running
// its handler: 0 unticks, any other number ticks.
void ReadParamsFromText(MainWindowModel& m, std::string_view text);

// The settings text after storing every key's current value into `text` (an existing file,
// or empty for a new one): decimal numbers, ticks as 1 and 0, every other byte kept.
std::string WriteParamsToText(const MainWindowModel& m, std::string_view text,
                              std::string_view newLine = kPlatformLineEnd);

// Reads the settings file at start-up; without a file nothing changes.
void ReadParams(MainWindowModel& m, Services& s);

// Writes the settings file at close, with the file's own layout where this run showed
// one of its own (ForSettingsFile); a failed write throws and leaves the old file whole.
void WriteParams(MainWindowModel& m, Services& s);
