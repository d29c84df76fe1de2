// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file over a file system held in memory, for what a real one cannot be made to
// do on demand: a file its owner may not read even as root, reads that fail or never end,
// any single step of a save failing, processes that run or have ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/file_system.h"
#include "settings/settings_file.h"
#include "support/fake_files.h"

namespace fs = std::filesystem;

namespace {

const std::string kFile = "/cfg/lumora_v3.ini";
// kOld and kNew differ in one value only, so comparing the whole text shows which of the two a
// file holds, and that the rest came through unchanged.
const std::string kOld = "[FORM1]\r\nForm1Top=153\r\n; the user's own note\r\n";
const std::string kNew = "[FORM1]\r\nForm1Top=16\r\n; the user's own note\r\n";
const SettingsLocation kLocation{kFile, std::nullopt};

// Turns the result of a save into text, so that a test can compare success and failure in one
// check. Only runtime errors are caught; another exception leaves the function and fails the test.
std::string SaveOutcome(SettingsFile& file, const std::string& text) {
  try {
    file.Save(text);
    return "saved";
  } catch (const std::runtime_error& e) {
    return e.what();
  }
}

class SettingsFileFaultTest : public testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so tests share no files. Cases looped over
  // inside one test do share files_, and so they reset what the case before left behind.
  void SetUp() override { files_.Folder("/cfg"); }
  FakeFiles files_;
};

struct UnreadableCase {
  // spoil changes the entry in place, after it has been put into the file system with kOld as its
  // data.
  const char* what;
  std::function<void(FakeEntry&)> spoil;
  SettingsStatus status;
  const char* reason;  // in the line for the user
};

TEST_F(SettingsFileFaultTest, AFileThatCannotBeReadWholeIsNeverWrittenOver) {
  const UnreadableCase cases[] = {
      {"its owner may not read it", [](FakeEntry& e) { e.readable = false; },
       SettingsStatus::kUnreadable, "не читается (Permission denied)"},
      {"reading fails in the middle", [](FakeEntry& e) { e.failAt = 20; },
       SettingsStatus::kUnreadable, "не читается"},
      {"its size says little but it never ends",  // as files under /proc do
       [](FakeEntry& e) {
         e.data.clear();
         e.endless = true;
       },
       SettingsStatus::kTooLarge, "больше 1 МиБ, поэтому не прочитан"},
  };
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Erased first, so that the flags set by the case before don't carry over to this one.
    files_.entries.erase(kFile);
    c.spoil(files_.File(kFile, kOld));
    // Read after spoil has run, because the endless case empties the data.
    const std::string before = files_.entries.at(kFile).data;
    // The byte count and the list of changes run on for the life of files_, so both start afresh
    // for each case.
    files_.bytesRead = 0;
    files_.changed.clear();
    SettingsFile file(kLocation, files_);
    const SettingsRead read = file.Load();
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.text, std::nullopt);
    // One byte past the limit is enough to know that a file is too large. Without this bound the
    // endless file would be read forever.
    EXPECT_LE(files_.bytesRead, static_cast<long long>(kMaxSettingsFileSize) + 1);
    const std::optional<std::string> problem = file.Problem();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(kFile), std::string::npos) << *problem;
    EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
    EXPECT_EQ(SaveOutcome(file, kNew), "Unable to write to lumora_v3.ini");
    // The list is empty, so the save was refused before it made even a temporary file.
    EXPECT_EQ(files_.changed, std::vector<std::string>{});
    EXPECT_EQ(files_.entries.at(kFile).data, before);
  }
}

// What the start found at the file's place, which it could not use.
struct UnusableAtStart {
  // make gets the whole file system, not one entry, since what stands at the file's place may be a
  // folder.
  const char* what;
  std::function<void(FakeFiles&)> make;
};

