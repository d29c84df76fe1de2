// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#endif

namespace fs = std::filesystem;

namespace {

// A folder of its own for each test, removed at its end.
class SettingsFileTest : public testing::Test {
 protected:
  // The random number in the name keeps test processes that run side by side out of each other's
  // folders. create_directories accepts a folder that is already there, so a repeated number would
  // go unnoticed.
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("lumora_settings_test_" + std::to_string(random()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Each call below takes the error code, so a clean-up that fails throws nothing and cannot
    // turn a passed test into a failed one.
    std::error_code ec;
    // The folder itself comes first, since the iterator has to list it. Each folder inside is
    // opened up in the loop's body, before the increment goes down into it. Links are passed over
    // because fs::permissions follows them and would change the mode of whatever they lead to.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    // Windows removes no read-only file, and a POSIX folder must be open to be emptied.
    for (fs::recursive_directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec))
      if (it->symlink_status(ec).type() != fs::file_type::symlink)
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // A file that is missing or cannot be opened gives an empty text, just as an empty file does, so
  // a check against "" would not tell them apart. Binary mode keeps CR LF pairs as they are on
  // Windows.
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Replaces what the file held. The stream is a temporary that closes at the end of the
  // statement, so the text is in the file before the caller's next line. The folder must exist
  // already: a failed open is not reported.
  static void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Sorted because a directory iterator gives its entries in no fixed order. Links and leftover
  // temporary files are listed by their own names, so comparing the whole list also proves that a
  // save left nothing behind.
  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The message has to match exactly, whatever the cause was, and an exception of another type
  // passes through and fails the test. ADD_FAILURE does not return from the test, so the caller
  // still goes on to check what became of the files.
  static void ExpectWriteFailure(SettingsFile& file, const std::string& text) {
    try {
      file.Save(text);
      ADD_FAILURE() << "the save went through";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Unable to write to lumora_v3.ini");
    }
  }

  // What an entry is, its links not followed, and what it holds: the same text before and
  // after means nothing was written, replaced, moved or removed. A link shows where it leads.
  static std::string Snapshot(const fs::path& path, int depth = 0) {
    // The error code is there to keep the calls from throwing and is not looked at: an entry that
    // does not exist simply gives another type in the text.
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    std::string text = "type " + std::to_string(static_cast<int>(status.type())) + " mode " +
                       std::to_string(static_cast<int>(status.permissions()));
    // The depth limit ends a loop of links. With lumora_v3.ini and other leading to each other,
    // depths 0, 1 and 2 are followed and the link met at depth 3 adds just its type and mode.
    if (status.type() == fs::file_type::symlink && depth < 3) {
      const fs::path target = fs::read_symlink(path, ec);
      // A relative target counts from the folder that holds the link, not from the process's
      // working directory.
      text += " -> " + target.string() + " [" +
              Snapshot(target.is_absolute() ? target : path.parent_path() / target, depth + 1) +
              "]";
    } else if (status.type() == fs::file_type::regular) {
      // Just regular files are opened here, since reading a FIFO would block. The size limit keeps
      // the 1 GiB file out of memory, while a file one byte over the settings limit is still
      // compared byte by byte.
      const std::uintmax_t size = fs::file_size(path, ec);
      text += " size " + std::to_string(size);
      if (size <= 2 * kMaxSettingsFileSize) text += " " + Contents(path);
    }
    return text;
  }

  fs::path dir_;
};

// The two texts differ in the Form1Top value alone, and 16 is one digit shorter than 153, so a new
// text written over the old one without cutting the file would leave a stray byte at the end.
const std::string kOldText = "[FORM1]\r\nForm1Top=153\r\n; the user's own note\r\n";
const std::string kNewText = "[FORM1]\r\nForm1Top=16\r\n; the user's own note\r\n";

#ifndef _WIN32
// The id of a process that has ended.
pid_t EndedProcess() {
  // The wait below matters as much as the exit: until its parent has waited for it, an ended child
  // stays in the process table and its id still looks taken.
  const pid_t child = ::fork();
  // _exit skips the exit handlers and the flushing of stdio buffers that the child has copied from
  // the test process, so no output appears twice.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Why `make` failed, or nothing.
std::string Failure(bool failed) {
  // The caller makes its system call inside the argument, so errno is read straight after it. No
  // other call that may set errno should come between the two.
  return failed ? std::string(std::strerror(errno)) : std::string();
}

// Nothing in these tests opens the other end, so code that opened the entry with a plain blocking
// open would hang here instead of failing.
std::string MakeFifo(const fs::path& path) {
  return Failure(::mkfifo(path.c_str(), 0644) != 0);
}

std::string MakeSocket(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The comparison is >= because strcpy also writes the closing NUL. On Linux, where sun_path has
  // 108 bytes, a path of 107 characters fits and one of 108 does not.
  if (path.native().size() >= sizeof address.sun_path) return "the path is too long for a socket";
  std::strcpy(address.sun_path, path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return Failure(true);
  // The reason is turned into text before the close, which may change errno. The entry that bind
  // made in the folder stays there after its descriptor is closed, and that entry is what the test
  // needs.
  const std::string failure =
      Failure(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0);
  ::close(fd);
  return failure;
}

// A character device like /dev/null, made only where this process may (as root, outside
// a container that forbids it).
std::string MakeDevice(const fs::path& path) {
  return Failure(::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0);
}

// Gives an empty text on success like the other makers, so a row can join two results with + and
// the sum is empty just when both steps worked.
std::string MakeLink(const fs::path& target, const fs::path& link) {
  std::error_code ec;
  fs::create_symlink(target, link, ec);
  return ec ? ec.message() : std::string();
}
#endif

#ifndef _WIN32
// A name absent from the map stands for an unset variable, and one mapped to "" for a variable
// that is set but empty. No value in `file` means that no location may be found.
struct LocationCase {
  const char* what;
  std::map<std::string, std::string> environment;
  std::optional<fs::path> file;
};

// An XDG_CONFIG_HOME that is empty or relative counts as unset: "cfg" with HOME=/h gives
// /h/.config/lumora_v3.ini. An absolute one is enough without HOME, while an empty HOME gives no
// location at all.
TEST(FindSettingsLocation, XdgConfigHomeElseHomeConfig) {
  const LocationCase cases[] = {
      {"XDG set", {{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/h"}}, "/x/cfg/lumora_v3.ini"},
      {"XDG empty", {{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config/lumora_v3.ini"},
      {"XDG unset", {{"HOME", "/h"}}, "/h/.config/lumora_v3.ini"},
      {"XDG relative", {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/h"}}, "/h/.config/lumora_v3.ini"},
      {"XDG without HOME", {{"XDG_CONFIG_HOME", "/x"}}, "/x/lumora_v3.ini"},
      {"nothing", {}, std::nullopt},
      {"HOME empty", {{"HOME", ""}}, std::nullopt},
  };
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto location = FindSettingsLocation([&](const char* name) -> std::optional<fs::path> {
      const auto it = c.environment.find(name);
      if (it == c.environment.end()) return std::nullopt;
      return fs::path(it->second);
    });
    // An assertion rather than an expectation, since both optionals are dereferenced below and
    // must agree on holding a value.
    ASSERT_EQ(location.has_value(), c.file.has_value());
    if (!location) continue;
    EXPECT_EQ(location->file, *c.file);
    EXPECT_FALSE(location->legacy);
  }
}
#else
TEST(FindSettingsLocation, AppDataWithTheWindowsDirectoryAsLegacy) {
  std::map<std::string, fs::path> environment = {{"APPDATA", L"C:\\Users\\Иван\\AppData\\Roaming"},
                                                 {"WINDIR", L"C:\\Windows"}};
  // The lambda holds the map by reference, so each erase below changes what the next
  // FindSettingsLocation call sees.
  const EnvironmentLookup lookup = [&](const char* name) -> std::optional<fs::path> {
    const auto it = environment.find(name);
    if (it == environment.end()) return std::nullopt;
    return it->second;
  };
  auto location = FindSettingsLocation(lookup);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->file, fs::path(L"C:\\Users\\Иван\\AppData\\Roaming\\lumora_v3.ini"));
  EXPECT_EQ(location->legacy, fs::path(L"C:\\Windows\\lumora_v3.ini"));
  // The two variables do not weigh the same: without WINDIR just the legacy file is lost, without
  // APPDATA there is no location at all.
  environment.erase("WINDIR");
  location = FindSettingsLocation(lookup);
  ASSERT_TRUE(location);
  EXPECT_FALSE(location->legacy);
  environment.erase("APPDATA");
  EXPECT_FALSE(FindSettingsLocation(lookup));
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedVariable {
 public:
  // The old value is copied into a string before the variable is set, because the pointer _wgetenv
  // gives need not stay valid once the environment changes.
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    if (const wchar_t* old = _wgetenv(name)) old_ = old;
    _wputenv_s(name, value);
  }
  ~ScopedVariable() { _wputenv_s(name_, old_ ? old_->c_str() : L""); }  // "" removes it
  // A copy would put the old value back a second time, and at the wrong moment.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Kept as a pointer and used again in the destructor, so the name must outlive the object, as a
  // string literal does.
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

TEST(FindSettingsLocation, TheProcessesOwnAppDataComesThroughWhole) {
  // A user name outside the ANSI code page, which a narrow getenv() would turn into "?".
  const wchar_t* appData = L"C:\\Users\\Иван\\AppData\\Roaming";
  // Must be in place before the FindSettingsLocation() call without an argument, which goes by the
  // process's real environment. WINDIR is left alone and read from the system, so the test does
  // not depend on where Windows is installed.
  const ScopedVariable variable(L"APPDATA", appData);
  const std::optional<fs::path> windows = SystemEnvironment("WINDIR");
  ASSERT_TRUE(windows) << "no WINDIR";
  const auto location = FindSettingsLocation();
  ASSERT_TRUE(location);
  EXPECT_EQ(location->file, fs::path(appData) / "lumora_v3.ini");
  EXPECT_EQ(location->legacy, *windows / "lumora_v3.ini");
}
#endif

TEST_F(SettingsFileTest, SaveMakesTheFolderAndLoadGivesEveryByteBack) {
  // Neither "new" nor "config" exists yet, so the first save has to make two levels of folders.
  const fs::path path = dir_ / "new" / "config" / "lumora_v3.ini";
  SettingsFile file(SettingsLocation{path, std::nullopt});
  EXPECT_EQ(file.Load().text, std::nullopt);
  EXPECT_EQ(file.Status(), SettingsStatus::kMissing);
  // Every byte counts, the byte-order mark, a lone CR and a NUL among them.
  static constexpr char kBytes[] = "\xEF\xBB\xBF[a]\r\nk=1\rm=2\n\0z";
  // The length is given because a string built from the pointer alone would stop at the NUL inside
  // the text. sizeof is 19 with the literal's own closing NUL; less one, the 18 bytes up to and
  // including "z" remain.
  const std::string text(kBytes, sizeof kBytes - 1);
  file.Save(text);
  EXPECT_EQ(Contents(path), text);
  EXPECT_EQ(file.Load().text, text);
  EXPECT_EQ(file.Status(), SettingsStatus::kRead);
  file.Save("[b]\n");  // a shorter text leaves nothing of the longer one
  file.Save("[b]\n");  // a save counts as a read: the next one may replace the file again
  EXPECT_EQ(file.Load().text, "[b]\n");
  EXPECT_EQ(Names(path.parent_path()), std::vector<std::string>{"lumora_v3.ini"});
}

TEST_F(SettingsFileTest, NoLocationReadsNothingAndCannotWrite) {
  // Having no location is a state the object can be in, not an error at construction: Load reports
  // it, Problem describes it, and Save throws the same message as for a failed write.
  SettingsFile file(std::nullopt);
  const SettingsRead read = file.Load();
  EXPECT_EQ(read.status, SettingsStatus::kNoLocation);
  EXPECT_EQ(read.text, std::nullopt);
  EXPECT_TRUE(file.Problem());
  ExpectWriteFailure(file, "[a]\n");
}

TEST_F(SettingsFileTest, AFolderInTheFilesPlaceFailsUntilItIsGone) {
  const fs::path path = dir_ / "lumora_v3.ini";
  fs::create_directories(path / "inside");
  SettingsFile file(SettingsLocation{path, std::nullopt});
  EXPECT_EQ(file.Load().text, std::nullopt);
  EXPECT_EQ(file.Status(), SettingsStatus::kNotAFile);
  ExpectWriteFailure(file, "[a]\nk=1\n");
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"lumora_v3.ini"});  // no temporary left

  fs::remove_all(path);
  // No new Load is needed here. The last one found a folder, but there is nothing at the path now,
  // so the save has no unread file to write over.
  file.Save("[a]\nk=1\n");
  EXPECT_EQ(Contents(path), "[a]\nk=1\n");
}

TEST_F(SettingsFileTest, AFileInTheFoldersPlaceFails) {
  Put(dir_ / "config", "not a folder");
  SettingsFile file(SettingsLocation{dir_ / "config" / "lumora_v3.ini", std::nullopt});
  // The parent "config" is a regular file, so a folder cannot be made there and no file can be
  // opened below it.
  ExpectWriteFailure(file, "[a]\n");
  EXPECT_EQ(Contents(dir_ / "config"), "not a folder");
}

TEST_F(SettingsFileTest, AWriteInterruptedAtAnyByteLeavesTheOldFileWhole) {
  const fs::path path = dir_ / "lumora_v3.ini";
  const std::string oldText = "[FORM1]\r\nForm1Top=153\r\nForm1Left=311\r\n";
  const std::string newText = "[FORM1]\r\nForm1Top=16\r\nForm1Left=2\r\n[cvet]\r\n3=7\r\n";
  Put(path, oldText);
  // The new text has 48 bytes, so the cuts run from 0, where the first write fails, to 47, where
  // just the last byte is missing.
  for (std::size_t cut = 0; cut < newText.size(); ++cut) {
    SCOPED_TRACE(cut);
    // A writer can fail by returning -1 or by throwing. Both must end in the same message, so the
    // writer's own "the disk went away" may not reach the caller.
    for (bool throws : {false, true}) {
      // Writes one byte at a time, so that every cut is reached, then fails.
      std::size_t left = cut;
      // A new object for each pass. The writer gets a descriptor, the bytes still to go and their
      // count, and returns how many it took. It holds `left` by reference, which this pass resets
      // to `cut`.
      SettingsFile file(SettingsLocation{path, std::nullopt},
                        [&](int fd, const char* data, std::size_t) -> long long {
                          if (left == 0) {
                            if (throws) throw std::runtime_error("the disk went away");
                            return -1;
                          }
                          --left;
                          return WriteToDescriptor(fd, data, 1);
                        });
      // Without this Load the save would be refused because the existing file had not been read,
      // and the test would pass without the writer ever being reached.
      ASSERT_EQ(file.Load().text, oldText);
      ExpectWriteFailure(file, newText);
      EXPECT_EQ(Contents(path), oldText);
      EXPECT_EQ(Names(dir_), std::vector<std::string>{"lumora_v3.ini"});
    }
  }
  // A writer that hands over one byte per call gets there in the end.
  SettingsFile slow(SettingsLocation{path, std::nullopt},
                    [](int fd, const char* data, std::size_t) -> long long {
                      // Returning 1 for a longer request is a short write, not a failure: Save has
                      // to call again with the rest until the text is complete.
                      return WriteToDescriptor(fd, data, 1);
                    });
  slow.Load();
  slow.Save(newText);
  EXPECT_EQ(Contents(path), newText);
}

TEST_F(SettingsFileTest, AWriterClaimingTooMuchOrNothingFails) {
  const fs::path path = dir_ / "lumora_v3.ini";
  Put(path, "old");
  // Neither writer writes anything. A claim of 0 taken as progress would make the save loop
  // without end, and 1000 is more than the 3 bytes of "new", so believing it would put an
  // incomplete file in place.
  for (long long claim : {0LL, 1000LL}) {
    SettingsFile file(SettingsLocation{path, std::nullopt},
                      [claim](int, const char*, std::size_t) { return claim; });
    file.Load();
    ExpectWriteFailure(file, "new");
    EXPECT_EQ(Contents(path), "old");
  }
}

TEST_F(SettingsFileTest, TheLegacyFileIsReadWhileNoFileExists) {
  const fs::path legacy = dir_ / "windows" / "lumora_v3.ini";
  fs::create_directories(legacy.parent_path());
  Put(legacy, "[cvet]\n3=7\n");
  SettingsFile file(SettingsLocation{dir_ / "appdata" / "lumora_v3.ini", legacy});
  // The status speaks of the settings file itself, which is missing, while the text comes from the
  // legacy file. A caller that went by the status alone would miss that there is something to
  // read.
  const SettingsRead read = file.Load();
  EXPECT_EQ(read.status, SettingsStatus::kMissing);
  EXPECT_EQ(read.text, "[cvet]\n3=7\n");
  // The save goes to the appdata path and makes its folder. From then on that file exists and is
  // read in place of the legacy one.
  file.Save("[cvet]\n3=8\n");
  EXPECT_EQ(file.Load().text, "[cvet]\n3=8\n");
  EXPECT_EQ(Contents(legacy), "[cvet]\n3=7\n");  // never written
}

TEST_F(SettingsFileTest, PermissionsAndSymbolicLinksSurviveASave) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX permission bits, and MinGW's std::filesystem "
                  "neither makes nor sees symbolic links";
#else
  const fs::path real = dir_ / "dotfiles" / "lumora_v3.ini";
  fs::create_directories(real.parent_path());
  Put(real, "old");
  // Read and write for the owner alone is narrower than the mode a new file usually gets, so a
  // replacement made without copying the mode would show.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path link = dir_ / "lumora_v3.ini";
  fs::create_symlink(real, link);
  SettingsFile file(SettingsLocation{link, std::nullopt});
  EXPECT_EQ(file.Load().text, "old");
  file.Save("new");
  // Renaming a new file over the link's own path would turn the link into a plain file and leave
  // the real one with "old". The save has to replace the file at the end of the link.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Contents(real), "new");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
#endif
}

// Each entry is made in a folder of its own at the settings file's place.
struct UnusablePlace {
  const char* what;
  // Makes the entry at `file`, and what it needs in `folder`; why it cannot be made here, or
  // an empty text.
  std::function<std::string(const fs::path& file, const fs::path& folder)> make;
  // Expected both from Load and from Status() afterwards. The read-only file has kRead here, as it
  // can be read and is refused just at the save.
  SettingsStatus status;
  std::optional<std::string> text;  // what Load gives
};

TEST_F(SettingsFileTest, WhatCannotBeReplacedIsLeftExactlyAsItIs) {
  const std::string overLimit(kMaxSettingsFileSize + 1, 'x');
  std::vector<UnusablePlace> places = {
      {"a read-only file",
       [&](const fs::path& file, const fs::path&) {
         Put(file, kOldText);
         // Set after the text is written, since the mode would stop an ordinary user from writing
         // it. Root could still write to such a file, yet the save is expected to fail for root as
         // well.
         fs::permissions(file,
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return std::string();
       },
       SettingsStatus::kRead, kOldText},
      {"a file one byte over 1 MiB",
       [&](const fs::path& file, const fs::path&) {
         Put(file, overLimit);
         return std::string();
       },
       SettingsStatus::kTooLarge, std::nullopt},
      {"a file of 1 GiB of NULs",
       [](const fs::path& file, const fs::path&) {
         // Makes an empty file first, because resize_file changes the size of an existing file and
         // creates none.
         std::ofstream{file};
         std::error_code ec;
         fs::resize_file(file, std::uintmax_t{1} << 30, ec);  // sparse: no disk space taken
         return ec ? ec.message() : std::string();
       },
       SettingsStatus::kTooLarge, std::nullopt},
      {"a folder",
       [](const fs::path& file, const fs::path&) {
         fs::create_directories(file / "inside");
         return std::string();
       },
       SettingsStatus::kNotAFile, std::nullopt},
  };
#ifndef _WIN32
  const std::vector<UnusablePlace> posixPlaces = {
      {"a link to a link to a file over 1 MiB",
       [&](const fs::path& file, const fs::path& folder) {
         Put(folder / "big.ini", overLimit);
         // The operands of + may run in either order. That does no harm, since a symbolic link can
         // be made before the entry it names exists. The rows below that join two steps rely on
         // the same.
         return MakeLink("big.ini", folder / "middle") + MakeLink("middle", file);
       },
       SettingsStatus::kTooLarge, std::nullopt},
      {"a link to a folder",
       [](const fs::path& file, const fs::path& folder) {
         fs::create_directory(folder / "sub");
         return MakeLink(folder / "sub", file);
       },
       SettingsStatus::kNotAFile, std::nullopt},
      {"a FIFO", [](const fs::path& file, const fs::path&) { return MakeFifo(file); },
       SettingsStatus::kNotAFile, std::nullopt},
      {"a link to a FIFO",
       [](const fs::path& file, const fs::path& folder) {
         return MakeFifo(folder / "pipe") + MakeLink(folder / "pipe", file);
       },
       SettingsStatus::kNotAFile, std::nullopt},
      {"a socket", [](const fs::path& file, const fs::path&) { return MakeSocket(file); },
       SettingsStatus::kNotAFile, std::nullopt},
      {"a link to a character device",
       [](const fs::path& file, const fs::path& folder) {
         return MakeDevice(folder / "null") + MakeLink(folder / "null", file);
       },
       SettingsStatus::kNotAFile, std::nullopt},
      {"a loop of links",
       [](const fs::path& file, const fs::path& folder) {
         // lumora_v3.ini leads to other and other leads back, so following the link ends in an
         // error. That must come out as kUnreadable and not as kMissing, which would let a save go
         // ahead.
         return MakeLink("other", file) + MakeLink(file.filename(), folder / "other");
       },
       SettingsStatus::kUnreadable, std::nullopt},
  };
  places.insert(places.end(), posixPlaces.begin(), posixPlaces.end());
#endif
  int row = 0;
  for (const UnusablePlace& c : places) {
    SCOPED_TRACE(c.what);
    // A numbered folder for each row, so the list of names compared at the end holds nothing from
    // the rows before.
    const fs::path folder = dir_ / std::to_string(row++);
    const fs::path file = folder / "lumora_v3.ini";
    fs::create_directories(folder);
    // A maker's reason skips the row instead of failing it, because some entries cannot be made on
    // every system or by every user. The message on stdout shows what was left out.
    if (const std::string why = c.make(file, folder); !why.empty()) {
      std::cout << "not tried here, " << c.what << ": " << why << '\n';
      continue;
    }
    // Taken before the object exists, so the comparison at the end covers the two Loads and
    // Problem as well as the failed saves.
    const std::string before = Snapshot(file);
    const std::vector<std::string> names = Names(folder);

    SettingsFile settings(SettingsLocation{file, std::nullopt});
    const SettingsRead read = settings.Load();
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.text, c.text);
    EXPECT_EQ(settings.Status(), c.status);
    // The start says so, the read-only file too: the user learns it before the close.
    const std::optional<std::string> problem = settings.Problem();
    ASSERT_TRUE(problem);
    // The text must name the file in question and fit on one line.
    EXPECT_NE(problem->find(file.string()), std::string::npos) << *problem;
    EXPECT_EQ(problem->find('\n'), std::string::npos) << *problem;
    ExpectWriteFailure(settings, kNewText);
    settings.Load();  // the next close reads again, and fails again
    ExpectWriteFailure(settings, kNewText);
    EXPECT_EQ(Snapshot(file), before);
    EXPECT_EQ(Names(folder), names);
  }
}

TEST_F(SettingsFileTest, AFileReadAtStartIsNeverRefusedForTheSizeOfWhatIsWritten) {
  const fs::path path = dir_ / "lumora_v3.ini";
  // Exactly at the limit, which is still accepted: kMaxSettingsFileSize bytes are read, one more
  // gives kTooLarge.
  const std::string full(kMaxSettingsFileSize, 'a');
  Put(path, full);
  SettingsFile file(SettingsLocation{path, std::nullopt});
  const SettingsRead read = file.Load();
  EXPECT_EQ(read.status, SettingsStatus::kRead);
  EXPECT_EQ(read.text, full);
  EXPECT_FALSE(file.Problem());
  // The keys merged in at the close take the text over the limit: it is written whole.
  const std::string merged = full + "\n[FORM1]\nForm1Top=16\n";
  // The limit applies to what is read, not to what is written. The merged text is 21 bytes over it
  // and goes through, because the file on disk was read within the limit.
  file.Save(merged);
  EXPECT_EQ(Contents(path), merged);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"lumora_v3.ini"});
  // A file that is over the limit now is none the last Load read: it is left as it is.
  EXPECT_EQ(file.Load().status, SettingsStatus::kTooLarge);
  // The text offered here is within the limit. The save is refused because of the file on disk,
  // which the last Load could not take in.
  ExpectWriteFailure(file, full);
  EXPECT_EQ(Contents(path), merged);
}

// The settings file is read at start; what happens to it until the close saves.
struct LaterChange {
  const char* what;
  // Gives an empty text, or the reason why the change cannot be made here, in which case the row
  // is skipped.
  std::function<std::string(const fs::path& file)> change;
  bool saves;  // the save goes through; otherwise it fails and leaves everything as it is
};

TEST_F(SettingsFileTest, ASaveLooksAgainAtWhatIsThereNow) {
  std::vector<LaterChange> changes = {
      {"nothing", [](const fs::path&) { return std::string(); }, true},
      {"removed",
       [](const fs::path& file) {
         fs::remove(file);
         return std::string();
       },
       true},
      {"replaced by another clock's file",
       [](const fs::path& file) {
         // += adds to the name without a separator, giving lumora_v3.ini.other. It works on a
         // temporary copy, so `file` itself stays unchanged.
         Put(fs::path(file) += ".other", "[FORM1]\nForm1Top=1\n");
         // The rename puts a different file under the same name. The save still replaces it:
         // having read a file there once is enough, and the newer Form1Top=1 is lost.
         fs::rename(fs::path(file) += ".other", file);
         return std::string();
       },
       true},
      {"made read-only",
       [](const fs::path& file) {
         fs::permissions(file,
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
         return std::string();
       },
       false},
      {"grown over 1 MiB",
       [](const fs::path& file) {
         Put(file, std::string(kMaxSettingsFileSize + 1, ';'));
         return std::string();
       },
       false},
      {"turned into a folder",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_directory(file);
         return std::string();
       },
       false},
  };
#ifndef _WIN32
  changes.push_back({"replaced by a FIFO",
                     [](const fs::path& file) {
                       // The old file has to go first, since mkfifo refuses a name that is taken.
                       fs::remove(file);
                       return MakeFifo(file);
                     },
                     false});
  changes.push_back({"replaced by a link to a FIFO",
                     [](const fs::path& file) {
                       fs::remove(file);
                       return MakeFifo(fs::path(file) += ".pipe") +
                              MakeLink(fs::path(file) += ".pipe", file);
                     },
                     false});
#endif
  int row = 0;
  for (const LaterChange& c : changes) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / std::to_string(row++);
    const fs::path file = folder / "lumora_v3.ini";
    fs::create_directories(folder);
    Put(file, kOldText);
    SettingsFile settings(SettingsLocation{file, std::nullopt});
    // The starting point for each row: the file has been read, so a later refusal comes from the
    // change and not from a missing Load.
    ASSERT_EQ(settings.Load().status, SettingsStatus::kRead);
    if (const std::string why = c.change(file); !why.empty()) {
      std::cout << "not tried here, " << c.what << ": " << why << '\n';
      continue;
    }
    const std::string before = Snapshot(file);
    const std::vector<std::string> names = Names(folder);
    if (c.saves) {
      settings.Save(kNewText);
      EXPECT_EQ(Contents(file), kNewText);
      EXPECT_EQ(Names(folder), std::vector<std::string>{"lumora_v3.ini"});
    } else {
      ExpectWriteFailure(settings, kNewText);
      EXPECT_EQ(Snapshot(file), before);
      EXPECT_EQ(Names(folder), names);
    }
  }
}

TEST_F(SettingsFileTest, AFileNoLoadHasReadIsNeverWrittenOver) {
  const fs::path path = dir_ / "lumora_v3.ini";
  SettingsFile file(SettingsLocation{path, std::nullopt});
  ASSERT_EQ(file.Load().status, SettingsStatus::kMissing);
  Put(path, kOldText);  // another clock closed since this one started
  // The Load found nothing, so what is there now has not been seen by this object, and writing
  // would lose the other program's settings.
  ExpectWriteFailure(file, kNewText);
  EXPECT_EQ(Contents(path), kOldText);
  ASSERT_EQ(file.Load().text, kOldText);  // a close reads the file again before it saves
  file.Save(kNewText);
  EXPECT_EQ(Contents(path), kNewText);

  // This path has been read and saved by another object, which does not count: what may be
  // replaced is remembered by each SettingsFile for itself.
  SettingsFile unread(SettingsLocation{path, std::nullopt});  // never loaded
  ExpectWriteFailure(unread, kOldText);
  EXPECT_EQ(Contents(path), kNewText);
}

// Puts an entry under the temporary file's name just before the save makes it, as a program
// racing the save could.
class PlantingFiles : public SystemFileSystem {
 public:
  explicit PlantingFiles(std::function<void(const fs::path&)> plant) : plant_(std::move(plant)) {}
  // Called with the name the save has chosen for its temporary file. The entry is planted first
  // and the real CreateNew then runs on the occupied name, which it must refuse rather than open.
  int CreateNew(const fs::path& path) override {
    plant_(path);
    return SystemFileSystem::CreateNew(path);
  }

 private:
  std::function<void(const fs::path&)> plant_;
};

struct Planted {
  const char* what;
  // `at` is the temporary name, known just when the save asks for it, and `folder` is the row's
  // own folder, where a link can find its target.
  std::function<std::string(const fs::path& at, const fs::path& folder)> make;
};

TEST_F(SettingsFileTest, AnEntryUnderTheTemporaryNameIsNeverOpenedOrFollowed) {
  std::vector<Planted> plants = {
      {"a file",
       [](const fs::path& at, const fs::path&) {
         Put(at, "planted");
         return std::string();
       }},
      {"a folder",
       [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         return std::string();
       }},
  };
#ifndef _WIN32
  plants.push_back({"a link to a file", [](const fs::path& at, const fs::path& folder) {
                      return MakeLink(folder / "victim", at);
                    }});
  plants.push_back({"a dangling link", [](const fs::path& at, const fs::path& folder) {
                      // Nothing is ever made at "absent", so a creation that followed the link
                      // would show up as a new file there.
                      return MakeLink(folder / "absent", at);
                    }});
#endif
  int row = 0;
  for (const Planted& c : plants) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / std::to_string(row++);
    const fs::path file = folder / "lumora_v3.ini";
    fs::create_directories(folder);
    Put(file, kOldText);
    Put(folder / "victim", "the victim's");
    // Both are filled in by the lambda in the middle of the save and compared after it.
    fs::path plantedAt;
    std::string planted;
    PlantingFiles files([&](const fs::path& at) {
      plantedAt = at;
      // This runs inside Save, where the row can no longer be skipped, so an entry that cannot be
      // made counts as a failure.
      if (const std::string why = c.make(at, folder); !why.empty()) ADD_FAILURE() << why;
      planted = Snapshot(at);
    });
    SettingsFile settings(SettingsLocation{file, std::nullopt}, files);
    ASSERT_EQ(settings.Load().text, kOldText);
    ExpectWriteFailure(settings, kNewText);
    // Also proves that the hook ran: had the save failed before it reached CreateNew, plantedAt
    // would still be empty and its parent would not be the folder.
    EXPECT_EQ(plantedAt.parent_path(), folder);
    EXPECT_EQ(Snapshot(plantedAt), planted);
    EXPECT_EQ(Contents(file), kOldText);
    EXPECT_EQ(Contents(folder / "victim"), "the victim's");
    EXPECT_FALSE(fs::exists(folder / "absent"));
  }
}

TEST(SystemFileSystem, TellsARunningProcessFromAnEndedOne) {
  SystemFileSystem files;
  EXPECT_TRUE(files.ProcessRunning(files.ProcessId()));
#ifdef _WIN32
  EXPECT_FALSE(files.ProcessRunning(3));  // Windows numbers processes in steps of 4
#else
  EXPECT_TRUE(files.ProcessRunning(1));  // init, which may not be signalled
  EXPECT_FALSE(files.ProcessRunning(static_cast<std::uint64_t>(EndedProcess())));
#endif
}

#ifndef _WIN32
struct LinkCase {
  const char* what;
  // Gives no reason back, unlike the makers above: these fs calls throw when they fail, which
  // fails the test.
  std::function<void(const fs::path& file, const fs::path& folder)> make;
  fs::path target;                  // where the links lead, from the folder
  std::optional<std::string> text;  // what the target holds at first
};

TEST_F(SettingsFileTest, ALinkIsFollowedToTheFileItNamesWhichIsWrittenOrMade) {
  const LinkCase cases[] = {
      {"a dangling link into another folder",
       [](const fs::path& file, const fs::path& folder) {
         fs::create_directory(folder / "dotfiles");
         fs::create_symlink(folder / "dotfiles" / "real.ini", file);
       },
       "dotfiles/real.ini", std::nullopt},
      {"a dangling relative link",
       [](const fs::path& file, const fs::path&) { fs::create_symlink("real.ini", file); },
       "real.ini", std::nullopt},
      {"a chain of links to a file",
       [](const fs::path& file, const fs::path& folder) {
         fs::create_directory(folder / "dotfiles");
         Put(folder / "dotfiles" / "real.ini", kOldText);
         // "dotfiles/real.ini" counts from the folder that holds "middle". The save must resolve
         // both links in turn to find the file to replace.
         fs::create_symlink("dotfiles/real.ini", folder / "middle");
         fs::create_symlink("middle", file);
       },
       "dotfiles/real.ini", kOldText},
  };
  int row = 0;
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / std::to_string(row++);
    const fs::path file = folder / "lumora_v3.ini";
    fs::create_directories(folder);
    c.make(file, folder);
    // The link's own text is read before the save, so the check below also catches a link made
    // anew with another target.
    const fs::path link = fs::read_symlink(file);
    SettingsFile settings(SettingsLocation{file, std::nullopt});
    const SettingsRead read = settings.Load();
    EXPECT_EQ(read.status, c.text ? SettingsStatus::kRead : SettingsStatus::kMissing);
    EXPECT_EQ(read.text, c.text);
    // A dangling link is no problem as long as the folder it points into exists: the save can make
    // the file there.
    EXPECT_FALSE(settings.Problem());
    settings.Save(kNewText);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), link);
    EXPECT_EQ(Contents(folder / c.target), kNewText);
    // The search is in the target's folder, which for two of the cases is not the one that holds
    // the link.
    for (const std::string& name : Names((folder / c.target).parent_path()))
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;  // no temporary file left
  }
}

TEST_F(SettingsFileTest, ADanglingLinkIntoAMissingFolderMakesNothingAndIsNamedAtStart) {
  const fs::path file = dir_ / "config" / "lumora_v3.ini";
  fs::create_directories(file.parent_path());
  const fs::path target = dir_ / "elsewhere" / "deeper" / "real.ini";
  fs::create_symlink(target, file);
  SettingsFile settings(SettingsLocation{file, std::nullopt});
  ASSERT_EQ(settings.Load().status, SettingsStatus::kMissing);
  const std::optional<std::string> problem = settings.Problem();
  ASSERT_TRUE(problem);
  // The message has to name the place the link leads to, since the path of the link itself would
  // not show which folder is missing.
  EXPECT_NE(problem->find(target.string()), std::string::npos) << *problem;
  ExpectWriteFailure(settings, kNewText);
  // A missing folder on the settings path itself is made by the save, as the first fixture test
  // shows. One behind a link is not, and not even its upper level may appear.
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
  EXPECT_EQ(fs::read_symlink(file), target);
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"config"}));
}

