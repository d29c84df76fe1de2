// SPDX-License-Identifier: GPL-3.0-or-later
// The clock's autostart entry: where it goes, what it says, and when the clock will start
// at the next login, over a file system held in memory.
#include "shell/autostart.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "display/layout.h"
#include "model/main_window_model.h"
#include "shell/controls.h"
#include "support/fake_files.h"
#include "support/fake_services.h"

namespace fs = std::filesystem;

namespace {

// A variable not in the map is reported as unset, while one mapped to "" is set and empty; the
// folder cases use both. The lookup holds its own copy of the map, so it outlives the argument.
EnvironmentLookup Environment(std::map<std::string, std::string> values) {
  return [values](const char* name) -> std::optional<fs::path> {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return fs::path(it->second);
  };
}

// The session's autostart entries are what the desktops of Linux and other Unix systems
// follow; on Windows the clock starts at login through the Run key.
#ifdef _WIN32
#define SKIP_WHERE_NO_XDG_SESSION() GTEST_SKIP() << "no freedesktop.org session on Windows"
#else
// An expression that does nothing, so that the call with its semicolon is a valid statement here
// too. GTEST_SKIP returns from the function it stands in, so the macro goes first.
#define SKIP_WHERE_NO_XDG_SESSION() static_cast<void>(0)
#endif

TEST(Autostart, FoldersFollowTheBaseDirectoryRules) {
  SKIP_WHERE_NO_XDG_SESSION();
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::optional<std::string> user;
    std::vector<std::string> system;
  };
  // In the first case the relative "rel" is dropped and the order of the rest is kept. An empty
  // XDG_CONFIG_DIRS counts as unset and gives /etc/xdg. The last case has neither XDG_CONFIG_HOME
  // nor HOME, so XDG_CONFIG_DIRS does not help.
  const Case cases[] = {
      {"XDG_CONFIG_HOME and XDG_CONFIG_DIRS",
       {{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}, {"XDG_CONFIG_DIRS", "/a:rel:/b"}},
       "/c/autostart",
       {"/a/autostart", "/b/autostart"}},
      {"HOME alone", {{"HOME", "/h"}}, "/h/.config/autostart", {"/etc/xdg/autostart"}},
      {"a relative XDG_CONFIG_HOME is not taken",
       {{"XDG_CONFIG_HOME", "c"}, {"HOME", "/h"}, {"XDG_CONFIG_DIRS", ""}},
       "/h/.config/autostart",
       {"/etc/xdg/autostart"}},
      {"no folder of the user's", {{"XDG_CONFIG_DIRS", "/a"}}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<AutostartFolders> found = FindAutostartFolders(Environment(c.environment));
    ASSERT_EQ(found.has_value(), c.user.has_value());
    if (!found) continue;
    EXPECT_EQ(found->user.generic_string(), *c.user);
    std::vector<std::string> system;
    for (const fs::path& p : found->system) system.push_back(p.generic_string());
    EXPECT_EQ(system, c.system);
  }
}

TEST(Autostart, ExecRunsThatVeryFileWhateverItsPathHolds) {
  struct Case {
    const char* program;
    const char* exec;  // as the entry's line holds it
  };
  // Two layers of escaping, each doubled again by the C++ literal. One backslash in the path
  // becomes two inside the quotes and four in the entry's line. The tab needs only the outer
  // layer, so a single backslash and a t are left. A percent sign alone does not bring quotes, a
  // space does.
  const Case cases[] = {
      {"/usr/bin/lumora", "/usr/bin/lumora"},
      {"/opt/my clock/lumora", "\"/opt/my clock/lumora\""},
      // Inside quotes ", `, $ and \ take a backslash; the value's own escape doubles it.
      {"/o/a\"b", "\"/o/a\\\\\"b\""},
      {"/o/$HOME`id`", "\"/o/\\\\$HOME\\\\`id\\\\`\""},
      {"/o/back\\slash", "\"/o/back\\\\\\\\slash\""},
      {"/o/;rm -rf ~", "\"/o/;rm -rf ~\""},
      // A percent sign is doubled, so that it is no field code.
      {"/o/100%/lumora", "/o/100%%/lumora"},
      {"/o/a b%f", "\"/o/a b%%f\""},
      {"/o/tab\there", "\"/o/tab\\there\""},
      {"/o/Часы/lumora", "/o/Часы/lumora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(ExecValueFor(c.program), c.exec);
  }
}

TEST(Autostart, WhetherAnEntryStartsItsProgram) {
  struct Case {
    const char* text;
    bool starts;
  };
  // Only keys of the [Desktop Entry] group count, so Hidden in a comment or in an action's group
  // changes nothing, and Hidden[ru] is a different key from Hidden. Carriage returns and spaces
  // around the equals sign are put up with.
  const Case cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=lumora\n", true},
      {"[Desktop Entry]\nExec=lumora\nHidden=true\n", false},
      {"[Desktop Entry]\r\nHidden = true\r\n", false},
      {"[Desktop Entry]\nHidden=false\n", true},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nHidden=true\nHidden=false\n", true},  // the last one given
      {"# Hidden=true\n[Desktop Entry]\nExec=lumora\n", true},
      {"[Desktop Entry]\nExec=lumora\n[Desktop Action x]\nHidden=true\n", true},
      {"[Desktop Entry]\nHidden[ru]=true\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EntryStartsProgram(c.text), c.starts);
  }
  // Ties the writer to the reader: the text Enable puts in the file must count as starting the
  // program.
  EXPECT_TRUE(EntryStartsProgram(AutostartEntryText("/usr/bin/lumora")));
}

class AutostartEntryTest : public testing::Test {
 protected:
  static constexpr const char* kUser = "/home/u/.config/autostart/org.example.lumora.desktop";
  static constexpr const char* kSystem = "/etc/xdg/autostart/org.example.lumora.desktop";

  // A skip in SetUp keeps the test's body from running, so the tests below need no macro of their
  // own.
  void SetUp() override { SKIP_WHERE_NO_XDG_SESSION(); }

  // No .config or autostart folder is made, so a first Enable succeeds only if it makes both:
  // FakeFiles creates no file in a missing folder.
  AutostartEntryTest() {
    files_.Folder("/home");
    files_.Folder("/home/u");
    files_.Folder("/etc");
    files_.Folder("/etc/xdg");
  }
  // Each call gives a new object over the same files_, so what one leaves behind reaches the next
  // only through the files.
  AutostartEntry Entry() {
    return AutostartEntry(AutostartFolders{"/home/u/.config/autostart", {"/etc/xdg/autostart"}},
                          "org.example.lumora.desktop", files_);
  }
  // Returns the failure's text, or "done" when the step went through. Only std::runtime_error is
  // caught; another exception fails the test. step is a plain function pointer, so the lambdas
  // passed in capture nothing.
  std::string Outcome(void (*step)(AutostartEntry&)) {
    AutostartEntry entry = Entry();
    try {
      step(entry);
      return "done";
    } catch (const std::runtime_error& e) {
      return e.what();
    }
  }

  FakeFiles files_;
};

TEST_F(AutostartEntryTest, TickingWritesTheEntryAndUntickingTakesItAway) {
  AutostartEntry entry = Entry();
  EXPECT_FALSE(entry.Enabled());
  entry.Enable("/opt/my clock/lumora");  // the autostart folder is made
  ASSERT_TRUE(files_.entries.count(kUser));
  EXPECT_EQ(files_.entries.at(kUser).data, AutostartEntryText("/opt/my clock/lumora"));
  EXPECT_EQ(files_.entries.at(kUser).mode, 0644u);
  EXPECT_TRUE(entry.Enabled());
  entry.Enable("/usr/bin/lumora");  // written again: the program's path of this run
  EXPECT_EQ(files_.entries.at(kUser).data, AutostartEntryText("/usr/bin/lumora"));

  entry.Disable();
  EXPECT_FALSE(files_.entries.count(kUser));
  EXPECT_FALSE(entry.Enabled());
  entry.Disable();  // nothing there: nothing to do
  EXPECT_FALSE(entry.Enabled());
}

TEST_F(AutostartEntryTest, WhatIsThereDecidesTheTick) {
  struct Case {
    const char* what;
    std::optional<std::string> user;    // the user's entry
    std::optional<std::string> system;  // the system's
    bool enabled;
  };
  const std::string starts = "[Desktop Entry]\nExec=lumora\n";
  const std::string hidden = "[Desktop Entry]\nHidden=true\n";
  const Case cases[] = {
      {"none", std::nullopt, std::nullopt, false},
      {"the user's", starts, std::nullopt, true},
      {"the user's, hidden", hidden, std::nullopt, false},
      {"the system's", std::nullopt, starts, true},
      {"the system's, hidden by the user's", hidden, starts, false},
      {"the system's switched off, the user's on", starts, hidden, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files_.entries.erase(kUser);
    files_.entries.erase(kSystem);
    files_.Folder("/home/u/.config");
    files_.Folder("/home/u/.config/autostart");
    files_.Folder("/etc/xdg/autostart");
    if (c.user) files_.File(kUser, *c.user);
    if (c.system) files_.File(kSystem, *c.system);
    // A user's entry decides alone when there is one: hidden over a starting system entry gives
    // false, starting over a hidden one true. The system's counts only without it.
    EXPECT_EQ(Entry().Enabled(), c.enabled);
  }
}

TEST_F(AutostartEntryTest, AnEntryRemovedByHandShowsUnticked) {
  AutostartEntry entry = Entry();
  entry.Enable("/usr/bin/lumora");
  // Removed behind the object's back: the same entry has to look again at each Enabled and not
  // remember its own Enable.
  files_.entries.erase(kUser);
  EXPECT_FALSE(entry.Enabled());
}

TEST_F(AutostartEntryTest, UntickingASystemEntryHidesIt) {
  files_.Folder("/etc/xdg/autostart");
  files_.File(kSystem, "[Desktop Entry]\nExec=lumora\n");
  AutostartEntry entry = Entry();
  EXPECT_TRUE(entry.Enabled());
  // The system's file is left alone, so the clock can only be switched off by a user's entry of
  // the same name that says not to start.
  entry.Disable();
  ASSERT_TRUE(files_.entries.count(kUser));
  EXPECT_FALSE(EntryStartsProgram(files_.entries.at(kUser).data));
  EXPECT_FALSE(entry.Enabled());
  EXPECT_EQ(files_.entries.at(kSystem).data, "[Desktop Entry]\nExec=lumora\n");  // untouched
  entry.Enable("/usr/bin/lumora");
  EXPECT_TRUE(entry.Enabled());
}

TEST_F(AutostartEntryTest, AUsersEntryThroughALinkCounts) {
  files_.Folder("/home/u/.config");
  files_.Folder("/home/u/.config/autostart");
  files_.Folder("/home/u/dotfiles");
  files_.File("/home/u/dotfiles/lumora.desktop", "[Desktop Entry]\nExec=lumora\n");
  // Relative to the link's own folder: two steps up from /home/u/.config/autostart is /home/u.
  // FakeFiles follows no links by itself, so Enabled has to resolve this one.
  files_.Link(kUser, "../../dotfiles/lumora.desktop");
  EXPECT_TRUE(Entry().Enabled());
  Entry().Disable();  // the link goes, what it points at stays
  EXPECT_FALSE(files_.entries.count(kUser));
  EXPECT_TRUE(files_.entries.count("/home/u/dotfiles/lumora.desktop"));
}

TEST_F(AutostartEntryTest, FailuresAreSaidAndLeaveNothingBehind) {
  struct Case {
    const char* what;
    const char* failing;  // the file operation that fails
    void (*step)(AutostartEntry&);
    const char* said;
  };
  const auto enable = [](AutostartEntry& e) { e.Enable("/usr/bin/lumora"); };
  const auto disable = [](AutostartEntry& e) { e.Disable(); };
  const Case cases[] = {
      {"no folder can be made", "MakeFolders", enable,
       "Не удаётся записать файл автозапуска "
       "«/home/u/.config/autostart/org.example.lumora.desktop»"},
      {"a folder that cannot be written", "CreateNew", enable,
       "Не удаётся записать файл автозапуска "
       "«/home/u/.config/autostart/org.example.lumora.desktop»"},
      {"a write that fails", "Write", enable,
       "Не удаётся записать файл автозапуска "
       "«/home/u/.config/autostart/org.example.lumora.desktop»"},
      {"an entry that cannot be removed", "Remove", disable,
       "Не удаётся удалить файл автозапуска "
       "«/home/u/.config/autostart/org.example.lumora.desktop»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files_ = FakeFiles();
    files_.Folder("/home");
    files_.Folder("/home/u");
    // Disable needs an entry to fail on. The other cases start without one, so a failed Enable
    // must leave none.
    if (std::string(c.failing) == "Remove") {
      files_.Folder("/home/u/.config");
      files_.Folder("/home/u/.config/autostart");
      files_.File(kUser, "[Desktop Entry]\nExec=lumora\n");
    }
    files_.failing = c.failing;
    EXPECT_EQ(Outcome(c.step), c.said);
    files_.failing.clear();
    // In the "Write" case CreateNew has already made a file, which must be taken away again after
    // the failure.
    for (const auto& [path, entry] : files_.entries)
      EXPECT_EQ(path.find(".tmp"), std::string::npos) << path;
    // Only the failed removal leaves an entry in place, so only there is the tick still on.
    EXPECT_EQ(Entry().Enabled(), std::string(c.failing) == "Remove") << "the tick follows";
  }
}

TEST_F(AutostartEntryTest, NoFolderOrAPathNoEntryCanHoldIsSaid) {
  // Without a folder Disable has nothing to undo and stays quiet, while Enable cannot do what was
  // asked and throws.
  AutostartEntry nowhere(std::nullopt, "org.example.lumora.desktop", files_);
  EXPECT_FALSE(nowhere.Enabled());
  EXPECT_THROW(nowhere.Enable("/usr/bin/lumora"), std::runtime_error);
  EXPECT_NO_THROW(nowhere.Disable());
  EXPECT_THROW(Entry().Enable("/o/\xff\xfe/lumora"), std::runtime_error);  // not UTF-8
  EXPECT_THROW(Entry().Enable("/o/a\x01b/lumora"), std::runtime_error);    // a control character
  EXPECT_TRUE(files_.entries.count(kUser) == 0);
}

// The menu item's tick shows what the system has: at each opening of the menu, after a
// click, and after a click that failed.
TEST(StartAtLogin, TheTickShowsWhatTheSystemHas) {
  const MenuItem* item = nullptr;
  for (const MenuItem& i : kMenuItems)
    if (i.caption == "Запускать при входе в систему") item = &i;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->parent, "N7");  // under "Настройки"

  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  s.startsAtLogin = true;  // an entry made before this run
  MenuOpening(m, s);
  EXPECT_TRUE(m.startAtLogin);

  // The click asks for the opposite of the tick: it is on, so SetStartsAtLogin(false) is called.
  ChooseMenuItem(m, s, *item);
  EXPECT_EQ(s.calls.back(), "no start at login");
  EXPECT_FALSE(m.startAtLogin || s.startsAtLogin);

  ChooseMenuItem(m, s, *item);
  EXPECT_TRUE(m.startAtLogin && s.startsAtLogin);

  // Set directly, without a call through the model, so the tick stays on until MenuOpening reads
  // the state again.
  s.startsAtLogin = false;  // removed by hand
  MenuOpening(m, s);
  EXPECT_FALSE(m.startAtLogin);

  // The fake throws this before it changes startsAtLogin, so the system still has no entry and the
  // tick must stay off.
  s.startAtLoginError = "Не удаётся записать файл автозапуска «/x»";
  EXPECT_THROW(ChooseMenuItem(m, s, *item), std::runtime_error);
  EXPECT_FALSE(m.startAtLogin) << "a failed tick shows what is there";
}

}  // namespace
