// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "settings/file_system.h"

// A file system held in memory, for what a real one cannot be made to do on demand: a file
// its owner may not read even as root, reads that fail or never end, any single step of a
// write failing, processes that run or have ended.
struct FakeEntry {
  EntryKind kind = EntryKind::kRegular;
  std::string data;
  unsigned mode = 0644;
  std::filesystem::path link;       // a link's target
  bool readable = true;             // opening it for reading fails with EACCES when not
  std::optional<long long> failAt;  // reading fails with EIO at this offset
  bool endless = false;             // reads go on far past what its size says
};

// Folders, files and links under paths of the generic form ("/cfg/lumora_v3.ini").
class FakeFiles : public FileSystem {
 public:
  // Keyed by the form Key() gives. Folder, File and Link use their path as given, so a test must
  // hand them that form itself, or the lookups below miss the entry.
  std::map<std::string, FakeEntry> entries;
  std::set<std::uint64_t> running;  // processes other than this one that run
  std::uint64_t self = 100;
  // Compared with each operation's own name; when empty, none fails. Reading takes its failures
  // from the entry instead, through readable and failAt.
  std::string failing;  // the one operation that fails: "Rename", "Sync", ...
  long long bytesRead = 0;
  std::vector<std::string> changed;  // what was made, written, renamed or removed, in order

  // Purely lexical: "/cfg/./a/../b" becomes "/cfg/b" without following a link. A trailing slash
  // stays, so "/cfg/" and "/cfg" are different keys.
  static std::string Key(const std::filesystem::path& path) {
    return path.lexically_normal().generic_string();
  }

