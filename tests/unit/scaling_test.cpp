// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/layout.h"
#include "shell/controls.h"
#include "support/fake_services.h"

namespace {

// The model's counters, tops, widths and window sizes are 32-bit integers; the tests set them at
// or near these two ends to see whether a step would overflow.
constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

// A cell's geometry, printed readably when a check fails.
struct Box {
  // The order matters: expected boxes are written below as {left, top, width, height} without
  // field names.
  int Left, Top, Width, Height;
  friend bool operator==(const Box&, const Box&) = default;
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as Box. Without it a failed check would print the raw bytes.
void PrintTo(const Box& b, std::ostream* os) {
  *os << "(" << b.Left << ", " << b.Top << ") " << b.Width << " x " << b.Height;
}
// Visibility and picture are left out, so equal boxes say nothing about them; ExpectSameModel
// compares those separately.
Box BoxOf(const Cell& c) {
  return {c.Left, c.Top, c.Width, c.Height};
}

// A face cell's row (0 to 4) and column number on its face, written out here from the
// faces' numbering so that the steps' own tables are checked against it.
struct Grid {
  // The row is -1 for the four time separators. Columns are counted from 0 on each face: up to 23
  // on the time face (last digit starts at 21) and up to 25 on the date face (last digit starts at
  // 23).
  int row;
  int column;
};

// Expands 14 digits of 13 cells each and then adds the six cells between digits, which gives 14 *
// 13 + 6 = 188 entries, one for each face cell.
std::map<int, Grid> FaceGrid() {
  // Cell position 1 to 13 -> (column in the digit, row).
  const std::pair<int, int> place[13] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 2},
                                         {1, 4}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}};
  // The gaps in the first-cell numbers are the separators: the second digit ends at 26 and the
  // third starts at 29, leaving 27 and 28. For cell 88 the digit starts at 83, so its position is
  // 6, whose place is {1, 0}, giving row 0 and column 0 + 1 = 1. Columns start again at 0 at cell
  // 83, where the date face begins.
  const std::pair<int, int> digits[14] = {// first cell, column of its left column
                                          {1, 0},    {14, 3},   {29, 9},   {42, 12}, {57, 18},
                                          {70, 21},  {83, 0},   {96, 3},   {110, 7}, {123, 10},
                                          {137, 14}, {150, 17}, {163, 20}, {176, 23}};
  std::map<int, Grid> grid;
  for (const auto& [first, column] : digits)
    for (int pos = 1; pos <= 13; ++pos)
      grid[first + pos - 1] = {place[pos - 1].second, column + place[pos - 1].first};
  // Columns 7 and 16 equal the distance these cells move left on a shrink step, as ClosedForm
  // states with its 7 * d and 16 * d. ClosedForm answers these cells before it uses the row, so -1
  // does not enter its sums.
  grid[27] = grid[28] = {-1, 7};  // time separators have no digit row
  grid[55] = grid[56] = {-1, 16};
  // The two date separators are single cells on the bottom row, in the columns left free between
  // digits: the digit at column 3 ends at 5 and the next starts at 7, which leaves 6.
  grid[109] = {4, 6};
  grid[136] = {4, 13};
  return grid;
}
// Built on the first call and shared by the tests after that. Lookups go through at(), so a cell
// number outside 1 to 188 throws instead of inserting an empty entry.
const std::map<int, Grid>& TheGrid() {
  static const std::map<int, Grid> grid = FaceGrid();
  return grid;
}

