// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "appearance/palette.h"
#include "appearance/scaling.h"
#include "display/layout.h"
#include "settings/ini_document.h"
#include "settings/stored_layout.h"
#include "shell/form_lifecycle.h"
#include "support/fake_services.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    lines.push_back(text.substr(pos, end - pos));
    pos = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// `text` with every `from` replaced by `to`.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
  return text;
}

// The line end of a file made from nothing: what the system's own profile functions write.
#ifdef _WIN32
constexpr std::string_view kNewFileLineEnd = "\r\n";
#else
constexpr std::string_view kNewFileLineEnd = "\n";
#endif

// A model as the program starts it: designed, then created with the file `s` holds.
MainWindowModel Started(FakeServices& s) {
  MainWindowModel m = DefaultMainWindow();
  MainWindowCreated(m, s);
  return m;
}

// What a start with no settings file makes of `m`: the layout read is noted as the file's,
// and the colour step paints the groups from the indices (the only other start-up steps
// that change anything here).
MainWindowModel ColoursApplied(MainWindowModel m) {
  RememberStoredLayout(m);
  StartupColourStep(m);
  return m;
}

TEST(SettingsKeys, TheTableHas763UniqueKeysInFiveSections) {
  const auto& keys = SettingsKeys();
  ASSERT_EQ(keys.size(), 763u);
  std::vector<std::string> sections;
  std::set<std::string> names;
  for (const SettingsKey& k : keys) {
    if (sections.empty() || sections.back() != k.section) sections.push_back(k.section);
    std::string name = k.section + "/" + k.key;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    names.insert(name);
  }
  EXPECT_EQ(sections, (std::vector<std::string>{"FORM1", "Image", "schet4ik", "cvet", "setting"}));
  EXPECT_EQ(names.size(), 763u);  // no two keys match each other

  // The 188 face cells, each once.
  std::vector<int> cells(kCellCreationOrder.begin(), kCellCreationOrder.end());
  std::sort(cells.begin(), cells.end());
  std::vector<int> faceCells(188);
  std::iota(faceCells.begin(), faceCells.end(), 1);
  EXPECT_EQ(cells, faceCells);
}

// Line of the file made from nothing that holds the key at `place` (1 to 763).
std::size_t LineOfPlace(int place) {
  const int headersBefore = place <= 4     ? 1
                            : place <= 756 ? 2
                            : place == 757 ? 3
                            : place <= 761 ? 4
                                           : 5;
  return static_cast<std::size_t>(place - 1 + headersBefore);
}

TEST(WriteParams, FirstCloseWritesEveryKeyInOrderWithTheDesignValues) {
  FakeServices s;
  MainWindowModel m = Started(s);
  EXPECT_TRUE(m == ColoursApplied(DefaultMainWindow()));  // no file: nothing changes
  MainWindowClosing(m, s);
  ASSERT_TRUE(s.settingsText);
  // Every line ends with the system's line end; the rest is read with LF ends.
  const std::string text = Replaced(*s.settingsText, kNewFileLineEnd, "\n");
  EXPECT_EQ(Replaced(text, "\n", kNewFileLineEnd), *s.settingsText);
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 768u);  // 763 keys and 5 section lines
  EXPECT_TRUE(
      text.starts_with("[FORM1]\nForm1Top=153\nForm1Left=311\nform1.Width=811\nform1.Height=334\n"
                       "[Image]\nImage27.Height=25\nImage29.Height=33\n"));
  EXPECT_TRUE(
      text.ends_with("Image56.Left=536\n[schet4ik]\nX=22\n[cvet]\n1=1\n2=2\n3=3\n4=9\n"
                     "[setting]\nbt=0\nfs=0\n"));

  // Where each run of the cell order begins and ends, for each of the four properties.
  const struct {
    int place;
    const char* line;
  } spots[] = {
      {31, "Image54.Height=33"},  {32, "Image57.Height=33"},  {57, "Image82.Height=33"},
      {58, "Image1.Height=33"},   {72, "Image15.Height=33"},  {73, "Image17.Height=33"},
      {82, "Image26.Height=33"},  {83, "Image83.Height=15"},  {188, "Image188.Height=15"},
      {189, "Image16.Height=33"}, {190, "Image28.Height=25"}, {192, "Image56.Height=25"},
      {193, "Image27.Width=25"},  {380, "Image56.Width=25"},  {381, "Image27.Top=69"},
      {434, "Image1.Top=21"},     {565, "Image16.Top=91"},    {568, "Image56.Top=129"},
      {569, "Image27.Left=244"},  {752, "Image188.Left=621"}, {756, "Image56.Left=536"},
  };
  for (const auto& spot : spots) EXPECT_EQ(lines[LineOfPlace(spot.place)], spot.line);
  EXPECT_EQ(s.settingsWrites, 1);
}

