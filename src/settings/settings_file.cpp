#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

#include "settings/params.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void FailToWrite() {
  throw std::runtime_error("Unable to write to " + std::string(kSettingsFileName));
}

std::optional<std::string> ReadWhole(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// A folder named by an environment variable, if it is set to an absolute path.
std::optional<fs::path> AbsoluteFolder(const EnvironmentLookup& environment, const char* name) {
  std::optional<fs::path> folder = environment(name);
  if (!folder || folder->empty() || !folder->is_absolute()) return std::nullopt;
  return folder;
}

#ifdef _WIN32
int OpenTemporary(const fs::path& path) {
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}
int FlushToDisk(int fd) {
  return _commit(fd);
}
int CloseFile(int fd) {
  return _close(fd);
}
bool ReplaceFile(const fs::path& from, const fs::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
void KeepPermissions(int /*fd*/, const fs::path& /*target*/) {}
void FlushFolder(const fs::path& /*folder*/) {}
int ProcessId() {
  return _getpid();
}
#else
int OpenTemporary(const fs::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}
int FlushToDisk(int fd) {
  return ::fsync(fd);
}
int CloseFile(int fd) {
  return ::close(fd);
}
bool ReplaceFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}
// The new file gets the old one's permission bits, so a file the user made private stays so.
void KeepPermissions(int fd, const fs::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
}
// Makes the rename itself survive a power loss.
void FlushFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
int ProcessId() {
  return static_cast<int>(::getpid());
}
#endif

}  // namespace

std::optional<fs::path> SystemEnvironment(const char* name) {
#ifdef _WIN32
  const std::wstring wideName(name, name + std::char_traits<char>::length(name));
  if (const wchar_t* value = _wgetenv(wideName.c_str())) return fs::path(value);
  return std::nullopt;
#else
  const char* value = std::getenv(name);
  if (value && *value) return fs::path(value);
  if (std::string_view(name) == "HOME")
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir)
      return fs::path(user->pw_dir);
  if (value) return fs::path(value);
  return std::nullopt;
#endif
}

std::optional<SettingsLocation> FindSettingsLocation(const EnvironmentLookup& environment) {
#ifdef _WIN32
  const std::optional<fs::path> appData = AbsoluteFolder(environment, "APPDATA");
  if (!appData) return std::nullopt;
  SettingsLocation location{*appData / kSettingsFileName, std::nullopt};
  if (const std::optional<fs::path> windows = AbsoluteFolder(environment, "WINDIR"))
    location.legacy = *windows / kSettingsFileName;
  return location;
#else
  if (const std::optional<fs::path> config = AbsoluteFolder(environment, "XDG_CONFIG_HOME"))
    return SettingsLocation{*config / kSettingsFileName, std::nullopt};
  const std::optional<fs::path> home = environment("HOME");
  if (!home || home->empty()) return std::nullopt;
  return SettingsLocation{*home / ".config" / kSettingsFileName, std::nullopt};
#endif
}

long long WriteToDescriptor(int fd, const char* data, std::size_t size) {
#ifdef _WIN32
  const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
  return _write(fd, data, chunk);
#else
  for (;;) {
    const ssize_t n = ::write(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
  }
#endif
}

SettingsFile::SettingsFile() : SettingsFile(FindSettingsLocation()) {}

SettingsFile::SettingsFile(std::optional<SettingsLocation> location, ByteWriter writer)
    : location_(std::move(location)), writer_(std::move(writer)) {}

std::optional<std::string> SettingsFile::Load() const {
  if (!location_) return std::nullopt;
  std::error_code ec;
  if (fs::exists(location_->file, ec)) return ReadWhole(location_->file);
  if (location_->legacy) return ReadWhole(*location_->legacy);
  return std::nullopt;
}

void SettingsFile::Save(std::string_view text) const {
  if (!location_) FailToWrite();
  std::error_code ec;
  fs::path target = location_->file;
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (ec) FailToWrite();
    target = std::move(resolved);
  }
  const fs::path folder = target.parent_path();
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) FailToWrite();
  }

  fs::path temporary = target;
  temporary += "." + std::to_string(ProcessId()) + ".tmp";
  const int fd = OpenTemporary(temporary);
  if (fd < 0) FailToWrite();
  KeepPermissions(fd, target);
  bool written = true;
  try {
    for (std::size_t done = 0; done < text.size() && written;) {
      const long long n = writer_(fd, text.data() + done, text.size() - done);
      if (n <= 0 || static_cast<unsigned long long>(n) > text.size() - done)
        written = false;
      else
        done += static_cast<std::size_t>(n);
    }
  } catch (...) {
    written = false;
  }
  written = written && FlushToDisk(fd) == 0;
  written = CloseFile(fd) == 0 && written;
  if (!written || !ReplaceFile(temporary, target)) {
    fs::remove(temporary, ec);
    FailToWrite();
  }
  FlushFolder(folder);
}