// A SettingsFile remembers that its first read failed, and a later good read does not lift that.
// Otherwise settings the run never took in would be replaced by its own.
TEST_F(SettingsFileFaultTest, ARunThatCouldNotReadTheFileAtStartNeverWritesOverIt) {
  const UnusableAtStart starts[] = {
      {"a file its owner may not read", [](FakeFiles& f) { f.File(kFile, kOld).readable = false; }},
      {"a file over 1 MiB",
       [](FakeFiles& f) { f.File(kFile, std::string(kMaxSettingsFileSize + 1, ';')); }},
      {"a folder", [](FakeFiles& f) { f.Folder(kFile); }},
      {"a FIFO", [](FakeFiles& f) { f.File(kFile, "").kind = EntryKind::kOther; }},
  };
  for (const UnusableAtStart& c : starts) {
    SCOPED_TRACE(c.what);
    files_.entries.clear();
    files_.Folder("/cfg");
    c.make(files_);
    SettingsFile file(kLocation, files_);
    // The case only counts if this first read gives no text, hence ASSERT.
    ASSERT_FALSE(file.Load().text);
    ASSERT_TRUE(file.Problem());

    // The user puts it right during the run (chmod 644, a smaller file, a file where the
    // folder was): the close reads it again, and still writes nothing over it.
    files_.entries.erase(kFile);
    files_.File(kFile, kOld);
    files_.changed.clear();
    // Done twice, to show that neither a good read nor a refused save makes the next save go
    // through.
    for (int close = 0; close < 2; ++close) {
      ASSERT_EQ(file.Load().text, kOld);
      EXPECT_EQ(SaveOutcome(file, kNew), "Unable to write to lumora_v3.ini");
    }
    EXPECT_EQ(files_.entries.at(kFile).data, kOld);
    EXPECT_EQ(files_.changed, std::vector<std::string>{});

    // Where nothing is left, a save writes over nothing: it makes the file, which from
    // then on is this run's own.
    files_.entries.erase(kFile);
    // The first save finds nothing at the place and makes the file; the second has a file to
    // replace and may, because this run made it. No Load comes between them.
    EXPECT_EQ(SaveOutcome(file, kNew), "saved");
    EXPECT_EQ(SaveOutcome(file, kNew + ";"), "saved");
    EXPECT_EQ(files_.entries.at(kFile).data, kNew + ";");
  }
}

// The opposite of the test above: here the first read succeeded, so a later failure blocks saving
// only until a read succeeds again.
TEST_F(SettingsFileFaultTest, AFileReadAtStartIsWrittenOnceItCanBeReadAgain) {
  files_.File(kFile, kOld);
  SettingsFile file(kLocation, files_);
  ASSERT_EQ(file.Load().text, kOld);
  files_.entries.at(kFile).readable = false;  // the user takes the mode away for a while
  ASSERT_EQ(file.Load().status, SettingsStatus::kUnreadable);
  EXPECT_EQ(SaveOutcome(file, kNew), "Unable to write to lumora_v3.ini");
  files_.entries.at(kFile).readable = true;
  ASSERT_EQ(file.Load().text, kOld);
  EXPECT_EQ(SaveOutcome(file, kNew), "saved");
  EXPECT_EQ(files_.entries.at(kFile).data, kNew);
}

TEST_F(SettingsFileFaultTest, ALinksTargetIsMadeOnlyInAFolderThatExists) {
  // The link itself stands in a folder that exists, but its target's folder does not, so the
  // status is the same kMissing as for a plain new file. Only Problem() tells the two apart.
  files_.Link(kFile, "/dotfiles/real.ini");
  SettingsFile file(kLocation, files_);
  ASSERT_EQ(file.Load().status, SettingsStatus::kMissing);
  const std::optional<std::string> problem = file.Problem();
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("/dotfiles/real.ini"), std::string::npos) << *problem;
  EXPECT_EQ(SaveOutcome(file, kNew), "Unable to write to lumora_v3.ini");
  EXPECT_EQ(files_.entries.count("/dotfiles"), 0u);  // no folder made for it
  EXPECT_EQ(files_.changed, std::vector<std::string>{});

  // The same SettingsFile goes on: reading again clears the problem, and the save then writes the
  // link's target and leaves the link a link.
  files_.Folder("/dotfiles");  // the user makes it
  ASSERT_EQ(file.Load().status, SettingsStatus::kMissing);
  EXPECT_FALSE(file.Problem());
  EXPECT_EQ(SaveOutcome(file, kNew), "saved");
  EXPECT_EQ(files_.entries.at("/dotfiles/real.ini").data, kNew);
  EXPECT_EQ(files_.entries.at(kFile).kind, EntryKind::kSymlink);

  // The settings' own folder is still made when it is missing.
  files_.entries.clear();
  // Here /cfg itself is gone. That is no problem to report, as the save makes this folder, unlike
  // the folder of a link's target.
  SettingsFile fresh(kLocation, files_);
  ASSERT_EQ(fresh.Load().status, SettingsStatus::kMissing);
  EXPECT_FALSE(fresh.Problem());
  EXPECT_EQ(SaveOutcome(fresh, kNew), "saved");
  EXPECT_EQ(files_.entries.at(kFile).data, kNew);
}

