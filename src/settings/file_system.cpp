// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::error_code LastErrno() {
  return {errno, std::generic_category()};
}

}  // namespace

SystemFileSystem& SystemFiles() {
  static SystemFileSystem files;
  return files;
}

bool SystemFileSystem::MakeFolders(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return !ec;
}

std::vector<fs::path> SystemFileSystem::List(const fs::path& folder) {
  std::vector<fs::path> names;
  std::error_code ec;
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

#ifdef _WIN32

EntryInfo SystemFileSystem::Look(const fs::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  EntryInfo info;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      info.error = std::error_code(static_cast<int>(error), std::system_category());
    return info;
  }
  // A symbolic link or junction to a file is opened through by the system, so it counts
  // as the file it leads to.
  info.kind = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? EntryKind::kDirectory
              : data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE  ? EntryKind::kOther
                                                               : EntryKind::kRegular;
  info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return info;
}

bool SystemFileSystem::Writable(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

int SystemFileSystem::OpenRead(const fs::path& path, std::error_code& ec) {
  const int fd = _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) ec = LastErrno();
  return fd;
}

EntryInfo SystemFileSystem::Stat(int fd) {
  struct _stat64 st {};
  EntryInfo info;
  if (_fstat64(fd, &st) != 0) {
    info.error = LastErrno();
    return info;
  }
  info.kind = (st.st_mode & _S_IFMT) == _S_IFREG   ? EntryKind::kRegular
              : (st.st_mode & _S_IFMT) == _S_IFDIR ? EntryKind::kDirectory
                                                   : EntryKind::kOther;
  info.size = static_cast<std::uint64_t>(st.st_size);
  return info;
}

long long SystemFileSystem::Read(int fd, char* buffer, std::size_t size, std::error_code& ec) {
  const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
  const int n = _read(fd, buffer, chunk);
  if (n < 0) ec = LastErrno();
  return n;
}

int SystemFileSystem::CreateNew(const fs::path& path) {
  // _O_EXCL is CREATE_NEW: any entry under the name, a link too, makes it fail.
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}

bool SystemFileSystem::SetMode(int /*fd*/, unsigned /*mode*/) {
  return true;  // a file that could be replaced has no read-only attribute to carry over
}

bool SystemFileSystem::Sync(int fd) {
  return _commit(fd) == 0;
}

bool SystemFileSystem::Close(int fd) {
  return _close(fd) == 0;
}

bool SystemFileSystem::Rename(const fs::path& from, const fs::path& to, bool replace) {
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  return MoveFileExW(from.c_str(), to.c_str(), flags) != 0;
}

bool SystemFileSystem::Remove(const fs::path& path) {
  return DeleteFileW(path.c_str()) != 0;  // removes a link itself; refuses a folder
}

void SystemFileSystem::SyncFolder(const fs::path& /*folder*/) {}

std::uint64_t SystemFileSystem::ProcessId() {
  return GetCurrentProcessId();
}

bool SystemFileSystem::ProcessRunning(std::uint64_t pid) {
  if (pid > 0xFFFFFFFFu) return false;
  const HANDLE process =
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;  // no such id
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

long long WriteToDescriptor(int fd, const char* data, std::size_t size) {
  const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
  return _write(fd, data, chunk);
}

#else

namespace {

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kRegular;
  if (S_ISDIR(mode)) return EntryKind::kDirectory;
  if (S_ISLNK(mode)) return EntryKind::kSymlink;
  return EntryKind::kOther;
}

EntryInfo InfoOf(const struct stat& st) {
  EntryInfo info;
  info.kind = KindOf(st.st_mode);
  info.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  info.mode = st.st_mode & 07777;
  return info;
}

}  // namespace

EntryInfo SystemFileSystem::Look(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return InfoOf(st);
  EntryInfo info;
  if (errno != ENOENT && errno != ENOTDIR) info.error = LastErrno();
  return info;
}

bool SystemFileSystem::Writable(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0 &&
         ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

int SystemFileSystem::OpenRead(const fs::path& path, std::error_code& ec) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) ec = LastErrno();
  return fd;
}

EntryInfo SystemFileSystem::Stat(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) return InfoOf(st);
  EntryInfo info;
  info.error = LastErrno();
  return info;
}

long long SystemFileSystem::Read(int fd, char* buffer, std::size_t size, std::error_code& ec) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) {
      ec = LastErrno();
      return -1;
    }
  }
}

int SystemFileSystem::CreateNew(const fs::path& path) {
  // O_EXCL with O_CREAT fails on any entry under the name, a dangling link too; O_NOFOLLOW
  // says the same once more for systems that would follow a link here.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                0666);
}

bool SystemFileSystem::SetMode(int fd, unsigned mode) {
  return ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0;
}

bool SystemFileSystem::Sync(int fd) {
  return ::fsync(fd) == 0;
}

bool SystemFileSystem::Close(int fd) {
  return ::close(fd) == 0;
}

bool SystemFileSystem::Rename(const fs::path& from, const fs::path& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str()) == 0;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: a hard link fails as well when `to` exists.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

bool SystemFileSystem::Remove(const fs::path& path) {
  return ::unlink(path.c_str()) == 0;  // removes a link itself; refuses a folder
}

void SystemFileSystem::SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::uint64_t SystemFileSystem::ProcessId() {
  return static_cast<std::uint64_t>(::getpid());
}

bool SystemFileSystem::ProcessRunning(std::uint64_t pid) {
  if (pid == 0 || pid > static_cast<std::uint64_t>(INT_MAX)) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

long long WriteToDescriptor(int fd, const char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::write(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

#endif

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