// Runs `work` as an ordinary user: in a child process as "nobody" when this one is root
// (who reads every file whatever its mode), which gets `dir` for its own. Gives what
// `work` gives back.
std::string AsOrdinaryUser(const fs::path& dir, const std::function<std::string()>& work) {
  if (::geteuid() != 0) return work();
  constexpr uid_t kNobody = 65534;
  // lchown changes a link itself, where chown would hand over the file it leads to.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return "chown failed";
  if (::chown(dir.c_str(), kNobody, kNobody) != 0) return "chown failed";
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string answer = "could not become nobody";
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)
      answer = work();
    // A failed expectation in the child would not reach the parent's test result, so `work` puts
    // what it saw into a text and the parent compares that.
    const ssize_t written = ::write(pipeFds[1], answer.data(), answer.size());
    ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::string answer;
  char buffer[256];
  // read gives 0 just when each copy of the write end is closed, which is why the parent closed
  // its own above. Reading comes before waitpid, so a child with more to say than the pipe holds
  // is not left blocked.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  ::waitpid(child, nullptr, 0);
  return answer;
}

TEST_F(SettingsFileTest, AFileItsOwnerMayNotReadIsLeftAsItIs) {
  const fs::path path = dir_ / "lumora_v3.ini";
  Put(path, kOldText);
  fs::permissions(path, fs::perms::none);
  const std::string outcome = AsOrdinaryUser(dir_, [&] {
    SettingsFile file(SettingsLocation{path, std::nullopt});
    const SettingsRead read = file.Load();
    // Each step adds a piece to one line, so a single comparison checks the status, the missing
    // text, the reason given and the failed save.
    std::string answer = "status " + std::to_string(static_cast<int>(read.status));
    answer += read.text ? ", text" : ", no text";
    const std::optional<std::string> problem = file.Problem();
    if (problem && problem->find("Permission denied") != std::string::npos) answer += ", says why";
    try {
      file.Save(kNewText);
      answer += ", saved";
    } catch (const std::runtime_error& e) {
      answer += std::string(", ") + e.what();
    }
    return answer;
  });
  EXPECT_EQ(outcome, "status " + std::to_string(static_cast<int>(SettingsStatus::kUnreadable)) +
                         ", no text, says why, Unable to write to lumora_v3.ini");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::none);
  // The mode is compared before this line changes it. Reading is then allowed again, as Contents
  // would otherwise give an empty text for an ordinary user.
  fs::permissions(path, fs::perms::owner_read);
  EXPECT_EQ(Contents(path), kOldText);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"lumora_v3.ini"});
}