// Runs each step of a save as the failing one, both with an old file to replace and with none.
TEST_F(SettingsFileFaultTest, AFailingStepLeavesTheOldFileAndNoTemporaryFile) {
  for (const char* step :
       {"MakeFolders", "CreateNew", "SetMode", "Write", "Sync", "Close", "Rename"}) {
    for (bool exists : {true, false}) {
      SCOPED_TRACE(std::string(step) + (exists ? ", replacing" : ", making"));
      files_.entries.clear();
      if (exists) {
        files_.Folder("/cfg");
        files_.File(kFile, kOld).mode = 0600;
      }
      SettingsFile file(kLocation, files_);
      // Load comes before the failure is set, so that only the save meets it.
      file.Load();
      files_.failing = step;
      // Two of the steps don't occur in one of the situations: no folder is made when /cfg is
      // there, and no mode is set when there is no old file to take it from. The failure is then
      // never met and the save must succeed.
      const bool stepRuns =
          exists ? std::string(step) != "MakeFolders" : std::string(step) != "SetMode";
      EXPECT_EQ(SaveOutcome(file, kNew), stepRuns ? "Unable to write to lumora_v3.ini" : "saved");
      // Folders are left out, since a save that fails after making /cfg may leave it behind. What
      // remains shows a forgotten temporary file as an extra name.
      std::set<std::string> names;
      for (const auto& [key, entry] : files_.entries)
        if (entry.kind != EntryKind::kDirectory) names.insert(key);
      if (stepRuns) {
        EXPECT_EQ(names, exists ? std::set<std::string>{kFile} : std::set<std::string>{});
        if (exists) {
          EXPECT_EQ(files_.entries.at(kFile).data, kOld);
        }
      } else {
        EXPECT_EQ(names, std::set<std::string>{kFile});
        EXPECT_EQ(files_.entries.at(kFile).data, kNew);
      }
      files_.failing.clear();
    }
  }
}

TEST_F(SettingsFileFaultTest, AReplacedFileKeepsItsModeAndANewOneGetsTheUsual) {
  // 0600 stands for a file the user has closed to others; a save that replaced it with the usual
  // mode would open it up.
  files_.File(kFile, kOld).mode = 0600;
  SettingsFile file(kLocation, files_);
  file.Load();
  file.Save(kNew);
  EXPECT_EQ(files_.entries.at(kFile).mode, 0600u);
  // With the old file gone, the second save has no mode to carry over. The new file must get the
  // default of a FakeEntry and not the 0600 seen before.
  files_.entries.erase(kFile);
  file.Save(kNew);
  EXPECT_EQ(files_.entries.at(kFile).mode, FakeEntry{}.mode);
}