// The closed form of the scaling table: face cell `cell` at counter n, reached from the
// default layout at 22 (d = 22 - n).
Box ClosedForm(int cell, int n) {
  // Only the Left values are taken from the default layout; tops and sizes come from the formulas.
  // A step that moved cells by a wrong amount therefore can't agree with this by accident of
  // sharing the step's own tables.
  static const MainWindowModel def = DefaultMainWindow();
  const int d = 22 - n;
  const Grid g = TheGrid().at(cell);
  // The two cells of a pair shrink by 1 but move up by different amounts, 1 for the upper and 3
  // for the lower. At counter 21, d is 1: cell 27 is at (237, 68) and cell 28 at (237, 126), both
  // 24 x 24.
  if (cell == 27 || cell == 28 || cell == 55 || cell == 56) {
    const bool upper = cell == 27 || cell == 55;
    return {cell < 50 ? 244 - 7 * d : 536 - 16 * d, upper ? 69 - d : 129 - 3 * d, n + 3, n + 3};
  }
  // Rows are n + 13 apart, which is the cell size n + 11 and a gap of 2 that stays the same at
  // each counter. Cell 15 is in row 1, so at counter 21 its top is 21 + 34 = 55 and its size 32.
  if (cell <= 82)
    return {def.Image(cell).Left - g.column * d, 21 + g.row * (n + 13), n + 11, n + 11};
  // Below 8 a date cell can't get smaller than 1, so the size stops and the whole face only
  // slides, 11 left and 6 up per step, from its place at 8. Cell 83 is at (163, 136) at counter 8;
  // at 0 it has moved by 88 and 48, to (75, 88).
  if (n < 8) {
    const Box at8 = ClosedForm(cell, 8);
    return {at8.Left - 11 * (8 - n), at8.Top - 6 * (8 - n), 1, 1};
  }
  // A shrink moves column 0 right by 1, leaves column 1 where it is and moves the others left.
  // Cell 188 has row 4 and column 25, so one shrink moves it 24 left and 10 up, from (621, 284) to
  // (597, 274).
  return {def.Image(cell).Left + (1 - g.column) * d, 220 + 16 * g.row - (6 + g.row) * d, n - 7,
          n - 7};
}

// Steps are applied by direction: -1 is a shrink step, +1 a grow step.
void Step(MainWindowModel& m, int direction) {
  // Callers pass -1 or 1 only, since several tests also add the direction to a counter or multiply
  // a distance by it. A 0 would count as a grow step here.
  if (direction < 0)
    ShrinkDisplay(m);
  else
    GrowDisplay(m);
}

// The default layout after `steps` steps (negative: shrink steps).
MainWindowModel Reach(int steps) {
  // Starts from a new default layout on each call, so it shares nothing with Walk. The count is of
  // attempts: shrink steps past counter 0 are refused, so Reach(-22) already gives the smallest
  // layout.
  MainWindowModel m = DefaultMainWindow();
  for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) Step(m, steps < 0 ? -1 : 1);
  return m;
}

// The models at counters 0 to 40, each reached from the default layout one step at a time.
const std::vector<MainWindowModel>& Walk() {
  // The index is the counter. The default goes in at 22 first, then each loop works outward from
  // it, copying the neighbour just filled and taking one step; in another order a step would start
  // from an empty model. An error in a single step thus carries on into the models beyond it.
  static const std::vector<MainWindowModel> at = [] {
    std::vector<MainWindowModel> v(41);
    v[22] = DefaultMainWindow();
    for (int n = 21; n >= 0; --n) {
      v[static_cast<std::size_t>(n)] = v[static_cast<std::size_t>(n + 1)];
      ShrinkDisplay(v[static_cast<std::size_t>(n)]);
    }
    for (int n = 23; n <= 40; ++n) {
      v[static_cast<std::size_t>(n)] = v[static_cast<std::size_t>(n - 1)];
      GrowDisplay(v[static_cast<std::size_t>(n)]);
    }
    return v;
  }();
  return at;
}
// Valid for 0 to 40 only, as the index is not checked and a negative counter would become a huge
// one. The models are shared between tests, so a test that wants to step one copies it first.
const MainWindowModel& At(int counter) {
  return Walk()[static_cast<std::size_t>(counter)];
}