  // Describes the entry itself, a link as a link and not its target. A path with no entry gives a
  // default EntryInfo, without an error.
  EntryInfo Look(const std::filesystem::path& path) override {
    EntryInfo info;
    const auto it = entries.find(Key(path));
    if (it == entries.end()) return info;
    info.kind = it->second.kind;
    info.size = it->second.data.size();
    info.mode = it->second.mode;
    return info;
  }
  std::optional<std::filesystem::path> ReadLink(const std::filesystem::path& path,
                                                std::error_code& ec) override {
    const auto it = entries.find(Key(path));
    if (it == entries.end() || it->second.kind != EntryKind::kSymlink) {
      ec = std::make_error_code(std::errc::invalid_argument);
      return std::nullopt;
    }
    return it->second.link;
  }
  bool Writable(const std::filesystem::path& path) override {
    const auto it = entries.find(Key(path));
    return it != entries.end() && (it->second.mode & 0222) != 0;
  }
  // ec must come in clear: success does not reset it, and an error left in it makes the open fail.
  // A link is opened as its own entry, so code that wants the target has to go through ReadLink
  // first.
  int OpenRead(const std::filesystem::path& path, std::error_code& ec) override {
    const auto it = entries.find(Key(path));
    if (it == entries.end())
      ec = std::make_error_code(std::errc::no_such_file_or_directory);
    else if (!it->second.readable)
      ec = std::make_error_code(std::errc::permission_denied);
    if (ec) return -1;
    return Open(Key(path));
  }
  EntryInfo Stat(int fd) override { return Look(open_.at(fd).path); }
  long long Read(int fd, char* buffer, std::size_t size, std::error_code& ec) override {
    OpenFile& file = open_.at(fd);
    const FakeEntry& entry = entries.at(file.path);
    long long n = 0;
    if (entry.endless) {
      // Ends after four times the limit, so that a reader without one ends too.
      n = std::min(static_cast<long long>(size), 4 * (1 << 20) - file.offset);
      std::fill(buffer, buffer + n, ';');
    } else if (entry.failAt && file.offset + static_cast<long long>(size) > *entry.failAt) {
      // The whole read fails once it would pass failAt, with no short read up to it: with failAt
      // 10 and reads of 4, those at 0 and 4 succeed and the one at 8 fails, as 8 + 4 > 10.
      ec = std::make_error_code(std::errc::io_error);
      return -1;
    } else {
      const std::string part = entry.data.substr(static_cast<std::size_t>(file.offset), size);
      part.copy(buffer, part.size());
      n = static_cast<long long>(part.size());
    }
    file.offset += n;
    bytesRead += n;
    return n;
  }
  // Creates exclusively: an existing entry of whatever kind, or a parent that is no folder entry,
  // makes it fail. The parent has to be set up by the test or made with MakeFolders first.
  int CreateNew(const std::filesystem::path& path) override {
    const std::string key = Key(path);
    const auto folder = entries.find(Key(path.parent_path()));
    if (failing == "CreateNew" || entries.count(key) || folder == entries.end() ||
        folder->second.kind != EntryKind::kDirectory)
      return -1;
    entries[key] = FakeEntry{};
    changed.push_back("made " + key);
    return Open(key);
  }
  bool SetMode(int fd, unsigned mode) override {
    if (failing == "SetMode") return false;
    entries.at(open_.at(fd).path).mode = mode;
    return true;
  }
  // Appends whatever the descriptor's offset is, and takes all of size at once, so a partial write
  // never occurs.
  long long Write(int fd, const char* data, std::size_t size) override {
    if (failing == "Write") return -1;
    entries.at(open_.at(fd).path).data.append(data, size);
    return static_cast<long long>(size);
  }
  bool Sync(int) override { return failing != "Sync"; }
  bool Close(int fd) override {
    open_.erase(fd);
    return failing != "Close";
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
              bool replace) override {
    const std::string source = Key(from), target = Key(to);
    const auto it = entries.find(target);
    if (failing == "Rename" || (it != entries.end() && !replace) ||
        (it != entries.end() && it->second.kind == EntryKind::kDirectory))
      return false;
    // The copy comes before the erase, as the source's data would be lost otherwise. A missing
    // source throws std::out_of_range instead of returning false.
    entries[target] = entries.at(source);
    entries.erase(source);
    changed.push_back("renamed " + source + " to " + target);
    return true;
  }
  bool Remove(const std::filesystem::path& path) override {
    if (failing == "Remove") return false;
    const auto it = entries.find(Key(path));
    if (it == entries.end() || it->second.kind == EntryKind::kDirectory) return false;
    // Logged before the erase, which invalidates the iterator that the name is read from.
    changed.push_back("removed " + it->first);
    entries.erase(it);
    return true;
  }
  bool MakeFolders(const std::filesystem::path& folder) override {
    if (failing == "MakeFolders") return false;
    // Goes from the folder up to the root, which is its own parent and ends the loop without
    // becoming an entry. For "/home/u/.config" it looks at .config, u and home in turn, making
    // those that are missing.
    for (std::filesystem::path path = folder.lexically_normal();
         !path.empty() && path != path.parent_path(); path = path.parent_path()) {
      const auto it = entries.find(Key(path));
      if (it != entries.end() && it->second.kind != EntryKind::kDirectory) return false;
      if (it == entries.end()) entries[Key(path)].kind = EntryKind::kDirectory;
    }
    return true;
  }
  void SyncFolder(const std::filesystem::path&) override {}
  std::vector<std::filesystem::path> List(const std::filesystem::path& folder) override {
    std::vector<std::filesystem::path> names;
    for (const auto& [key, entry] : entries)
      if (Key(std::filesystem::path(key).parent_path()) == Key(folder))
        names.push_back(std::filesystem::path(key).filename());
    return names;
  }
  std::uint64_t ProcessId() override { return self; }
  bool ProcessRunning(std::uint64_t pid) override { return pid == self || running.count(pid); }

  void Folder(const std::string& path) { entries[path].kind = EntryKind::kDirectory; }
  // An entry already there keeps its mode and other fields and only gets new data. The reference
  // lets a test set readable, failAt or endless afterwards.
  FakeEntry& File(const std::string& path, std::string data) {
    FakeEntry& entry = entries[path];
    entry.data = std::move(data);
    return entry;
  }
  void Link(const std::string& path, const std::string& target) {
    FakeEntry& entry = entries[path];
    entry.kind = EntryKind::kSymlink;
    entry.mode = 0777;
    entry.link = target;
  }

 private:
  struct OpenFile {
    std::string path;
    long long offset = 0;
  };
  // Numbers are never reused, so a descriptor used after Close makes open_.at throw rather than
  // reach another file.
  int Open(const std::string& key) {
    open_[next_] = {key, 0};
    return next_++;
  }
  std::map<int, OpenFile> open_;
  int next_ = 3;
};