TEST(WriteParams, EveryKeyReadsBackIntoItsOwnTarget) {
  // Distinct values everywhere, so that two swapped targets show.
  MainWindowModel written = DefaultMainWindow();
  for (int n = 1; n <= 188; ++n) {
    Cell& c = written.Image(n);
    c.Left = 1000 + n;
    c.Top = -2000 - n;
    c.Width = 3000 + n;
    c.Height = 4000 + n;
  }
  written.Top = INT32_MIN;
  written.Left = INT32_MAX;
  written.ClientWidth = 5;
  written.ClientHeight = 6;
  written.ScaleCounter = -7;
  written.TimeColorIndex = 8;
  written.TimeDotsColorIndex = 9;
  written.DateColorIndex = 10;
  written.DateDotsColorIndex = 11;
  written.stripHidden = true;
  const std::string text = WriteParamsToText(written, "", "\n");
  const std::vector<std::string> lines = Lines(text);
  EXPECT_EQ(lines[1], "Form1Top=-2147483648");
  EXPECT_EQ(lines[2], "Form1Left=2147483647");
  EXPECT_EQ(lines[LineOfPlace(5)], "Image27.Height=4027");
  EXPECT_EQ(lines[LineOfPlace(381)], "Image27.Top=-2027");
  EXPECT_EQ(lines[LineOfPlace(762)], "bt=1");
  EXPECT_EQ(lines[LineOfPlace(763)], "fs=0");

  MainWindowModel read;  // every cell at 0
  read.stayOnTop = true;
  ReadParamsFromText(read, text);
  for (int n = 1; n <= 204; ++n) {
    SCOPED_TRACE(n);
    const Cell& r = read.Image(n);
    const Cell& w = n <= 188 ? written.Image(n) : Cell{};  // holders and palette: not stored
    EXPECT_EQ(std::tuple(r.Left, r.Top, r.Width, r.Height),
              std::tuple(w.Left, w.Top, w.Width, w.Height));
  }
  EXPECT_EQ(read.Top, written.Top);
  EXPECT_EQ(read.Left, written.Left);
  EXPECT_EQ(read.ClientWidth, 5);
  EXPECT_EQ(read.ClientHeight, 6);
  EXPECT_EQ(read.ScaleCounter, -7);
  EXPECT_EQ(read.TimeColorIndex, 8);
  EXPECT_EQ(read.TimeDotsColorIndex, 9);
  EXPECT_EQ(read.DateColorIndex, 10);
  EXPECT_EQ(read.DateDotsColorIndex, 11);
  EXPECT_TRUE(read.stripHidden);
  EXPECT_FALSE(read.stayOnTop);
}

// The design layout with every face cell one pixel further right and one narrower, written
// out without the line of Image40's width.
std::string FileWithoutOneCellKey(MainWindowModel& moved) {
  moved = DefaultMainWindow();
  for (int n = 1; n <= 188; ++n) {
    moved.Image(n).Left += 1;
    moved.Image(n).Width -= 1;
  }
  std::string text = WriteParamsToText(moved, "", "\n");
  const std::string line = "Image40.Width=32\n";
  text.erase(text.find(line), line.size());
  return text;
}

