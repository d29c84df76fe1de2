#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder of its own for each test, removed at its end.
class SettingsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("lumora_settings_test_" + std::to_string(random()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static void ExpectWriteFailure(SettingsFile& file, const std::string& text) {
    try {
      file.Save(text);
      ADD_FAILURE() << "the save went through";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Unable to write to lumora_v3.ini");
    }
  }

  fs::path dir_;
};

#ifndef _WIN32
struct LocationCase {
  const char* what;
  std::map<std::string, std::string> environment;
  std::optional<fs::path> file;
};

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
  const EnvironmentLookup lookup = [&](const char* name) -> std::optional<fs::path> {
    const auto it = environment.find(name);
    if (it == environment.end()) return std::nullopt;
    return it->second;
  };
  auto location = FindSettingsLocation(lookup);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->file, fs::path(L"C:\\Users\\Иван\\AppData\\Roaming\\lumora_v3.ini"));
  EXPECT_EQ(location->legacy, fs::path(L"C:\\Windows\\lumora_v3.ini"));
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
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    if (const wchar_t* old = _wgetenv(name)) old_ = old;
    _wputenv_s(name, value);
  }
  ~ScopedVariable() { _wputenv_s(name_, old_ ? old_->c_str() : L""); }  // "" removes it
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

TEST(FindSettingsLocation, TheProcessesOwnAppDataComesThroughWhole) {
  // A user name outside the ANSI code page, which a narrow getenv() would turn into "?".
  const wchar_t* appData = L"C:\\Users\\Иван\\AppData\\Roaming";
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
  const fs::path path = dir_ / "new" / "config" / "lumora_v3.ini";
  SettingsFile file(SettingsLocation{path, std::nullopt});
  EXPECT_EQ(file.Load().text, std::nullopt);
  EXPECT_EQ(file.Status(), SettingsStatus::kMissing);
  const std::string text("\xEF\xBB\xBF[a]\r\nk=1\rm=2\n\0z", 22);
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
  file.Save("[a]\nk=1\n");
  EXPECT_EQ(Contents(path), "[a]\nk=1\n");
}

TEST_F(SettingsFileTest, AFileInTheFoldersPlaceFails) {
  Put(dir_ / "config", "not a folder");
  SettingsFile file(SettingsLocation{dir_ / "config" / "lumora_v3.ini", std::nullopt});
  ExpectWriteFailure(file, "[a]\n");
  EXPECT_EQ(Contents(dir_ / "config"), "not a folder");
}

TEST_F(SettingsFileTest, AWriteInterruptedAtAnyByteLeavesTheOldFileWhole) {
  const fs::path path = dir_ / "lumora_v3.ini";
  const std::string oldText = "[FORM1]\r\nForm1Top=153\r\nForm1Left=311\r\n";
  const std::string newText = "[FORM1]\r\nForm1Top=16\r\nForm1Left=2\r\n[cvet]\r\n3=7\r\n";
  Put(path, oldText);
  for (std::size_t cut = 0; cut < newText.size(); ++cut) {
    SCOPED_TRACE(cut);
    for (bool throws : {false, true}) {
      // Writes one byte at a time, so that every cut is reached, then fails.
      std::size_t left = cut;
      SettingsFile file(SettingsLocation{path, std::nullopt},
                        [&](int fd, const char* data, std::size_t) -> long long {
                          if (left == 0) {
                            if (throws) throw std::runtime_error("the disk went away");
                            return -1;
                          }
                          --left;
                          return WriteToDescriptor(fd, data, 1);
                        });
      ASSERT_EQ(file.Load().text, oldText);
      ExpectWriteFailure(file, newText);
      EXPECT_EQ(Contents(path), oldText);
      EXPECT_EQ(Names(dir_), std::vector<std::string>{"lumora_v3.ini"});
    }
  }
  // A writer that hands over one byte per call gets there in the end.
  SettingsFile slow(SettingsLocation{path, std::nullopt},
                    [](int fd, const char* data, std::size_t) -> long long {
                      return WriteToDescriptor(fd, data, 1);
                    });
  slow.Load();
  slow.Save(newText);
  EXPECT_EQ(Contents(path), newText);
}

TEST_F(SettingsFileTest, AWriterClaimingTooMuchOrNothingFails) {
  const fs::path path = dir_ / "lumora_v3.ini";
  Put(path, "old");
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
  const SettingsRead read = file.Load();
  EXPECT_EQ(read.status, SettingsStatus::kMissing);
  EXPECT_EQ(read.text, "[cvet]\n3=7\n");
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
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path link = dir_ / "lumora_v3.ini";
  fs::create_symlink(real, link);
  SettingsFile file(SettingsLocation{link, std::nullopt});
  EXPECT_EQ(file.Load().text, "old");
  file.Save("new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Contents(real), "new");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
#endif
}

}  // namespace
