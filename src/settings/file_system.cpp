// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/file_system.h"

#include <string>

// What the settings file's operations are on every system; the system calls themselves are
// in one file per system, which src/CMakeLists.txt picks: file_system_posix.cpp and
// file_system_windows.cpp.

namespace fs = std::filesystem;

SystemFileSystem& SystemFiles() {
  // Made at the first call and kept until the process ends, so the reference stays good for
  // callers that store it.
  static SystemFileSystem files;
  return files;
}

bool SystemFileSystem::MakeFolders(const fs::path& folder) {
  std::error_code ec;
  // The return value is false for a folder that already exists, so success is read from `ec`: an
  // existing folder counts as made.
  fs::create_directories(folder, ec);
  return !ec;
}

std::vector<fs::path> SystemFileSystem::List(const fs::path& folder) {
  std::vector<fs::path> names;
  std::error_code ec;
  // An empty path would fail to open, so "." stands in for it. Both the constructor and
  // increment() take `ec`, as the ++ of a range-for would throw; an error ends the loop with the
  // names read so far.
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
       !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename());
  return names;
}

std::optional<fs::path> SystemFileSystem::ReadLink(const fs::path& path, std::error_code& ec) {
  fs::path target = fs::read_symlink(path, ec);
  if (ec) return std::nullopt;
  return target;
}

long long SystemFileSystem::Write(int fd, const char* data, std::size_t size) {
  return WriteToDescriptor(fd, data, size);
}

namespace {

// The process id in a temporary file's name, "<file>.<id>.tmp"; nothing for another name.
std::optional<std::uint64_t> TemporaryOwner(const fs::path& name, const fs::path& file) {
  const fs::path::string_type& text = name.native();
  fs::path::string_type prefix = file.native();
  prefix += '.';
  const fs::path::string_type suffix = fs::path(".tmp").native();
  if (text.size() <= prefix.size() + suffix.size() || text.compare(0, prefix.size(), prefix) != 0 ||
      text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  const std::size_t digits = text.size() - prefix.size() - suffix.size();
  if (digits > 19) return std::nullopt;  // more than a 64-bit number
  std::uint64_t pid = 0;
  for (std::size_t i = prefix.size(); i < prefix.size() + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    pid = pid * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  return pid;
}

// Removes the temporary files of `file` that saves cut short by the end of their process
// left in `folder`. One of this process's own id is an earlier process's that had the same
// id, since this process makes one save at a time.
void RemoveStaleTemporaries(FileSystem& files, const fs::path& folder, const fs::path& file) {
  const std::uint64_t self = files.ProcessId();
  for (const fs::path& name : files.List(folder)) {
    const std::optional<std::uint64_t> owner = TemporaryOwner(name, file);
    if (owner && (*owner == self || !files.ProcessRunning(*owner))) files.Remove(folder / name);
  }
}

}  // namespace

std::string PathText(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

LinkEnd FollowLinks(FileSystem& files, const fs::path& path) {
  constexpr int kMaxLinks = 40;  // as many as Linux follows in one path before it gives up
  LinkEnd end{path, {}, {}};
  for (int links = 0;; ++links) {
    end.entry = files.Look(end.target);
    end.error = end.entry.error;
    if (end.error || end.entry.kind != EntryKind::kSymlink) return end;
    const std::optional<fs::path> next =
        links < kMaxLinks ? files.ReadLink(end.target, end.error) : std::nullopt;
    if (!next) {
      if (!end.error) end.error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return end;
    }
    end.target = next->is_absolute() ? *next : end.target.parent_path() / *next;
  }
}

bool WriteWholeFile(FileSystem& files, const fs::path& target, std::string_view text, bool replace,
                    std::optional<unsigned> mode, const ByteWriter& writer) {
  const fs::path folder = target.parent_path();
  RemoveStaleTemporaries(files, folder, target.filename());
  fs::path temporary = target;
  temporary += "." + std::to_string(files.ProcessId()) + ".tmp";
  const int fd = files.CreateNew(temporary);
  if (fd < 0) return false;  // never an entry that was there before: it is not ours
  bool written = !mode || files.SetMode(fd, *mode);
  try {
    for (std::size_t done = 0; done < text.size() && written;) {
      const long long n = writer ? writer(fd, text.data() + done, text.size() - done)
                                 : files.Write(fd, text.data() + done, text.size() - done);
      if (n <= 0 || static_cast<unsigned long long>(n) > text.size() - done)
        written = false;
      else
        done += static_cast<std::size_t>(n);
    }
  } catch (...) {
    written = false;
  }
  written = written && files.Sync(fd);
  written = files.Close(fd) && written;
  if (!written || !files.Rename(temporary, target, replace)) {
    files.Remove(temporary);
    return false;
  }
  files.SyncFolder(folder);
  return true;
}