TEST(ReadParams, EdgeCasesOfTheFile) {
  const MainWindowModel design = DefaultMainWindow();
  MainWindowModel moved;
  struct Case {
    const char* what;
    std::string file;
    std::function<void(const MainWindowModel&)> started;  // checks the window at start
    std::function<void(const std::string&)> closed;       // checks the file the close wrote
  };
  const Case cases[] = {
      {"only cvet/3", "[cvet]\n3=7\n",
       [&](const MainWindowModel& m) {
         MainWindowModel expected = design;
         expected.DateColorIndex = 7;
         EXPECT_TRUE(m == ColoursApplied(expected));
       },
       [](const std::string& written) {
         const IniDocument file(written);
         for (const SettingsKey& k : SettingsKeys())
           EXPECT_TRUE(file.Get(k.section, k.key)) << k.section << "/" << k.key;
         EXPECT_TRUE(written.starts_with("[cvet]\n3=7\n1=1\n2=2\n4=9\n[FORM1]\n"));
       }},
      {"bt=2", "[setting]\nbt=2\n",
       [](const MainWindowModel& m) {
         EXPECT_TRUE(m.stripHidden);
         EXPECT_FALSE(m.closeButton.Visible);  // ApplyStripHidden ran at start-up
       },
       [](const std::string& written) {
         EXPECT_EQ(IniDocument(written).Get("setting", "bt"), "1");
       }},
      {"X=abc", "[schet4ik]\nX=abc\n",
       [](const MainWindowModel& m) { EXPECT_EQ(m.ScaleCounter, 22); },
       [](const std::string& written) { EXPECT_TRUE(written.starts_with("[schet4ik]\nX=22\n")); }},
      {"Form1Top=0x10", "[FORM1]\nForm1Top=0x10\n",
       [](const MainWindowModel& m) { EXPECT_EQ(m.Top, 16); },
       [](const std::string& written) {
         EXPECT_TRUE(written.starts_with("[FORM1]\nForm1Top=16\nForm1Left=311\n"));
       }},
      {"a missing cell key", FileWithoutOneCellKey(moved),
       [&](const MainWindowModel& m) {
         EXPECT_EQ(m.Image(40).Width, 33);
         EXPECT_EQ(m.Image(40).Left, moved.Image(40).Left);
         EXPECT_EQ(m.Image(41).Width, 32);
         MainWindowModel expected = moved;
         expected.Image(40).Width = 33;
         EXPECT_TRUE(m == ColoursApplied(expected));
       },
       [](const std::string& written) {
         EXPECT_EQ(IniDocument(written).Get("Image", "Image40.Width"), "33");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeServices s;
    s.settingsText = c.file;
    MainWindowModel m = Started(s);
    c.started(m);
    MainWindowClosing(m, s);
    c.closed(*s.settingsText);
  }
}

TEST(ReadParams, TicksAreNumbersAndSettingOneRunsNoHandler) {
  const struct {
    const char* value;
    bool ticked;
  } cases[] = {{"0", false}, {"1", true},   {"-1", true}, {"0x0", false},
               {"$2", true}, {"abc", true}, {"", true},   {" 0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    MainWindowModel m = DefaultMainWindow();
    m.stayOnTop = true;  // the current value stays when the text is no number
    ReadParamsFromText(m, std::string("[setting]\nfs=") + c.value + "\nbt=1\n");
    EXPECT_EQ(m.stayOnTop, c.ticked);
    EXPECT_EQ(m.formStyle, FormStyle::Normal);
    EXPECT_TRUE(m.stripHidden);
    EXPECT_TRUE(m.closeButton.Visible);
  }
}

TEST(MainWindowCreated, DefaultsComeBeforeTheFileAndStoredTicksAfterIt) {
  FakeServices s;
  s.settingsText = "[cvet]\n1=5\n[setting]\nfs=1\n";
  MainWindowModel m = DefaultMainWindow();
  m.ScaleCounter = 5;    // left over: the default replaces it
  m.TimeColorIndex = 4;  // the file replaces the default
  MainWindowCreated(m, s);
  EXPECT_EQ(m.ScaleCounter, 22);
  EXPECT_EQ(m.TimeColorIndex, 5);
  EXPECT_EQ(m.formStyle, FormStyle::StayOnTop);
  EXPECT_EQ(s.settingsReads, 1);
  EXPECT_EQ(s.settingsWrites, 0);
}

TEST(MainWindowClosing, AFailedWriteKeepsTheWindowOpenAndTheNextCloseWrites) {
  FakeServices s;
  s.settingsText = "[cvet]\n3=7\n";
  MainWindowModel m = Started(s);
  s.failSettingsWrite = true;
  try {
    MainWindowClosing(m, s);
    ADD_FAILURE() << "the close went on";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unable to write to lumora_v3.ini");
  }
  EXPECT_TRUE(m.TrayIconEnabled);
  EXPECT_EQ(s.settingsText, "[cvet]\n3=7\n");
  s.failSettingsWrite = false;
  MainWindowClosing(m, s);
  EXPECT_FALSE(m.TrayIconEnabled);
  EXPECT_EQ(s.settingsWrites, 1);
  EXPECT_EQ(Lines(*s.settingsText).size(), 768u);
}

TEST(WriteParams, AHandEditedFileKeepsEveryOtherByte) {
  const std::string edited =
      "; Lumora settings, edited by hand\r\n"
      "[Window Manager]\r\n"
      "Form1Top=1\r\n"
      "\r\n"
      "[ form1 ]\r\n"
      "  FORM1TOP = 0x10 \r\n"
      "form1.width='700'\r\n"
      "form1.Width=5\r\n"
      "; keep this\r\n"
      "\r\n"
      "[Extra]\r\n"
      "key = value ; not a comment";
  FakeServices s;
  s.settingsText = edited;
  MainWindowModel m = Started(s);
  EXPECT_EQ(m.Top, 16);
  EXPECT_EQ(m.ClientWidth, 700);
  m.Left = 40;  // the window was dragged
  MainWindowClosing(m, s);

  const std::string fresh = WriteParamsToText(m, "", "\r\n");
  const std::string expected =
      "; Lumora settings, edited by hand\r\n"
      "[Window Manager]\r\n"
      "Form1Top=1\r\n"
      "\r\n"
      "[ form1 ]\r\n"
      "  FORM1TOP = 16 \r\n"
      "form1.width=700\r\n"
      "form1.Width=5\r\n"
      "; keep this\r\n"
      "Form1Left=40\r\n"
      "form1.Height=334\r\n"
      "\r\n"
      "[Extra]\r\n"
      "key = value ; not a comment\r\n" +
      fresh.substr(fresh.find("[Image]\r\n"));
  EXPECT_EQ(*s.settingsText, expected);

  // Writing the same state again changes nothing.
  EXPECT_EQ(WriteParamsToText(m, expected, "\n"), expected);
}

// Three shrink steps, a close, and a new start: the shrunken geometry and the counter 19
// come back as they were.
TEST(Settings, ThreeShrinkStepsSurviveARestart) {
  FakeServices s;
  MainWindowModel first = Started(s);
  for (int i = 0; i < 3; ++i) ShrinkDisplay(first);
  ASSERT_EQ(first.ScaleCounter, 19);
  MainWindowClosing(first, s);
  EXPECT_EQ(IniDocument(*s.settingsText).Get("schet4ik", "X"), "19");
  EXPECT_EQ(IniDocument(*s.settingsText).Get("FORM1", "form1.Width"), "739");
  EXPECT_EQ(IniDocument(*s.settingsText).Get("FORM1", "form1.Height"), "298");

  MainWindowModel second = Started(s);
  for (int n = 1; n <= kFaceCells; ++n) EXPECT_EQ(second.Image(n), first.Image(n)) << n;
  EXPECT_EQ(second.ScaleCounter, 19);
  EXPECT_EQ(std::make_pair(second.ClientWidth, second.ClientHeight), std::make_pair(739, 298));
  GrowDisplay(second);  // and the steps go on from there
  EXPECT_EQ(second.ClientWidth, 763);
}

}  // namespace
