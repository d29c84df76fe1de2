// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "settings/file_system.h"
#include "settings/last_errno.h"

// The settings file's system calls on Linux and other POSIX systems.

namespace fs = std::filesystem;

namespace {

EntryKind KindOf(mode_t mode) {
  // Symbolic links show up here only for modes read by lstat(), since stat() and fstat() report
  // what a link leads to.
  if (S_ISREG(mode)) return EntryKind::kRegular;
  if (S_ISDIR(mode)) return EntryKind::kDirectory;
  if (S_ISLNK(mode)) return EntryKind::kSymlink;
  return EntryKind::kOther;
}

EntryInfo InfoOf(const struct stat& st) {
  EntryInfo info;
  info.kind = KindOf(st.st_mode);
  // st_size is signed, so a negative value becomes 0 here instead of wrapping to a huge unsigned
  // size.
  info.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  // Drops the file type bits, so 0100644 becomes 0644.
  info.mode = st.st_mode & 07777;
  return info;
}

}  // namespace

EntryInfo SystemFileSystem::Look(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return InfoOf(st);
  EntryInfo info;
  // A missing entry is an answer, not an error: FollowLinks then ends at that path with kMissing
  // and no error set.
  if (errno != ENOENT && errno != ENOTDIR) info.error = LastErrno();
  return info;
}

bool SystemFileSystem::Writable(const fs::path& path) {
  struct stat st {};
  // The mode bits are tested first because root passes the access check even on a 0444 file.
  // AT_EACCESS asks for the effective user, the one that open() would use.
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
    // A signal before any byte arrived only repeats the read; `ec` is written on real failures
    // alone.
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
  // Unlike the 0666 given at creation, this mode is not cut down by the umask.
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
  // Only these two errors lead to the hard link; an existing `to` gives EEXIST and fails here.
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
  // A bare file name has an empty parent path, which open() would reject, so "." stands in for it.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::uint64_t SystemFileSystem::ProcessId() {
  return static_cast<std::uint64_t>(::getpid());
}

bool SystemFileSystem::ProcessRunning(std::uint64_t pid) {
  // kill() takes 0 and negative ids as process groups: 4294967295 would turn into -1, meaning
  // every process that may be signalled.
  if (pid == 0 || pid > static_cast<std::uint64_t>(INT_MAX)) return false;
  // Signal 0 delivers nothing and only checks the id; EPERM means that the process exists but
  // belongs to someone else.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

long long WriteToDescriptor(int fd, const char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::write(fd, data, size);
    // A short count is returned as it is, and WriteWholeFile's loop writes the rest.
    if (n >= 0 || errno != EINTR) return n;
  }
}
