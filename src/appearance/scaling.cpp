#include "appearance/scaling.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "display/faces.h"

namespace {

// A face cell with its row (0 at the top, 4 at the bottom) and its column number on its face.
struct FacePlace {
  int cell;
  int row;
  int column;
};

// Column number of the left column of each block digit, in display order. The time face
// gives each separator three column numbers and stands it at the middle one; the date face
// gives each separator one column of its own.
constexpr std::array<int, 6> kTimeDigitColumn = {0, 3, 9, 12, 18, 21};
constexpr std::array<int, 8> kDateDigitColumn = {0, 3, 7, 10, 14, 17, 20, 23};

// A separator cell of the time face: its column and how far a shrink step moves it up.
struct TimeSeparator {
  int cell;
  int column;
  int rise;
};
constexpr std::array<TimeSeparator, 4> kTimeSeparators = {
    {{27, 7, 1}, {28, 7, 3}, {55, 16, 1}, {56, 16, 3}}};

// The date face's separator cells, both in row 4.
constexpr std::array<FacePlace, 2> kDateSeparators = {{{109, 4, 6}, {136, 4, 13}}};

// Image83 to Image87: the cells of rows 0 to 4 in the left column of the first date digit.
// Each leads its row, whose other cells take its Top.
constexpr int kDateRowLead = 83;
constexpr int kRows = 5;

// The cells of some block digits with their rows and columns, digit by digit from the left.
template <std::size_t N>
constexpr std::array<FacePlace, N * 13> DigitPlaces(const std::array<int, N>& firsts,
                                                    const std::array<int, N>& columns) {
  std::array<FacePlace, N * 13> places{};
  std::size_t i = 0;
  for (std::size_t d = 0; d < N; ++d)
    for (int position = 1; position <= 13; ++position) {
      const CellPlace p = PlaceOf(position);
      places[i++] = {firsts[d] + position - 1, p.row, columns[d] + p.column};
    }
  return places;
}

constexpr auto kTimeDigits = DigitPlaces(kTimeDigitFirst, kTimeDigitColumn);

// All 106 date-face cells: the digit cells, then the two separators.
constexpr auto kDateCells = [] {
  const auto digits = DigitPlaces(kDateDigitFirst, kDateDigitColumn);
  std::array<FacePlace, kDateDigitFirst.size() * 13 + kDateSeparators.size()> cells{};
  std::size_t i = 0;
  for (const FacePlace& p : digits) cells[i++] = p;
  for (const FacePlace& p : kDateSeparators) cells[i++] = p;
  return cells;
}();

static_assert(kTimeDigits.size() + kTimeSeparators.size() == 82);
static_assert(kDateCells.size() == 106);

// The numbers a step changes, widened so that no amount of a step can overflow while the
// step works; only a result that fits is written back.
using Wide = std::int64_t;

struct WideBox {
  Wide Left;
  Wide Top;
  Wide Width;
  Wide Height;
};

struct Draft {
  std::array<WideBox, kFaceCells + 1> cells{};  // by cell number; 0 is unused
  Wide ClientWidth = 0;
  Wide ClientHeight = 0;
  Wide ScaleCounter = 0;

