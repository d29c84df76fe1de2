// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the settings file: the INI reader, the writer on the same text and
// the number reader. Built and run by scripts/fuzz.sh; not part of the CTest run.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "display/layout.h"
#include "settings/ini_document.h"
#include "settings/ini_integer.h"
#include "settings/params.h"

namespace {

void Check(bool ok, const char* broken) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", broken);
  std::abort();
}

// The number rules once more, written another way, to compare with.
std::optional<std::int32_t> ReferenceInteger(std::string_view t) {
  const std::size_t first = t.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  t.remove_prefix(first);
  const bool negative = t.starts_with('-');
  if (t.starts_with('-') || t.starts_with('+')) t.remove_prefix(1);
  int base = 10;
  for (std::string_view prefix : {"0x", "0X", "$", "x", "X"})
    if (t.starts_with(prefix)) {
      base = 16;
      t.remove_prefix(prefix.size());
      break;
    }
  if (t.empty()) return std::nullopt;
  for (char c : t) {
    const bool digit = (c >= '0' && c <= '9') ||
                       (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!digit) return std::nullopt;
  }
  const std::size_t significant = t.find_first_not_of('0');
  if (significant == std::string_view::npos) return 0;
  t.remove_prefix(significant);
  if (t.size() > 12) return std::nullopt;
  std::uint64_t magnitude = 0;
  std::from_chars(t.data(), t.data() + t.size(), magnitude, base);
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string Folded(std::string_view section, std::string_view key) {
  std::string name = std::string(section) + '\n' + std::string(key);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

bool IsOurs(std::string_view section, std::string_view key) {
  static const std::unordered_set<std::string> ours = [] {
    std::unordered_set<std::string> names;
    for (const SettingsKey& k : SettingsKeys()) names.insert(Folded(k.section, k.key));
    return names;
  }();
  return ours.contains(Folded(section, key));
}

std::string_view Trim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Section and key names that the text seems to use, a few of each.
void NamesIn(std::string_view text, std::vector<std::string>& sections,
             std::vector<std::string>& keys) {
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
    const std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.starts_with('[') && line.find(']') != std::string_view::npos) {
      if (sections.size() < 8) sections.emplace_back(Trim(line.substr(1, line.find(']') - 1)));
    } else if (line.find('=') != std::string_view::npos) {
      if (keys.size() < 16) keys.emplace_back(Trim(line.substr(0, line.find('='))));
    }
  }
}

std::uint32_t Hash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// A model whose values differ from the design, chosen by the input.
MainWindowModel ModelFor(std::uint32_t h) {
  static const MainWindowModel design = DefaultMainWindow();
  MainWindowModel m = design;
  m.Top = INT32_MIN;
  m.Left = INT32_MAX;
  m.ScaleCounter = static_cast<std::int32_t>(h);
  m.Image(1 + static_cast<int>(h % 188)).Height = -1;
  m.stripHidden = (h & 1) != 0;
  m.stayOnTop = (h & 2) != 0;
  return m;
}

void CheckStored(const MainWindowModel& read, const MainWindowModel& written) {
  for (int n = 1; n <= 188; ++n) {
    const Cell& r = read.Image(n);
    const Cell& w = written.Image(n);
    Check(r.Left == w.Left && r.Top == w.Top && r.Width == w.Width && r.Height == w.Height,
          "a cell reads back what was written");
  }
  Check(read.Top == written.Top && read.Left == written.Left &&
            read.ClientWidth == written.ClientWidth && read.ClientHeight == written.ClientHeight,
        "the window reads back what was written");
  Check(read.ScaleCounter == written.ScaleCounter &&
            read.TimeColorIndex == written.TimeColorIndex &&
            read.TimeDotsColorIndex == written.TimeDotsColorIndex &&
            read.DateColorIndex == written.DateColorIndex &&
            read.DateDotsColorIndex == written.DateDotsColorIndex,
        "the counters read back what was written");
  Check(read.stripHidden == written.stripHidden && read.stayOnTop == written.stayOnTop,
        "the ticks read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The number reader, on the whole input and on its first line.
  for (std::string_view t :
       {std::string_view(text), std::string_view(text).substr(0, text.find('\n'))}) {
    const std::optional<std::int32_t> n = ParseIniInteger(t);
    Check(n == ReferenceInteger(t), "number reader agrees with the reference");
    if (n) Check(ParseIniInteger(std::to_string(*n)) == n, "a number's decimal form reads back");
  }

  // Reading keeps every byte.
  const IniDocument before(text, "\n");
  Check(before.Text() == text, "reading keeps every byte");

  std::vector<std::string> sections, keys;
  NamesIn(text, sections, keys);
  const std::uint32_t hash = Hash(text);

  // The reader with the whole table.
  MainWindowModel m = ModelFor(hash);
  ReadParamsFromText(m, text);

  // The writer on the same text: keys of every section of the table, the first and last
  // of each run of cells, and names the text uses itself.
  std::vector<std::pair<std::string, std::string>> sample;
  const auto& table = SettingsKeys();
  for (std::size_t i :
       {0, 1, 2, 3, 4, 5, 191, 192, 379, 380, 567, 568, 755, 756, 757, 758, 759, 760, 761, 762})
    sample.emplace_back(table[i].section, table[i].key);
  for (std::size_t s = 0; s < sections.size() && s < 4; ++s)
    for (std::size_t k = 0; k < keys.size() && k < 8; ++k)
      sample.emplace_back(sections[s], keys[k]);

  IniDocument edited(text, "\n");
  std::unordered_map<std::string, std::pair<std::pair<std::string, std::string>, std::string>>
      written;  // the last value set for each name
  std::vector<std::pair<std::pair<std::string, std::string>, std::string>> sets;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    const auto& [section, key] = sample[i];
    const std::string value = std::to_string(static_cast<std::int32_t>(hash * (i + 1)));
    try {
      edited.Set(section, key, value);
    } catch (const std::invalid_argument&) {
      continue;  // a name the file could not hold
    }
    written[Folded(section, key)] = {sample[i], value};
    sets.push_back({sample[i], value});
  }
  const std::string out = edited.Text();
  const IniDocument after(out);
  Check(after.Text() == out, "reading the written text keeps every byte");
  for (const auto& [folded, set] : written) {
    Check(edited.Get(set.first.first, set.first.second) == set.second, "a set key reads back");
    Check(after.Get(set.first.first, set.first.second) == set.second,
          "a set key reads back from the text");
  }
  for (const std::string& s : sections)
    for (const std::string& k : keys)
      if (!written.contains(Folded(s, k)))
        Check(after.Get(s, k) == before.Get(s, k), "a key not set keeps its value");
  IniDocument again(out, "\n");
  for (const auto& [name, value] : sets) again.Set(name.first, name.second, value);
  Check(again.Text() == out, "setting the same values again changes nothing");

  // The whole table written into the text and read back, on one input in eight (chosen by
  // the input, so that a failure reproduces): it is by far the slowest part.
  if (hash % 8 == 0) {
    m.Top = INT32_MIN;  // the lowest number goes out and comes back too
    const std::string full = WriteParamsToText(m, text, "\n");
    MainWindowModel read;
    read.stripHidden = !m.stripHidden;
    read.stayOnTop = !m.stayOnTop;
    ReadParamsFromText(read, full);
    CheckStored(read, m);
    const IniDocument fullDocument(full);
    for (const std::string& s : sections)
      for (const std::string& k : keys)
        if (!IsOurs(s, k))
          Check(fullDocument.Get(s, k) == before.Get(s, k), "a foreign key keeps its value");
  }
  return 0;
}
