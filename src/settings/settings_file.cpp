// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "settings/params.h"
#include "settings/settings_location.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void FailToWrite() {
  throw std::runtime_error("Unable to write to " + std::string(kSettingsFileName));
}

// What is at a path, its symbolic links followed.
struct Found {
  SettingsStatus status = SettingsStatus::kMissing;
  fs::path target;  // the entry the links lead to, whether it exists or not
  EntryInfo entry;  // the target's
  std::error_code error;
  std::optional<std::string> text;  // with kRead, when the text was asked for
};

// Reads the open regular file, never more than one byte past the size limit.
void ReadText(FileSystem& files, int fd, std::size_t size, Found& found) {
  std::string text(size + 1, '\0');  // one byte more, to see the end or a file grown since
  std::size_t have = 0;
  for (;;) {
    if (have == text.size()) {
      if (have > kMaxSettingsFileSize) {
        found.status = SettingsStatus::kTooLarge;
        found.entry.size = 0;  // not known, only that it is larger
        return;
      }
      text.resize(std::min<std::size_t>(have * 2, kMaxSettingsFileSize + 1));
    }
    const std::size_t room = text.size() - have;
    const long long n = files.Read(fd, text.data() + have, room, found.error);
    if (n < 0 || static_cast<unsigned long long>(n) > room) {
      found.status = SettingsStatus::kUnreadable;
      if (!found.error) found.error = std::make_error_code(std::errc::io_error);
      return;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  text.resize(have);
  found.text = std::move(text);
}

// Follows `path` to the entry its links lead to and looks at it: a regular file is opened
// to see that it can be read, and read when `readText` is set.
Found Inspect(FileSystem& files, const fs::path& path, bool readText) {
  Found found;
  LinkEnd end = FollowLinks(files, path);
  found.target = std::move(end.target);
  found.entry = end.entry;
  found.error = end.error;
  if (found.error) {
    found.status = SettingsStatus::kUnreadable;
    return found;
  }
  if (found.entry.kind == EntryKind::kMissing) {
    found.status = SettingsStatus::kMissing;
    return found;
  }
  if (found.entry.kind != EntryKind::kRegular) {
    found.status = SettingsStatus::kNotAFile;
    return found;
  }
  const int fd = files.OpenRead(found.target, found.error);
  if (fd < 0) {
    // Gone since it was looked at: as if it had never been there.
    found.status = found.error == std::errc::no_such_file_or_directory
                       ? SettingsStatus::kMissing
                       : SettingsStatus::kUnreadable;
    return found;
  }
  const EntryInfo opened = files.Stat(fd);
  found.error = opened.error;
  if (found.error) {
    found.status = SettingsStatus::kUnreadable;
  } else if (opened.kind != EntryKind::kRegular) {
    found.status = SettingsStatus::kNotAFile;  // changed since it was looked at
  } else if (opened.size > kMaxSettingsFileSize) {
    found.status = SettingsStatus::kTooLarge;
    found.entry.size = opened.size;
  } else {
    found.status = SettingsStatus::kRead;
    if (readText) ReadText(files, fd, static_cast<std::size_t>(opened.size), found);
  }
  files.Close(fd);
  return found;
}

// Whether `folder` is a folder (perhaps through links).
bool FolderExists(FileSystem& files, const fs::path& folder) {
  return Inspect(files, folder, false).entry.kind == EntryKind::kDirectory;
}

// An error's text without the line end Windows puts after it.
std::string Describe(const std::error_code& error) {
  std::string text = error.message();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

}  // namespace

std::optional<fs::path> AbsoluteFolder(const EnvironmentLookup& environment, const char* name) {
  std::optional<fs::path> folder = environment(name);
  if (!folder || folder->empty() || !folder->is_absolute()) return std::nullopt;
  return folder;
}

SettingsFile::SettingsFile() : SettingsFile(FindSettingsLocation()) {}

SettingsFile::SettingsFile(std::optional<SettingsLocation> location, ByteWriter writer)
    : location_(std::move(location)), files_(&SystemFiles()), writer_(std::move(writer)) {}

SettingsFile::SettingsFile(std::optional<SettingsLocation> location, FileSystem& files)
    : location_(std::move(location)),
      files_(&files),
      writer_([&files](int fd, const char* data, std::size_t size) {
        return files.Write(fd, data, size);
      }) {}

SettingsRead SettingsFile::Load() {
  if (!location_) {
    status_ = SettingsStatus::kNoLocation;
    mayReplace_ = mayReplace_.value_or(false);
    return {status_, std::nullopt};
  }
  Found found = Inspect(*files_, location_->file, true);
  status_ = found.status;
  if (!mayReplace_)
    mayReplace_ = status_ == SettingsStatus::kRead || status_ == SettingsStatus::kMissing;
  foundPath_ = found.target;
  foundSize_ = found.entry.size;
  foundError_ = found.error;
  foundReadOnly_ = status_ == SettingsStatus::kRead && !files_->Writable(found.target);
  foundNoFolder_ = status_ == SettingsStatus::kMissing && found.target != location_->file &&
                   !FolderExists(*files_, found.target.parent_path());
  SettingsRead result{found.status, std::move(found.text)};
  if (found.status == SettingsStatus::kMissing && location_->legacy) {
    Found legacy = Inspect(*files_, *location_->legacy, true);
    if (legacy.status == SettingsStatus::kRead) result.text = std::move(legacy.text);
  }
  return result;
}

std::optional<std::string> SettingsFile::Problem() const {
  if (status_ == SettingsStatus::kNoLocation) {
    return "Нет папки для файла настроек " + std::string(kSettingsFileName) + ": " +
           UnsetLocationVariables() + "; настройки не сохраняются.";
  }
  if (!location_) return std::nullopt;
  std::string where = "Файл настроек " + PathText(location_->file);
  if (foundPath_ != location_->file) where += " (ссылка на " + PathText(foundPath_) + ")";
  if (foundReadOnly_)
    return where + " только для чтения; настройки прочитаны, но пока это так, не сохраняются.";
  if (foundNoFolder_)
    return where + " ведёт в папку, которой нет; пока это так, настройки не сохраняются.";
  if (status_ == SettingsStatus::kRead || status_ == SettingsStatus::kMissing) return std::nullopt;
  std::string what;
  switch (status_) {
    case SettingsStatus::kUnreadable:
      what = "не читается (" + Describe(foundError_) + ")";
      break;
    case SettingsStatus::kTooLarge:
      what = "больше 1 МиБ";
      if (foundSize_ > 0) what += " (" + std::to_string(foundSize_) + " байт)";
      what += ", поэтому не прочитан";
      break;
    default:
      what = "не является обычным файлом";
      break;
  }
  return where + " " + what + "; он оставлен как есть, и пока это так, настройки не сохраняются.";
}

void SettingsFile::Save(std::string_view text) {
  if (!location_) FailToWrite();
  const Found now = Inspect(*files_, location_->file, false);
  const bool replace = now.status == SettingsStatus::kRead;
  if (replace ? status_ != SettingsStatus::kRead || !mayReplace_.value_or(false) ||
                    !files_->Writable(now.target)
              : now.status != SettingsStatus::kMissing)
    FailToWrite();
  const fs::path folder = now.target.parent_path();
  // The settings' own folder is made when missing; a link's target only goes into a folder
  // that is there, never into folders made for it wherever the link points.
  if (!replace && !folder.empty()) {
    if (now.target == location_->file ? !files_->MakeFolders(folder)
                                      : !FolderExists(*files_, folder))
      FailToWrite();
  }
  if (!WriteWholeFile(*files_, now.target, text, replace,
                      replace ? std::optional<unsigned>(now.entry.mode) : std::nullopt, writer_))
    FailToWrite();
  status_ = SettingsStatus::kRead;
  mayReplace_ = true;
}