// The whole model equal, field by field (the model has no equality of its own, since its
// timers have none).
void ExpectSameModel(const MainWindowModel& actual, const MainWindowModel& expected) {
  // Uses EXPECT rather than ASSERT, so one call reports all the fields that differ. The loop runs
  // to kCellCount and not just over the 188 face cells, because cells outside the faces must stay
  // unchanged too.
  for (int n = 1; n <= MainWindowModel::kCellCount; ++n) {
    const Cell &a = actual.Image(n), &e = expected.Image(n);
    EXPECT_EQ(BoxOf(a), BoxOf(e)) << "Image" << n;
    EXPECT_EQ(a.Visible, e.Visible) << "Image" << n;
    EXPECT_EQ(a.picture.swatch, e.picture.swatch) << "Image" << n;
  }
  EXPECT_EQ(actual.ClientWidth, expected.ClientWidth);
  EXPECT_EQ(actual.ClientHeight, expected.ClientHeight);
  EXPECT_EQ(actual.ScaleCounter, expected.ScaleCounter);
  EXPECT_EQ(actual.Left, expected.Left);
  EXPECT_EQ(actual.Top, expected.Top);
  EXPECT_TRUE(actual.formStyle == expected.formStyle);
  // This list and the ones below are kept by hand. A field added to the model has to be added here
  // as well, or a step that changes it would go unnoticed. A failure names the control by its
  // index in this list.
  const StripControl MainWindowModel::*strip[] = {&MainWindowModel::closeButton,
                                                  &MainWindowModel::stopwatchStartButton,
                                                  &MainWindowModel::shrinkButton,
                                                  &MainWindowModel::growButton,
                                                  &MainWindowModel::stopwatchPauseButton,
                                                  &MainWindowModel::stopwatchResetButton,
                                                  &MainWindowModel::hoursBox,
                                                  &MainWindowModel::minutesBox,
                                                  &MainWindowModel::secondsBox,
                                                  &MainWindowModel::musicButton,
                                                  &MainWindowModel::countdownStartButton,
                                                  &MainWindowModel::alarmStopButton};
  for (std::size_t i = 0; i < std::size(strip); ++i)
    EXPECT_TRUE(actual.*strip[i] == expected.*strip[i]) << "strip control " << i;
  // Joined so that one check covers the three texts; the bars keep "1", "23" apart from "12", "3".
  EXPECT_EQ(actual.countHours + "|" + actual.countMinutes + "|" + actual.countSeconds,
            expected.countHours + "|" + expected.countMinutes + "|" + expected.countSeconds);
  const bool MainWindowModel::*ticks[] = {
      &MainWindowModel::countdownMode,     &MainWindowModel::stopwatchMode,
      &MainWindowModel::colourWindowShown, &MainWindowModel::tickSound,
      &MainWindowModel::stripHidden,       &MainWindowModel::stayOnTop,
      &MainWindowModel::TrayIconEnabled};
  for (std::size_t i = 0; i < std::size(ticks); ++i)
    EXPECT_EQ(actual.*ticks[i], expected.*ticks[i]) << "tick " << i;
  const TimerFlag MainWindowModel::*timers[] = {&MainWindowModel::stopwatchTimer,
                                                &MainWindowModel::countdownTimer,
                                                &MainWindowModel::clockTimer};
  for (std::size_t i = 0; i < std::size(timers); ++i) {
    // Timers are compared by what they report, whether they are enabled and their Starts() value,
    // so a change in either shows up.
    EXPECT_EQ((actual.*timers[i]).Enabled(), (expected.*timers[i]).Enabled()) << "timer " << i;
    EXPECT_EQ((actual.*timers[i]).Starts(), (expected.*timers[i]).Starts()) << "timer " << i;
  }
  const std::int32_t MainWindowModel::*ints[] = {
      &MainWindowModel::TimeColorIndex, &MainWindowModel::TimeDotsColorIndex,
      &MainWindowModel::DateColorIndex, &MainWindowModel::DateDotsColorIndex,
      &MainWindowModel::ElapsedSeconds, &MainWindowModel::RemainingSeconds};
  for (std::size_t i = 0; i < std::size(ints); ++i)
    EXPECT_EQ(actual.*ints[i], expected.*ints[i]) << "program-wide integer " << i;
}

