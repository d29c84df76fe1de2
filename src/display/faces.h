#pragma once

#include <array>
#include <span>

#include "model/main_window_model.h"

// First cell (cell position 1) of each block digit, in display order: hour tens and
// units, minute tens and units, second tens and units, then day, month and the year's
// four digits.
inline constexpr std::array<int, 6> kTimeDigitFirst = {1, 14, 29, 42, 57, 70};
inline constexpr std::array<int, 8> kDateDigitFirst = {83, 96, 110, 123, 137, 150, 163, 176};
inline constexpr std::array<int, 14> kDigitFirst = {1,  14,  29,  42,  57,  70,  83,
                                                    96, 110, 123, 137, 150, 163, 176};

// The cells of the two faces are Image1 to Image188; the rest are never shown.
inline constexpr int kFaceCells = 188;

// The separator cells: the time face's four dots and the date face's two.
inline constexpr std::array<int, 4> kTimeDotCells = {27, 28, 55, 56};
inline constexpr std::array<int, 2> kDateDotCells = {109, 136};

// The palette's hidden cells in index order: swatch 1 is Image193, 2 is Image203, 3 is
// Image204, 4 to 12 are Image194 to Image202.
inline constexpr std::array<int, 12> kPaletteCells = {193, 203, 204, 194, 195, 196,
                                                      197, 198, 199, 200, 201, 202};

// The four colour groups of the face cells; each group shows one swatch.
enum class ColourGroup { TimeDigits, TimeDots, DateDigits, DateDots };

// Cells of a colour group in painting order (78, 4, 104 and 2 cells).
std::span<const int> CellsOf(ColourGroup group);

// Column (0 to 2) and row (0 to 4) of cell position 1 to 13 in a block digit.
struct CellPlace {
  int column;
  int row;
};
constexpr CellPlace PlaceOf(int position) {
  if (position <= 5) return {0, position - 1};
  if (position <= 8) return {1, (position - 6) * 2};
  return {2, position - 9};
}

// Puts every cell of the window at its default place and size, lit, showing the default
// swatch of its colour group: the faces a first start shows (88:88:88 and 88.88.8888).
// The holder cells and the palette are laid hidden below the faces.
void LayDefaultFaces(MainWindowModel& m);

// A main window as it is designed: strip, default faces, client 811 x 334 at 311, 153.
MainWindowModel DefaultMainWindow();
