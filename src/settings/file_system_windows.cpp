// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "settings/file_system.h"
#include "settings/last_errno.h"

// The settings file's system calls on Windows: the C runtime's and Win32's.

namespace fs = std::filesystem;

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