// Checks the full path in both directions: a model at 0 has been through 22 shrink steps and one
// at 40 through 18 grow steps, so small errors in a step would add up and show.
TEST(Scaling, StepsFromTheDefaultFollowTheClosedForm) {
  for (int n = 0; n <= 40; ++n) {
    SCOPED_TRACE(testing::Message() << "counter " << n);
    const MainWindowModel& m = At(n);
    EXPECT_EQ(m.ScaleCounter, n);
    for (int cell = 1; cell <= 188; ++cell)
      EXPECT_EQ(BoxOf(m.Image(cell)), ClosedForm(cell, n)) << "Image" << cell;
    // The two halves meet at 8, where d is 14: 811 - 24 * 14 = 475 and 334 - 12 * 14 = 166. Below
    // that the window keeps this size.
    EXPECT_EQ(m.ClientWidth, n >= 8 ? 811 - 24 * (22 - n) : 475);
    EXPECT_EQ(m.ClientHeight, n >= 8 ? 334 - 12 * (22 - n) : 166);
  }
}

TEST(Scaling, ShrinkAndGrowUndoEachOther) {
  std::vector<MainWindowModel> starts = Walk();
  // These counters are put on the default geometry. The last two stand one short of the ends of
  // the range, so that a step can still reach the end and come back; at the end itself the step
  // outward is refused and the expected counter + 1 or - 1 would overflow.
  for (int odd : {-5, -1, 100000, kMax - 1, kMin + 1}) {
    MainWindowModel m = DefaultMainWindow();
    m.ScaleCounter = odd;
    starts.push_back(m);
  }
  // Each half starts from a copy of the same model, so an error in shrink-then-grow does not
  // disturb the check of grow-then-shrink.
  for (const MainWindowModel& start : starts) {
    SCOPED_TRACE(testing::Message() << "counter " << start.ScaleCounter);
    MainWindowModel m = start;
    if (start.ScaleCounter != 0) {  // a shrink at 0 is refused, so the grow would not undo it
      ShrinkDisplay(m);
      EXPECT_EQ(m.ScaleCounter, start.ScaleCounter - 1);
      GrowDisplay(m);
      ExpectSameModel(m, start);
    }
    if (start.ScaleCounter != -1) {  // nor is the shrink back from 0 after a grow from -1
      m = start;
      GrowDisplay(m);
      EXPECT_EQ(m.ScaleCounter, start.ScaleCounter + 1);
      ShrinkDisplay(m);
      ExpectSameModel(m, start);
    }
  }
}

