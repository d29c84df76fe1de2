// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/params.h"

#include <cstdint>
#include <type_traits>

#include "settings/ini_integer.h"
#include "settings/stored_layout.h"

// Ties the settings file's keys to members of the window model through one table of member
// pointers, which reading and writing both walk. Reading parses each key's text and lets one
// visitor store the number in the model; writing lets another visitor fetch each number and sets
// it in the old text, so entries outside the table survive. ReadParams and WriteParams wrap these
// text functions with the fetching and saving of the file. The assertion matters because parsed
// 32-bit numbers go straight into int members.
static_assert(std::is_same_v<std::int32_t, int>, "the program-wide integers are plain ints");

namespace {

std::vector<SettingsKey> MakeKeys() {
  using M = MainWindowModel;
  std::vector<SettingsKey> keys = {
      {"FORM1", "Form1Top", &M::Top},
      {"FORM1", "Form1Left", &M::Left},
      {"FORM1", "form1.Width", &M::ClientWidth},
      {"FORM1", "form1.Height", &M::ClientHeight},
  };
  const std::pair<const char*, int Cell::*> properties[] = {{".Height", &Cell::Height},
                                                            {".Width", &Cell::Width},
                                                            {".Top", &Cell::Top},
                                                            {".Left", &Cell::Left}};
  // The property is the outer loop, so a new file lists every cell's height before the first
  // width, with keys such as "Image7.Height".
  for (const auto& [suffix, member] : properties)
    for (int n : kCellCreationOrder)
      keys.push_back({"Image", "Image" + std::to_string(n) + suffix, CellGeometry{n, member}});
  keys.push_back({"schet4ik", "X", &M::ScaleCounter});
  keys.push_back({"cvet", "1", &M::TimeColorIndex});
  keys.push_back({"cvet", "2", &M::TimeDotsColorIndex});
  keys.push_back({"cvet", "3", &M::DateColorIndex});
  keys.push_back({"cvet", "4", &M::DateDotsColorIndex});
  keys.push_back({"setting", "bt", &M::stripHidden});
  keys.push_back({"setting", "fs", &M::stayOnTop});
  return keys;
}

struct Apply {
  MainWindowModel& m;
  std::int32_t value;
  void operator()(int MainWindowModel::*member) const { m.*member = value; }
  void operator()(const CellGeometry& g) const { m.Image(g.cell).*g.member = value; }
  void operator()(bool MainWindowModel::*tick) const { m.*tick = value != 0; }
};

struct Current {
  const MainWindowModel& m;
  int operator()(int MainWindowModel::*member) const { return m.*member; }
  int operator()(const CellGeometry& g) const { return m.Image(g.cell).*g.member; }
  // A tick keeps no number of its own: "fs=5" ticks on reading and is written back as 1.
  int operator()(bool MainWindowModel::*tick) const { return m.*tick ? 1 : 0; }
};

}  // namespace

const std::vector<SettingsKey>& SettingsKeys() {
  static const std::vector<SettingsKey> keys = MakeKeys();
  return keys;
}

void ReadParamsFromText(MainWindowModel& m, std::string_view text) {
  const IniDocument file(text);
  for (const SettingsKey& k : SettingsKeys()) {
    const std::optional<std::string> value = file.Get(k.section, k.key);
    if (!value) continue;
    if (const std::optional<std::int32_t> number = ParseIniInteger(*value))
      std::visit(Apply{m, *number}, k.target);
  }
}

std::string WriteParamsToText(const MainWindowModel& m, std::string_view text,
                              std::string_view newLine) {
  IniDocument file(text, newLine);
  for (const SettingsKey& k : SettingsKeys())
    file.Set(k.section, k.key, std::to_string(std::visit(Current{m}, k.target)));
  return file.Text();
}

void ReadParams(MainWindowModel& m, Services& s) {
  if (const std::optional<std::string> text = s.ReadSettings()) ReadParamsFromText(m, *text);
}

void WriteParams(MainWindowModel& m, Services& s) {
  // The text is fetched anew at the close, not kept from start-up; with none, the keys fill an
  // empty document and give a complete new file.
  const std::optional<std::string> old = s.ReadSettings();
  s.WriteSettings(WriteParamsToText(ForSettingsFile(m), old.value_or(std::string())));
}