  WideBox& Image(int n) { return cells[static_cast<std::size_t>(n)]; }
};

Draft Load(const MainWindowModel& m) {
  Draft d;
  for (int n = 1; n <= kFaceCells; ++n) {
    const Cell& c = m.Image(n);
    d.Image(n) = {c.Left, c.Top, c.Width, c.Height};
  }
  d.ClientWidth = m.ClientWidth;
  d.ClientHeight = m.ClientHeight;
  d.ScaleCounter = m.ScaleCounter;
  return d;
}

template <typename T>
bool Fits(Wide v) {
  return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

// Writes the draft into the model if every number fits its field; otherwise the model
// stays as it was.
void Commit(Draft& d, MainWindowModel& m) {
  bool fits =
      Fits<int>(d.ClientWidth) && Fits<int>(d.ClientHeight) && Fits<std::int32_t>(d.ScaleCounter);
  for (int n = 1; n <= kFaceCells; ++n) {
    const WideBox& b = d.Image(n);
    fits =
        fits && Fits<int>(b.Left) && Fits<int>(b.Top) && Fits<int>(b.Width) && Fits<int>(b.Height);
  }
  if (!fits) return;
  for (int n = 1; n <= kFaceCells; ++n) {
    const WideBox& b = d.Image(n);
    Cell& c = m.Image(n);
    c.Left = static_cast<int>(b.Left);
    c.Top = static_cast<int>(b.Top);
    c.Width = static_cast<int>(b.Width);
    c.Height = static_cast<int>(b.Height);
  }
  m.ClientWidth = static_cast<int>(d.ClientWidth);
  m.ClientHeight = static_cast<int>(d.ClientHeight);
  m.ScaleCounter = static_cast<std::int32_t>(d.ScaleCounter);
}

// The time face's part of a step, the same at every counter; sign is -1 to shrink and +1
// to grow.
void StepTimeFace(Draft& d, Wide sign) {
  for (const FacePlace& p : kTimeDigits) d.Image(p.cell).Width += sign;
  for (const TimeSeparator& s : kTimeSeparators) d.Image(s.cell).Width += sign;
  for (const FacePlace& p : kTimeDigits) d.Image(p.cell).Height += sign;
  for (const TimeSeparator& s : kTimeSeparators) d.Image(s.cell).Height += sign;
  for (int row = 0; row < kRows; ++row)
    for (const FacePlace& p : kTimeDigits)
      if (p.row == row) d.Image(p.cell).Top += sign * p.row;
  for (const FacePlace& p : kTimeDigits) d.Image(p.cell).Left += sign * p.column;
  for (const TimeSeparator& s : kTimeSeparators) {
    d.Image(s.cell).Top += sign * s.rise;
    d.Image(s.cell).Left += sign * s.column;
  }
}

// Moves each date row's lead cell down by sign * (lead + perRow * row), taking the rows from
// row 0, and lines the rest of the row up with the lead's new Top.
void StepDateRows(Draft& d, Wide sign, Wide lead, Wide perRow) {
  for (int row = 0; row < kRows; ++row) {
    const int leadCell = kDateRowLead + row;
    d.Image(leadCell).Top += sign * (lead + perRow * row);
    const Wide top = d.Image(leadCell).Top;
    for (const FacePlace& p : kDateCells)
      if (p.row == row && p.cell != leadCell) d.Image(p.cell).Top = top;
  }
}

// The date face's and the window's part of a step. `counter` is the higher counter value
// of the step: 9 or more resizes the date face and the window, 1 to 8 only moves the date
// face. A counter of 0 or below, which only a settings file can bring, leaves both alone.
void StepDateFaceAndWindow(Draft& d, Wide sign, Wide counter) {
  if (counter >= 9) {
    d.ClientWidth += sign * 24;
    d.ClientHeight += sign * 12;
    for (const FacePlace& p : kDateCells) d.Image(p.cell).Height += sign;
    for (const FacePlace& p : kDateCells) d.Image(p.cell).Width += sign;
    StepDateRows(d, sign, 6, 1);
    for (const FacePlace& p : kDateCells) d.Image(p.cell).Left += sign * (p.column - 1);
  } else if (counter >= 1) {
    StepDateRows(d, sign, 6, 0);
    for (const FacePlace& p : kDateCells) d.Image(p.cell).Left += sign * 11;
  }
}

}  // namespace

void Button3Click(MainWindowModel& m) {
  if (m.ScaleCounter == 0) return;
  Draft d = Load(m);
  StepTimeFace(d, -1);
  StepDateFaceAndWindow(d, -1, d.ScaleCounter);  // the counter before the step
  d.ScaleCounter -= 1;
  Commit(d, m);
}

void Button4Click(MainWindowModel& m) {
  Draft d = Load(m);
  d.ScaleCounter += 1;
  StepTimeFace(d, +1);
  StepDateFaceAndWindow(d, +1, d.ScaleCounter);  // the counter after the step
  Commit(d, m);
}

void N11Click(MainWindowModel& m) {
  Button3Click(m);
}

void N10Click(MainWindowModel& m) {
  Button4Click(m);
}