// Expected values are written out as numbers and not taken from ClosedForm, so they also catch a
// mistake in that formula. Cell 82 after 22 shrink steps: row 4 and column 23 give left 770 - 23 *
// 22 = 264, top 21 + 4 * 13 = 73 and size 11.
TEST(Scaling, NamedCellsAfterStepsFromTheDefault) {
  struct Case {
    int steps;
    int cell;
    Box box;
  };
  const Case cases[] = {
      {-1, 1, {2, 21, 32, 32}},      {-1, 2, {2, 55, 32, 32}},      {-1, 15, {113, 55, 32, 32}},
      {-1, 16, {113, 89, 32, 32}},   {-1, 27, {237, 68, 24, 24}},   {-1, 28, {237, 126, 24, 24}},
      {-1, 82, {747, 157, 32, 32}},  {-1, 83, {150, 214, 14, 14}},  {-1, 88, {165, 214, 14, 14}},
      {-1, 109, {256, 274, 14, 14}}, {-1, 188, {597, 274, 14, 14}}, {1, 1, {2, 21, 34, 34}},
      {1, 82, {793, 165, 34, 34}},   {1, 83, {148, 226, 16, 16}},   {1, 188, {645, 294, 16, 16}},
      {-22, 82, {264, 73, 11, 11}},  {-22, 83, {75, 88, 1, 1}},     {-22, 188, {197, 96, 1, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BoxOf(Reach(c.steps).Image(c.cell)), c.box)
        << "Image" << c.cell << " after " << c.steps << " steps";

  struct Window {
    int steps;
    int counter, width, height;
  };
  // Thirteen shrink steps take 13 * 24 = 312 off the width, 811 to 499. Of the 22 steps down to 0
  // only the first 14 change the window, so it loses 336 and ends at 475.
  const Window windows[] = {
      {-1, 21, 787, 322}, {1, 23, 835, 346}, {-13, 9, 499, 178}, {-22, 0, 475, 166}};
  for (const Window& w : windows) {
    SCOPED_TRACE(testing::Message() << w.steps << " steps");
    const MainWindowModel m = Reach(w.steps);
    EXPECT_EQ(m.ScaleCounter, w.counter);
    EXPECT_EQ(m.ClientWidth, w.width);
    EXPECT_EQ(m.ClientHeight, w.height);
  }

  // At 0: time digit cells 11 x 11, time separators 3 x 3, date cells 1 x 1.
  const MainWindowModel zero = Reach(-22);
  for (int n = 1; n <= 188; ++n) {
    const bool separator = n == 27 || n == 28 || n == 55 || n == 56;
    const int size = n > 82 ? 1 : separator ? 3 : 11;
    EXPECT_EQ(zero.Image(n).Width, size) << "Image" << n;
    EXPECT_EQ(zero.Image(n).Height, size) << "Image" << n;
  }
}

TEST(Scaling, ThresholdBetweenCounters9And7) {
  // The higher of a step's two counters decides what it does, which is why a step and its opposite
  // match: between 9 and 8 the date face changes size both ways, between 8 and 7 it only moves
  // both ways.
  const MainWindowModel &at9 = At(9), &at8 = At(8), &at7 = At(7);
  for (int n = 83; n <= 188; ++n) {
    SCOPED_TRACE(testing::Message() << "Image" << n);
    const Box b9 = BoxOf(at9.Image(n)), b8 = BoxOf(at8.Image(n)), b7 = BoxOf(at7.Image(n));
    EXPECT_EQ(b9.Width, 2);
    EXPECT_EQ(b8.Width, 1);  // 9 -> 8 still shrinks the date face
    EXPECT_EQ(b8.Height, 1);
    EXPECT_EQ(b7, (Box{b8.Left - 11, b8.Top - 6, 1, 1}));  // 8 -> 7 only moves it
  }
  EXPECT_EQ(at8.ClientWidth, at9.ClientWidth - 24);
  EXPECT_EQ(at8.ClientHeight, at9.ClientHeight - 12);
  EXPECT_EQ(at7.ClientWidth, at8.ClientWidth);
  EXPECT_EQ(at7.ClientHeight, at8.ClientHeight);

  // One step up adds 24 and 12 to the window again, 475 x 166 becoming 499 x 178.
  MainWindowModel grown = at8;  // 8 -> 9 enlarges the date face and the window again
  GrowDisplay(grown);
  EXPECT_EQ(grown.Image(150).Width, 2);
  EXPECT_EQ(grown.ClientWidth, 499);
  EXPECT_EQ(grown.ClientHeight, 178);
}

// The refusal covers the time face as well, although its cells are still 11 wide at 0 and could
// shrink further.
TEST(Scaling, ShrinkAtZeroChangesNothing) {
  MainWindowModel m = At(0);
  ShrinkDisplay(m);
  ExpectSameModel(m, At(0));
}

TEST(Scaling, MenuItemsTakeTheButtonsSteps) {
  // " -" and " +" in "Масштаб" run what "-" and "+" of the strip run.
  const auto item = [](std::string_view name) -> const MenuItem& {
    // An unknown name throws, so a renamed menu item ends the test with an error instead of
    // quietly choosing another item.
    for (const MenuItem& i : kMenuItems)
      if (i.name == name) return i;
    throw std::out_of_range("no such menu item");
  };
  // Finds the control by its address, so it has to belong to the model passed in. A control of
  // another model would match nothing, and no button would be pressed.
  const auto press = [](MainWindowModel& m, Services& s, const StripControl& control) {
    const auto strip = m.Strip();
    for (std::size_t i = 0; i < strip.size(); ++i)
      if (strip[i] == &control) StripClick(m, s, i);
  };
  FakeServices s;
  // The counters take in a refused shrink (0) and both sides of the date face's threshold (8 and
  // 9). The grow that follows starts where the shrink ended: from 0 it goes to 1, from 9 it goes
  // from 8 back to 9.
  for (int counter : {0, 5, 8, 9, 22, 40}) {
    SCOPED_TRACE(testing::Message() << "counter " << counter);
    MainWindowModel byButton = At(counter), byMenu = At(counter);
    press(byButton, s, byButton.shrinkButton);
    ChooseMenuItem(byMenu, s, item("N11"));
    ExpectSameModel(byMenu, byButton);
    EXPECT_EQ(byButton.ScaleCounter, std::max(counter - 1, 0));
    press(byButton, s, byButton.growButton);
    ChooseMenuItem(byMenu, s, item("N10"));
    ExpectSameModel(byMenu, byButton);
  }
}

// The lead cells are 83 to 87, the left column of the first date digit, one for each row. A step
// moves the lead by its row's distance and gives the other cells of the row the lead's new top,
// whatever their own was.
TEST(Scaling, AnyStepLinesTheDateRowsUpWithTheirLeadCells) {
  struct Case {
    int counter;
    int direction;
    int leadMove, perRow;  // how far the lead cell of row r moves: leadMove + perRow * r
  };
  // At 22 a shrink moves row r up by 6 + r, so row 4 goes from 284 to 274. The distance is the
  // same for all rows once the higher counter is 8 or less: 8 to 7 moves each lead by 6, while 8
  // to 9 uses 6 + r again.
  const Case cases[] = {{22, -1, -6, -1}, {22, 1, 6, 1},  {9, -1, -6, -1},
                        {8, 1, 6, 1},     {8, -1, -6, 0}, {5, 1, 6, 0}};
  // Cells moved out of their rows, as an edited settings file may leave them; among them a
  // lead cell and tops at the ends of the 32-bit range, which the step simply overwrites.
  const std::pair<int, int> moved[] = {{88, 7}, {84, -5}, {100, 40}, {109, -1000}, {150, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "counter " << c.counter << " direction " << c.direction);
    MainWindowModel m = At(c.counter);
    // Cell 84 is the lead of row 1. Moved 5 up, it takes the whole row with it, so the expected
    // tops are reckoned from the lead as it stood before the step and not from the default layout.
    for (const auto& [cell, by] : moved) m.Image(cell).Top += by;
    m.Image(136).Top = kMax;
    m.Image(188).Top = kMin;
    const MainWindowModel before = m;
    Step(m, c.direction);
    // Stops here if the step was refused, since the row checks below would then only report the
    // same failure many times.
    ASSERT_EQ(m.ScaleCounter, c.counter + c.direction);
    for (int r = 0; r < 5; ++r) {
      const int leadTop = m.Image(83 + r).Top;
      EXPECT_EQ(leadTop, before.Image(83 + r).Top + c.leadMove + c.perRow * r) << "row " << r;
      // Time cells use the same row numbers 0 to 4, so the test on the cell number keeps them out.
      for (const auto& [cell, grid] : TheGrid())
        if (cell > 82 && grid.row == r) {
          EXPECT_EQ(m.Image(cell).Top, leadTop) << "Image" << cell;
        }
    }
  }
}

TEST(Scaling, OnlyFaceGeometryWindowSizeAndCounterEverChange) {
  // A window moved away, in countdown mode with its boxes shown, some cells hidden and the
  // colour groups repainted.
  MainWindowModel m = DefaultMainWindow();
  // The values set from here on differ from the default, so a step that reset a field to its
  // default would be caught.
  m.Left = -40;
  m.Top = 5000;
  m.countdownMode = true;
  for (StripControl* c :
       {&m.hoursBox, &m.minutesBox, &m.secondsBox, &m.musicButton, &m.countdownStartButton})
    c->Visible = true;
  m.minutesBox.Text = "15";
  for (int n = 1; n <= MainWindowModel::kCellCount; n += 3)
    m.Image(n).Visible = !m.Image(n).Visible;
  // Gives every fifth cell a number from 1 to 12: cell 11 gets 12 and cell 36 gets 1.
  for (int n = 1; n <= MainWindowModel::kCellCount; n += 5)
    m.Image(n).picture = Picture{n % 12 + 1};

  // Down past 0 (refused there) and up past the default.
  std::vector<void (*)(MainWindowModel&)> steps(28, ShrinkDisplay);
  // From 22, the first 22 of the 28 shrink steps reach 0 and the other 6 are refused; the 33 grow
  // steps then end at 33, as checked last. Had the refused steps lowered the counter, it would end
  // at 27.
  steps.insert(steps.end(), 33, GrowDisplay);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    const MainWindowModel before = m;
    steps[i](m);
    // The allowed fields are copied from the result, so this comparison can't fail on them; their
    // values are checked by other tests. Geometry is copied for cells 1 to 188 only, so a cell
    // with a higher number must not move.
    MainWindowModel expected = before;  // before, with only what a step may change taken over
    for (int n = 1; n <= 188; ++n) {
      const Cell& c = m.Image(n);
      Cell& e = expected.Image(n);
      e.Left = c.Left;
      e.Top = c.Top;
      e.Width = c.Width;
      e.Height = c.Height;
    }
    expected.ClientWidth = m.ClientWidth;
    expected.ClientHeight = m.ClientHeight;
    expected.ScaleCounter = m.ScaleCounter;
    ExpectSameModel(m, expected);
  }
  EXPECT_EQ(m.ScaleCounter, 33);
}

TEST(Scaling, CounterOutsideTheUsualRange) {
  // On a step whose higher counter is 0 or less only the time face takes the step; the date
  // face and the window stay.
  const std::pair<int, int> steps[] = {{-5, -1}, {-5, 1}, {-1, 1}};  // counter, direction
  // The higher counters of these steps are -5, -4 and 0, so the last one covers the edge of the
  // rule.
  for (const auto& [counter, direction] : steps) {
    SCOPED_TRACE(testing::Message() << "counter " << counter << " direction " << direction);
    MainWindowModel m = DefaultMainWindow();
    m.ScaleCounter = counter;
    const MainWindowModel before = m;
    Step(m, direction);
    EXPECT_EQ(m.ScaleCounter, counter + direction);
    // The default width is 33, and cell 82 stands in column 23 at left 770, so it moves 23 either
    // way.
    EXPECT_EQ(m.Image(1).Width, 33 + direction);
    EXPECT_EQ(m.Image(82).Left, 770 + 23 * direction);
    for (int n = 83; n <= 188; ++n)
      EXPECT_EQ(BoxOf(m.Image(n)), BoxOf(before.Image(n))) << "Image" << n;
    EXPECT_EQ(m.ClientWidth, 811);
    EXPECT_EQ(m.ClientHeight, 334);
  }

  // At the largest counter a grow step is refused and a shrink step goes ahead as above 9.
  MainWindowModel m = DefaultMainWindow();
  // Only the counter is changed and the geometry stays that of 22. A step adds fixed distances to
  // the numbers it finds, so the shrink gives the same box for cell 83 and the same width, 811 -
  // 24 = 787, as an ordinary step from 22.
  m.ScaleCounter = kMax;
  const MainWindowModel before = m;
  GrowDisplay(m);
  ExpectSameModel(m, before);
  ShrinkDisplay(m);
  EXPECT_EQ(m.ScaleCounter, kMax - 1);
  EXPECT_EQ(BoxOf(m.Image(83)), (Box{150, 214, 14, 14}));
  EXPECT_EQ(m.ClientWidth, 787);
}

// Sizes are not held at 0 or above. If they were, a shrink could not be undone by a grow: 0 must
// go to -1 for the next step to bring it back to 0.
TEST(Scaling, CellsOfNoSizeKeepTheirNumbers) {
  MainWindowModel m = DefaultMainWindow();
  m.Image(1).Width = 0;
  m.Image(83).Width = m.Image(83).Height = -3;
  ShrinkDisplay(m);
  EXPECT_EQ(m.Image(1).Width, -1);
  EXPECT_EQ(m.Image(1).Height, 32);
  EXPECT_EQ(m.Image(83).Width, -4);
  EXPECT_EQ(m.Image(83).Height, -4);
  // Two steps, one to undo the shrink and one beyond it: -1 becomes 1 and -4 becomes -2.
  GrowDisplay(m);
  GrowDisplay(m);
  EXPECT_EQ(m.Image(1).Width, 1);
  EXPECT_EQ(m.Image(83).Width, -2);
}

TEST(Scaling, StepThatWouldLeaveThe32BitRangeIsRefusedAsAWhole) {
  // For a case that is not refused only the counter is checked, since its purpose is to show that
  // the step was taken at all.
  struct Case {
    const char* what;
    std::function<void(MainWindowModel&)> setup;
    int direction;
    bool refused;
  };
  // Each value stands just inside or just outside what the cell's own distance allows. Cell 82
  // moves 23 on a shrink: from kMin + 23 it lands on kMin and is accepted, from kMin + 22 it would
  // be one past and is refused. In the same way the lower time row moves 4, the lower separator 3,
  // the lead of the last date row 10, and the window 24 by 12.
  const Case cases[] = {
      {"counter at the top, grow", [](MainWindowModel& m) { m.ScaleCounter = kMax; }, 1, true},
      {"counter at the bottom, shrink", [](MainWindowModel& m) { m.ScaleCounter = kMin; }, -1,
       true},
      {"counter just above the bottom", [](MainWindowModel& m) { m.ScaleCounter = kMin + 1; }, -1,
       false},
      {"time cell width", [](MainWindowModel& m) { m.Image(1).Width = kMin; }, -1, true},
      {"time cell height", [](MainWindowModel& m) { m.Image(70).Height = kMax; }, 1, true},
      {"last time column reaching the bottom",
       [](MainWindowModel& m) { m.Image(82).Left = kMin + 23; }, -1, false},
      {"last time column past the bottom", [](MainWindowModel& m) { m.Image(82).Left = kMin + 22; },
       -1, true},
      {"lower time row", [](MainWindowModel& m) { m.Image(82).Top = kMax - 3; }, 1, true},
      {"lower separator", [](MainWindowModel& m) { m.Image(56).Top = kMin + 2; }, -1, true},
      {"first date column moves right on a shrink",
       [](MainWindowModel& m) { m.Image(83).Left = kMax; }, -1, true},
      {"last date row's lead", [](MainWindowModel& m) { m.Image(87).Top = kMax - 9; }, 1, true},
      {"last date row's lead reaching the top",
       [](MainWindowModel& m) { m.Image(87).Top = kMax - 10; }, 1, false},
      {"date cell moving at counter 5",
       [](MainWindowModel& m) {
         // With a higher counter of 5 date cells move 11 left, so kMin + 10 is one too few.
         m.ScaleCounter = 5;
         m.Image(188).Left = kMin + 10;
       },
       -1, true},
      {"window width", [](MainWindowModel& m) { m.ClientWidth = kMin + 23; }, -1, true},
      {"window height", [](MainWindowModel& m) { m.ClientHeight = kMax - 11; }, 1, true},
      {"window height kept at counter 5",
       [](MainWindowModel& m) {
         // Below the threshold the window is not resized, so a height at the very top must not
         // cause a refusal.
         m.ScaleCounter = 5;
         m.ClientHeight = kMax;
       },
       1, false},
      {"date face kept at a negative counter",
       [](MainWindowModel& m) {
         // The date face takes no part in this step, so its cell at the lowest Left is no
         // obstacle.
         m.ScaleCounter = -5;
         m.Image(188).Left = kMin;
       },
       -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindowModel m = DefaultMainWindow();
    c.setup(m);
    // Taken after the setup, so that a refused step is compared with the altered model and not
    // with the default.
    const MainWindowModel before = m;
    Step(m, c.direction);
    // The whole model is compared because one number out of range must stop the others too: with
    // cell 82 too far left, cell 1 may not have shrunk either.
    if (c.refused) {
      ExpectSameModel(m, before);
    } else {
      EXPECT_EQ(m.ScaleCounter, before.ScaleCounter + c.direction);
    }
  }
}

}  // namespace
