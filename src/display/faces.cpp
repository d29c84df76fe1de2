/*
 * Gives the window's cells their default geometry and pictures, and lists the face cells by colour
 * group. Digit cells are placed by combining a digit's origin with the column and row from
 * PlaceOf, while separators take their position straight from a table. DefaultMainWindow runs this
 * layout on a fresh model; CellsOf needs no model and answers from fixed lists.
 */
#include "display/faces.h"

#include <vector>

namespace {

struct Origin {
  int left;
  int top;
};

struct DigitFace {
  int size;   // cell width and height
  int pitch;  // distance from one cell to the next
};

constexpr DigitFace kTimeFace{33, 35};
constexpr DigitFace kDateFace{15, 16};

// Paired by index with kTimeDigitFirst, so both arrays must keep the same order.
constexpr std::array<Origin, 6> kTimeOrigins = {
    {{2, 21}, {116, 21}, {294, 21}, {408, 21}, {586, 21}, {700, 21}}};
constexpr std::array<Origin, 8> kDateOrigins = {{{149, 220},
                                                 {205, 220},
                                                 {285, 220},
                                                 {341, 220},
                                                 {421, 220},
                                                 {477, 220},
                                                 {533, 220},
                                                 {589, 220}}};

struct Separator {
  int cell;
  int left;
  int top;
  int size;
};
// The size also selects the swatch in LayDefaultFaces: 25 gives swatch 2, any other size gives 9.
constexpr std::array<Separator, 6> kSeparators = {{{27, 244, 69, 25},
                                                   {28, 244, 129, 25},
                                                   {55, 536, 69, 25},
                                                   {56, 536, 129, 25},
                                                   {109, 261, 284, 15},
                                                   {136, 397, 284, 15}}};

// Relies on the 13 cells of a digit being numbered consecutively: 14 yields 14 to 26.
std::vector<int> DigitCells(std::span<const int> firsts) {
  std::vector<int> cells;
  for (int first : firsts)
    for (int i = 0; i < 13; ++i) cells.push_back(first + i);
  return cells;
}

void Place(Cell& c, int left, int top, int size, int swatch, bool visible) {
  c.Left = left;
  c.Top = top;
  c.Width = size;
  c.Height = size;
  c.Visible = visible;
  c.picture = Picture{swatch};
}

template <std::size_t N>
void LayDigits(MainWindowModel& m, const std::array<int, N>& firsts,
               const std::array<Origin, N>& origins, DigitFace face, int swatch) {
  for (std::size_t d = 0; d < N; ++d)
    for (int pos = 1; pos <= 13; ++pos) {
      // Position 7 of the digit starting at cell 14 has column 1, row 2, so Image20 lands at 116 +
      // 35 = 151, 21 + 70 = 91.
      const CellPlace p = PlaceOf(pos);
      Place(m.Image(firsts[d] + pos - 1), origins[d].left + p.column * face.pitch,
            origins[d].top + p.row * face.pitch, face.size, swatch, true);
    }
}

}  // namespace

// The vectors are static because the returned span only views them; as locals they would leave it
// dangling.
std::span<const int> CellsOf(ColourGroup group) {
  static const std::vector<int> timeDigits = DigitCells(kTimeDigitFirst);
  static const std::vector<int> dateDigits = DigitCells(kDateDigitFirst);
  switch (group) {
    case ColourGroup::TimeDigits:
      return timeDigits;
    case ColourGroup::TimeDots:
      return kTimeDotCells;
    case ColourGroup::DateDigits:
      return dateDigits;
    case ColourGroup::DateDots:
      return kDateDotCells;
  }
  // Reached only by a value outside the four enumerators, which gets an empty span.
  return {};
}

void LayDefaultFaces(MainWindowModel& m) {
  LayDigits(m, kTimeDigitFirst, kTimeOrigins, kTimeFace, 1);
  LayDigits(m, kDateDigitFirst, kDateOrigins, kDateFace, 3);
  for (const Separator& s : kSeparators)
    Place(m.Image(s.cell), s.left, s.top, s.size, s.size == 25 ? 2 : 9, true);
  // Holder cells, one per colour group, and the palette: hidden, never shown.
  for (int n = 189; n <= 192; ++n) Place(m.Image(n), 306 + 32 * (n - 189), 334, 33, 1, false);
  // Position follows the swatch index, not the cell number: swatch 2 is Image203 and stands at 306
  // + 32 = 338.
  for (int index = 1; index <= 12; ++index)
    Place(m.Image(kPaletteCells[static_cast<std::size_t>(index - 1)]), 306 + 32 * (index - 1), 373,
          33, index, false);
  // The height equals the top of the holder row, so holders and palette lie outside the client
  // area.
  m.ClientWidth = 811;
  m.ClientHeight = 334;
}

MainWindowModel DefaultMainWindow() {
  MainWindowModel m;
  LayDefaultFaces(m);
  return m;
}
