// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// What a folder entry is, seen without following a symbolic link.
enum class EntryKind {
  kMissing,    // no such entry (also when a folder on the way is a file)
  kRegular,    // a regular file
  kDirectory,  // a folder
  kSymlink,    // a symbolic link, whatever it points at
  kOther,      // a FIFO, a socket, a device
};

struct EntryInfo {
  EntryKind kind = EntryKind::kMissing;
  std::uint64_t size = 0;  // bytes, for a regular file
  unsigned mode = 0;       // the POSIX permission bits (07777); 0 on Windows
  std::error_code error;   // set when the entry could not be looked at (kind is then kMissing)
};

// The file operations the settings file is made of, one system call each, so that tests
// can put faults between them. None throws; a file is an int descriptor as open() gives it.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The entry itself; a symbolic link is not followed.
  virtual EntryInfo Look(const std::filesystem::path& path) = 0;
  // A symbolic link's target as the link spells it (perhaps relative to the link's folder).
  virtual std::optional<std::filesystem::path> ReadLink(const std::filesystem::path& path,
                                                        std::error_code& ec) = 0;
  // Whether this process may change the existing file in place: it is not read-only (no
  // write bit at all on POSIX, which even root respects here, or the read-only attribute on
  // Windows) and this user is allowed to write it.
  virtual bool Writable(const std::filesystem::path& path) = 0;

  // Opens an existing file for reading, without waiting on a FIFO and without following a
  // symbolic link in the last place; -1 and `ec` on failure.
  virtual int OpenRead(const std::filesystem::path& path, std::error_code& ec) = 0;
  // What the open file is (kind and size).
  virtual EntryInfo Stat(int fd) = 0;
  // Reads at most `size` bytes; 0 at the end, -1 and `ec` on failure.
  virtual long long Read(int fd, char* buffer, std::size_t size, std::error_code& ec) = 0;

  // Makes a new empty file for writing under `path`, which must not exist in any form (a
  // file, a folder, a symbolic link, even a dangling one, is never opened or followed);
  // -1 on failure.
  virtual int CreateNew(const std::filesystem::path& path) = 0;
  virtual bool SetMode(int fd, unsigned mode) = 0;
  // Writes at most `size` bytes and returns how many, or -1, as POSIX write() does.
  virtual long long Write(int fd, const char* data, std::size_t size) = 0;
  virtual bool Sync(int fd) = 0;  // flushes the file's data to the disk
  virtual bool Close(int fd) = 0;

  // Renames `from` to `to` in one step; with `replace` false it fails when `to` exists.
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                      bool replace) = 0;
  // Removes an entry that is not a folder; a symbolic link is removed, never followed.
  virtual bool Remove(const std::filesystem::path& path) = 0;
  virtual bool MakeFolders(const std::filesystem::path& folder) = 0;
  // Makes a rename in the folder survive a power loss (nothing on Windows).
  virtual void SyncFolder(const std::filesystem::path& folder) = 0;
  // The names in a folder (an empty path is the working folder); none when it cannot be read.
  virtual std::vector<std::filesystem::path> List(const std::filesystem::path& folder) = 0;

  virtual std::uint64_t ProcessId() = 0;
  // Whether a process with this id runs now; a process this one may not look at runs.
  virtual bool ProcessRunning(std::uint64_t pid) = 0;
};

// The operating system's files: POSIX calls, or the C runtime's and Win32's on Windows.
class SystemFileSystem : public FileSystem {
 public:
  EntryInfo Look(const std::filesystem::path& path) override;
  std::optional<std::filesystem::path> ReadLink(const std::filesystem::path& path,
                                                std::error_code& ec) override;
  bool Writable(const std::filesystem::path& path) override;
  int OpenRead(const std::filesystem::path& path, std::error_code& ec) override;
  EntryInfo Stat(int fd) override;
  long long Read(int fd, char* buffer, std::size_t size, std::error_code& ec) override;
  int CreateNew(const std::filesystem::path& path) override;
  bool SetMode(int fd, unsigned mode) override;
  long long Write(int fd, const char* data, std::size_t size) override;
  bool Sync(int fd) override;
  bool Close(int fd) override;
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
              bool replace) override;
  bool Remove(const std::filesystem::path& path) override;
  bool MakeFolders(const std::filesystem::path& folder) override;
  void SyncFolder(const std::filesystem::path& folder) override;
  std::vector<std::filesystem::path> List(const std::filesystem::path& folder) override;
  std::uint64_t ProcessId() override;
  bool ProcessRunning(std::uint64_t pid) override;
};

// Where a path's symbolic links lead: the entry at the end (`target`, perhaps missing, and
// what is there), or, with `error` set, the link that could not be followed (unreadable,
// or one too many: Linux gives up after 40).
struct LinkEnd {
  std::filesystem::path target;
  EntryInfo entry;
  std::error_code error;
};
LinkEnd FollowLinks(FileSystem& files, const std::filesystem::path& path);

// A path as UTF-8 text, for a message to the user.
std::string PathText(const std::filesystem::path& path);

// The one SystemFileSystem of the process.
SystemFileSystem& SystemFiles();

// The system's own write(), retried when a signal cuts it off before any byte.
long long WriteToDescriptor(int fd, const char* data, std::size_t size);

// Writes at most `size` bytes from `data` into the open file descriptor `fd` and returns how
// many it wrote, or -1 on failure, as POSIX write() does.
using ByteWriter = std::function<long long(int fd, const char* data, std::size_t size)>;

// Puts `text` into the file `target` as a whole: into a new temporary file beside it,
// "<name>.<process id>.tmp", made exclusively (an entry already under that name is never
// opened or followed), which gets `mode` where one is given, is flushed to the disk and then
// renamed over `target` (with `replace` false the rename fails where `target` exists), so
// after a failure or an interruption `target` holds the whole old text or the whole new
// one. Temporary files that ended processes left beside it are removed first; those of
// running processes are kept. The bytes go through `writer`, or `files` without one. False
// when a step failed: nothing of the attempt is left.
bool WriteWholeFile(FileSystem& files, const std::filesystem::path& target, std::string_view text,
                    bool replace, std::optional<unsigned> mode, const ByteWriter& writer = {});
