// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance/scaling.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "display/layout.h"

namespace {

// A face cell with its row (0 at the top, 4 at the bottom) and its column number on its face.
struct FacePlace {
  int cell;
  int row;
  int column;
};

// Image83 to Image87: the cells of rows 0 to 4 in the left column of the first date digit.
// Each leads its row, whose other cells take its Top.
constexpr int kDateRowLead = kDateDigitFirst[0];
constexpr int kRows = 5;

constexpr std::size_t CellsOnFace(Face face) {
  std::size_t n = 0;
  for (const BlockDigit& d : kBlockDigits) n += d.face == face ? kDigitCells : 0;
  for (const SeparatorCell& s : kSeparatorCells) n += s.face == face;
  return n;
}

// The cells of a face with their rows and columns: digit by digit from the left, then the
// separators.
template <Face face>
constexpr auto PlacesOn() {
  std::array<FacePlace, CellsOnFace(face)> places{};
  std::size_t i = 0;
  for (const BlockDigit& d : kBlockDigits)
    if (d.face == face)
      for (int position = 1; position <= kDigitCells; ++position) {
        const CellPlace p = PlaceOf(position);
        places[i++] = {d.first + position - 1, p.row, d.column + p.column};
      }
  for (const SeparatorCell& s : kSeparatorCells)
    if (s.face == face) places[i++] = {s.cell, s.row, s.column};
  return places;
}

constexpr auto kTimeCells = PlacesOn<Face::Time>();
constexpr auto kDateCells = PlacesOn<Face::Date>();
static_assert(kTimeCells.size() == 82 && kDateCells.size() == 106);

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
  for (const FacePlace& p : kTimeCells) {
    WideBox& b = d.Image(p.cell);
    b.Width += sign;
    b.Height += sign;
    b.Top += sign * p.row;
    b.Left += sign * p.column;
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

void ShrinkDisplay(MainWindowModel& m) {
  if (m.ScaleCounter == 0) return;
  Draft d = Load(m);
  StepTimeFace(d, -1);
  StepDateFaceAndWindow(d, -1, d.ScaleCounter);  // the counter before the step
  d.ScaleCounter -= 1;
  Commit(d, m);
}

void GrowDisplay(MainWindowModel& m) {
  Draft d = Load(m);
  d.ScaleCounter += 1;
  StepTimeFace(d, +1);
  StepDateFaceAndWindow(d, +1, d.ScaleCounter);  // the counter after the step
  Commit(d, m);
}