TEST_F(SettingsFileTest, ASaveRemovesWhatSavesOfEndedProcessesLeftAndNothingElse) {
  const fs::path path = dir_ / "lumora_v3.ini";
  const SettingsLocation location{path, std::nullopt};
  Put(path, kOldText);
  std::vector<std::string> left;
  for (int close = 0; close < 3; ++close) {  // closes killed in the middle of writing
    const pid_t child = ::fork();
    if (child == 0) {
      SettingsFile file(location, [](int fd, const char* data, std::size_t) -> long long {
        // SIGKILL cannot be caught, so neither Save's own clean-up nor a destructor runs, and the
        // temporary file stays behind with one byte in it.
        if (WriteToDescriptor(fd, data, 1) == 1) ::kill(::getpid(), SIGKILL);
        return -1;
      });
      file.Load();
      try {
        file.Save(kNewText);
      } catch (...) {
      }
      ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Tells a child killed while writing from one whose save failed early and ended with _exit(1),
    // which would have left no file to clean up.
    ASSERT_TRUE(WIFSIGNALED(status));
    // The temporary name carries the id of the process that saves: a child with id 4711 leaves
    // lumora_v3.ini.4711.tmp. The child has been waited for, so that id counts as ended.
    left.push_back("lumora_v3.ini." + std::to_string(child) + ".tmp");
    ASSERT_TRUE(fs::exists(dir_ / left.back()));
  }
  const std::string ended = std::to_string(EndedProcess());
  // This process runs, but its own name has to be cleared too: the save is about to create that
  // very file, and an entry already there would make it fail.
  const std::string self = std::to_string(::getpid());
  Put(dir_ / "outside", "not a temporary file");
  // Links are removed themselves, never what they lead to.
  fs::create_symlink(dir_ / "outside", dir_ / ("lumora_v3.ini." + self + ".tmp"));
  fs::create_symlink(dir_ / "outside", dir_ / ("lumora_v3.ini." + ended + ".tmp"));
  // Apart from "outside", each name misses the pattern in one point or belongs to a running
  // process: no id, an empty one, a letter among the digits, a minus sign, something after .tmp,
  // or another file's name in front.
  const std::vector<std::string> kept = {
      "lumora_v3.ini.1.tmp",  // init runs
      "lumora_v3.ini.tmp",
      "lumora_v3.ini..tmp",
      "lumora_v3.ini.12a.tmp",
      "lumora_v3.ini.-" + ended + ".tmp",
      "lumora_v3.ini." + ended + ".tmp.bak",
      "other.ini." + ended + ".tmp",
      "outside",
  };
  for (const std::string& name : kept)
    if (name != "outside") Put(dir_ / name, "keep");
  // Asks for a second ended process, because the first one's id already names a link above.
  const fs::path endedFolder = dir_ / ("lumora_v3.ini." + std::to_string(EndedProcess()) + ".tmp");
  fs::create_directory(endedFolder);  // folders are never removed

  SettingsFile file(location);
  file.Load();
  file.Save(kNewText);
  // Missing from this list are the three files of the killed saves and the two links, which are
  // what the save should have removed.
  std::vector<std::string> expected = kept;
  expected.push_back("lumora_v3.ini");
  expected.push_back(endedFolder.filename().string());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir_), expected);
  EXPECT_EQ(Contents(path), kNewText);
  EXPECT_EQ(Contents(dir_ / "outside"), "not a temporary file");
  EXPECT_EQ(Contents(dir_ / "lumora_v3.ini.1.tmp"), "keep");
}

