// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/autostart.h"

#include <stdexcept>
#include <utility>

#include "model/main_window_model.h"
#include "model/services.h"

namespace fs = std::filesystem;

namespace {

// A desktop entry is a small file: anything larger is none of the clock's.
constexpr std::size_t kLargestEntry = std::size_t{64} * 1024;

// Throws rather than returns, so a caller can end its failed branch with it; the path stands in
// the message so that the user sees which file is meant.
[[noreturn]] void Fail(const char* what, const fs::path& path) {
  throw std::runtime_error(std::string(what) + " «" + PathText(path) + "»");
}

// Whether `text` is UTF-8 with no control character but a tab or a line end (which have
// escapes): what a desktop entry's value may hold.
bool EntryText(std::string_view text) {
  // The header has no step of its own: i moves on by a whole character at the end of each turn, so
  // text[i] is read as a lead byte.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the length: 0xD0 >> 5 is 0x6, so two bytes. A
    // continuation byte standing alone, such as 0x80, matches no row and gets 0, which is refused.
    const std::size_t length = c < 0x80           ? 1
                               : (c >> 5) == 0x6  ? 2
                               : (c >> 4) == 0xE  ? 3
                               : (c >> 3) == 0x1E ? 4
                                                  : 0;
    // Must come before the loop over the continuation bytes: a character cut off at the end of the
    // text would make that loop read past it.
    if (length == 0 || i + length > text.size()) return false;
    if (c == 0x7F || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  // Empty text passes too, which is why Enable tests for an empty path itself.
  return true;
}

// The characters that make an argument of Exec need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// A value as a desktop entry's "string" writes it: a backslash, a line end and a tab by
// their escapes.
std::string EscapeValue(std::string_view value) {
  // Going byte by byte is enough for UTF-8: the bytes of a longer character are all 0x80 or above
  // and match none of the cases.
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The value of `key` in the [Desktop Entry] group, if it has one (the last one given).
std::optional<std::string> ValueOf(std::string_view text, std::string_view key) {
  std::optional<std::string> value;
  bool inMainGroup = false;
  while (!text.empty()) {
    // Without a final line end, find gives npos: substr then takes the whole rest as the line, and
    // text becomes empty, which ends the loop.
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#') continue;
    line.remove_prefix(start);
    if (line.front() == '[') {
      // Any other group's header turns this off again, so a key of the same name in a later group
      // is not taken for the entry's own.
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inMainGroup || equals == std::string_view::npos) continue;
    std::string_view name = line.substr(0, equals);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (name != key) continue;
    std::string_view v = line.substr(equals + 1);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    value = std::string(v);
  }
  return value;
}

}  // namespace

std::optional<AutostartFolders> FindAutostartFolders(const EnvironmentLookup& environment) {
  AutostartFolders folders;
  if (const std::optional<fs::path> config = AbsoluteFolder(environment, "XDG_CONFIG_HOME"))
    folders.user = *config / "autostart";
  else if (const std::optional<fs::path> home = AbsoluteFolder(environment, "HOME"))
    folders.user = *home / ".config" / "autostart";
  else
    return std::nullopt;
  if (const std::optional<fs::path> dirs = environment("XDG_CONFIG_DIRS")) {
    const std::string list = dirs->string();
    // With "/a:/b" the first turn takes "/a" and sets from to 3; no further colon is found, so
    // colon becomes the size, 5, "/b" is taken, and from = 6 ends the loop. An empty list gives
    // one empty part, dropped as not absolute.
    for (std::size_t from = 0; from <= list.size();) {
      const std::size_t colon = std::min(list.find(':', from), list.size());
      const fs::path dir = list.substr(from, colon - from);
      if (dir.is_absolute()) folders.system.push_back(dir / "autostart");
      from = colon + 1;
    }
  }
  if (folders.system.empty()) folders.system.push_back(fs::path("/etc/xdg") / "autostart");
  return folders;
}

// Three layers, put on in the reverse of the order a reader takes them off: quotes, doubled
// percent signs, then the escapes of a string value. The path /opt/a b$ becomes "/opt/a b\$" and
// is written as "/opt/a b\\$".
std::string ExecValueFor(std::string_view program) {
  std::string argument;
  if (program.find_first_of(kReserved) == std::string_view::npos) {
    argument = program;
  } else {
    argument = "\"";
    for (char c : program) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
      argument += c;
    }
    argument += '"';
  }
  // A percent sign starts a field code unless doubled.
  std::string exec;
  // Done for unquoted arguments as well, since a percent sign alone does not call for quotes:
  // /opt/50% becomes /opt/50%%.
  for (char c : argument) {
    exec += c;
    if (c == '%') exec += '%';
  }
  return EscapeValue(exec);
}

std::string AutostartEntryText(std::string_view program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Lumora\n"
         "Comment=Clock in large block digits\n"
         "Comment[ru]=Часы крупными блочными цифрами\n"
         "Icon=lumora\n"
         "Exec=" +
         ExecValueFor(program) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

// A missing key leaves the entry starting its program; only the exact values "true" and "false"
// turn it off.
bool EntryStartsProgram(std::string_view text) {
  return ValueOf(text, "Hidden").value_or("false") != "true" &&
         ValueOf(text, "X-GNOME-Autostart-enabled").value_or("true") != "false";
}

// Only a pointer to `files` is kept, so the file system must outlive this object.
AutostartEntry::AutostartEntry(std::optional<AutostartFolders> folders, std::string fileName,
                               FileSystem& files)
    : folders_(std::move(folders)), fileName_(std::move(fileName)), files_(&files) {}

std::optional<fs::path> AutostartEntry::UserEntry() const {
  if (!folders_) return std::nullopt;
  return folders_->user / fileName_;
}

AutostartEntry::Found AutostartEntry::Read(const fs::path& path) {
  const LinkEnd end = FollowLinks(*files_, path);
  // `there` is settled before anything is read, so an entry that proves unreadable, too large or
  // no regular file still counts as present, with no text.
  Found found{end.entry.kind != EntryKind::kMissing, std::nullopt};
  if (end.error || end.entry.kind != EntryKind::kRegular) return found;
  std::error_code error;
  const int fd = files_->OpenRead(end.target, error);
  if (fd < 0) return found;
  std::string text;
  char buffer[4096];
  long long n = 0;
  // Stops soon after the limit is passed, so a huge file is never read whole: text grows to at
  // most 65536 + 4096 bytes.
  while ((n = files_->Read(fd, buffer, sizeof buffer, error)) > 0 && text.size() <= kLargestEntry)
    text.append(buffer, static_cast<std::size_t>(n));
  files_->Close(fd);
  // A negative n means a read failed midway; the part read so far is dropped rather than judged as
  // a whole entry.
  if (n >= 0 && text.size() <= kLargestEntry) found.text = std::move(text);
  return found;
}

std::optional<std::string> AutostartEntry::SystemEntry() {
  if (!folders_) return std::nullopt;
  // The first folder with an entry decides, even when its text could not be read: the later
  // folders are not asked.
  for (const fs::path& folder : folders_->system)
    if (Found found = Read(folder / fileName_); found.there) return std::move(found.text);
  return std::nullopt;
}

bool AutostartEntry::Enabled() {
  const std::optional<fs::path> user = UserEntry();
  if (!user) return false;
  // An entry of the user's hides those of the system, also one that cannot be read.
  Found mine = Read(*user);
  const std::optional<std::string> text = mine.there ? std::move(mine.text) : SystemEntry();
  return text && EntryStartsProgram(*text);
}

void AutostartEntry::Write(std::string_view text) {
  // Needs folders_ to be set, as the dereference does not check; Enable and Disable both make sure
  // of it first.
  const fs::path entry = *UserEntry();
  if (!files_->MakeFolders(entry.parent_path()) ||
      !WriteWholeFile(*files_, entry, text, /*replace=*/true, 0644))
    Fail("Не удаётся записать файл автозапуска", entry);
}

void AutostartEntry::Enable(std::string_view program) {
  if (!folders_)
    throw std::runtime_error(
        "Не удаётся найти папку автозапуска: не заданы ни XDG_CONFIG_HOME, ни HOME");
  // Checked before Write, so a refused path leaves an existing entry as it was.
  if (!EntryText(program) || program.empty())
    throw std::runtime_error("Путь к программе «" + std::string(program) +
                             "» нельзя записать в файл автозапуска");
  Write(AutostartEntryText(program));
}

void AutostartEntry::Disable() {
  const std::optional<fs::path> user = UserEntry();
  if (!user) return;  // nothing of the user's can start it
  // Looked up before the user's entry is touched: deleting that one would uncover a system entry
  // that starts the clock, so a hiding entry is written in its place.
  const std::optional<std::string> system = SystemEntry();
  if (system && EntryStartsProgram(*system)) {
    Write("[Desktop Entry]\nType=Application\nName=Lumora\nHidden=true\n");
    return;
  }
  const EntryKind kind = files_->Look(*user).kind;
  // Already gone is success, so disabling twice does no harm.
  if (kind == EntryKind::kMissing) return;
  if (kind == EntryKind::kDirectory || !files_->Remove(*user))
    Fail("Не удаётся удалить файл автозапуска", *user);
}

void MenuOpening(MainWindowModel& m, Services& s) {
  m.startAtLogin = s.StartsAtLogin();
}

void ApplyStartAtLogin(MainWindowModel& m, Services& s) {
  try {
    s.SetStartsAtLogin(m.startAtLogin);
  } catch (...) {
    // The tick was flipped before this handler ran; it is read back before the error goes on, or
    // the menu would show a state that was not reached.
    m.startAtLogin = s.StartsAtLogin();
    throw;
  }
  m.startAtLogin = s.StartsAtLogin();
}