TEST_F(SettingsFileFaultTest, TemporaryFilesOfEndedProcessesGoThoseOfRunningOnesStay) {
  // 200 is the only id that counts as running. The fake's own process id is 100, so a file with
  // that number can only be a leftover of an earlier process and is removed although the id is in
  // use.
  files_.running = {200};
  files_.File(kFile, kOld);
  // The target of the link below. Removing a leftover has to take away the link and leave this
  // file as it is.
  files_.File("/victim", "not a temporary file");
  files_.File("/cfg/lumora_v3.ini.200.tmp", "being written");  // runs
  files_.File("/cfg/lumora_v3.ini.300.tmp", "left");           // ended
  files_.File("/cfg/lumora_v3.ini.100.tmp", "left");           // this process's id, reused
  files_.Link("/cfg/lumora_v3.ini.301.tmp", "/victim");        // ended
  files_.Folder("/cfg/lumora_v3.ini.302.tmp");                 // ended, but a folder
  // From here on the names only resemble temporary files: something after the ending, another
  // file's name, a letter in the number, and a number too large for a process id. They all must
  // stay.
  files_.File("/cfg/lumora_v3.ini.303.tmp.old", "");
  files_.File("/cfg/other.ini.304.tmp", "");
  files_.File("/cfg/lumora_v3.ini.3x5.tmp", "");
  files_.File("/cfg/lumora_v3.ini.12345678901234567890.tmp", "");  // no process id
  SettingsFile file(kLocation, files_);
  file.Load();
  file.Save(kNew);
  std::vector<std::string> removed;
  // The list also holds "made" and "renamed" entries. rfind with position 0 tests for the prefix,
  // and 8 is the length of "removed " with its space.
  for (const std::string& change : files_.changed)
    if (change.rfind("removed ", 0) == 0) removed.push_back(change.substr(8));
  // Sorted, as the order in which leftovers are removed is not part of what is checked.
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed,
            (std::vector<std::string>{"/cfg/lumora_v3.ini.100.tmp", "/cfg/lumora_v3.ini.300.tmp",
                                      "/cfg/lumora_v3.ini.301.tmp"}));
  EXPECT_EQ(files_.entries.at("/victim").data, "not a temporary file");
  EXPECT_EQ(files_.entries.at("/cfg/lumora_v3.ini.200.tmp").data, "being written");
  EXPECT_EQ(files_.entries.at(kFile).data, kNew);
}

TEST_F(SettingsFileFaultTest, TemporaryFilesAreLookedForBesideTheLinksTarget) {
  files_.Folder("/dotfiles");
  files_.File("/dotfiles/real.ini", kOld);
  files_.File("/dotfiles/real.ini.300.tmp", "left");
  files_.File("/cfg/lumora_v3.ini.300.tmp", "not the target's");
  // A relative target is taken from the link's own folder: /cfg/../dotfiles is /dotfiles.
  files_.Link(kFile, "../dotfiles/real.ini");
  SettingsFile file(kLocation, files_);
  ASSERT_EQ(file.Load().text, kOld);
  file.Save(kNew);
  // The exact list fixes the order: leftovers go first, then the temporary file is made in the
  // target's folder and renamed over the target. The .300.tmp file in /cfg is not in it, so it was
  // left alone.
  EXPECT_EQ(files_.changed, (std::vector<std::string>{
                                "removed /dotfiles/real.ini.300.tmp",
                                "made /dotfiles/real.ini.100.tmp",
                                "renamed /dotfiles/real.ini.100.tmp to /dotfiles/real.ini",
                            }));
  EXPECT_EQ(files_.entries.at(kFile).kind, EntryKind::kSymlink);
  EXPECT_EQ(files_.entries.at("/dotfiles/real.ini").data, kNew);
}

TEST_F(SettingsFileFaultTest, AFileThatAppearsDuringTheMakingOfANewOneIsKept) {
  // Another clock's save puts its file there while this one writes its temporary file.
  struct Racing : FakeFiles {
    // Sync comes after Load has found nothing and after the temporary file is made, but before
    // that file gets its final name, which is the moment at which another program's file would be
    // lost.
    bool Sync(int fd) override {
      File(kFile, kOld);
      // The sync itself goes on as usual, so the refusal below comes from the file found in the
      // way and not from a failed step.
      return FakeFiles::Sync(fd);
    }
  } racing;
  racing.Folder("/cfg");
  SettingsFile raced(kLocation, racing);
  ASSERT_EQ(raced.Load().status, SettingsStatus::kMissing);
  EXPECT_EQ(SaveOutcome(raced, kNew), "Unable to write to lumora_v3.ini");
  EXPECT_EQ(racing.entries.at(kFile).data, kOld);
  // The refused save has also cleared away its own temporary file.
  EXPECT_EQ(racing.entries.count("/cfg/lumora_v3.ini.100.tmp"), 0u);
}

}  // namespace