// A child process that runs a save and stops in the middle of writing until it is let go.
class SaveInAnotherProcess {
 public:
  SaveInAnotherProcess(const SettingsLocation& location, const std::string& text) {
    // `ready` carries one byte from the child to the parent once writing has begun. `go` holds the
    // child back until the parent closes its end. Each side closes the ends it does not use, so
    // that the end of one process shows as end of file in the other.
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      bool stopped = false;
      // The first call writes a single byte, reports it and waits. Its return value of 1 makes
      // Save call again for the rest, and those calls go straight through.
      SettingsFile file(location, [&](int fd, const char* data, std::size_t size) -> long long {
        if (stopped) return WriteToDescriptor(fd, data, size);
        stopped = true;
        const long long n = WriteToDescriptor(fd, data, 1);
        char byte = 0;
        // The parent sends nothing through `go`: closing it makes the read return 0, which means
        // go on. Just a negative result counts as a failure.
        if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) < 0) return -1;
        return n;
      });
      file.Load();
      try {
        file.Save(text);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    ready_ = ready[0];
    go_ = go[1];
  }
  ~SaveInAnotherProcess() { Finish(); }

  // Valid until Finish, which sets it to -1.
  pid_t Pid() const { return pid_; }
  // Waits until the child has begun to write.
  bool Writing() {
    char byte = 0;
    // Gives false if the pipes could not be made, or if the child ended before its first write,
    // since the read then meets the end of the pipe.
    return ready_ >= 0 && ::read(ready_, &byte, 1) == 1;
  }
  // Lets the child go on and waits for its end: whether its save went through.
  bool Finish() {
    // Makes a second call harmless: the destructor calls Finish again after a test has done so,
    // and the descriptors must not be closed twice.
    if (pid_ <= 0) return false;
    ::close(go_);  // the child's read returns
    ::close(ready_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int ready_ = -1;
  int go_ = -1;
};

TEST_F(SettingsFileTest, TwoClocksClosingTogetherBothSave) {
  const fs::path path = dir_ / "lumora_v3.ini";
  const SettingsLocation location{path, std::nullopt};
  Put(path, kOldText);
  // The child has loaded the old text by the time it stops, so both processes have read the same
  // file before either replaces it.
  SaveInAnotherProcess other(location, "[other]\n");
  ASSERT_TRUE(other.Writing());
  const fs::path otherTemporary = dir_ / ("lumora_v3.ini." + std::to_string(other.Pid()) + ".tmp");
  ASSERT_TRUE(fs::exists(otherTemporary));

  SettingsFile file(location);
  file.Load();
  file.Save(kNewText);
  EXPECT_EQ(Contents(path), kNewText);
  // This save clears away leftovers of ended processes, but the other one is still running, so its
  // temporary file must stay or its save would fail.
  EXPECT_TRUE(fs::exists(otherTemporary));  // still being written

  // The file has been replaced since the child read it. That does not stop its save, which puts
  // its complete text in place of kNewText without merging the two.
  EXPECT_TRUE(other.Finish());
  EXPECT_EQ(Contents(path), "[other]\n");  // the last to close wins
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"lumora_v3.ini"});
}
#endif

}  // namespace
