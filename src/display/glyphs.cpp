// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/glyphs.h"

#include <iterator>

// The digit picks a mask of hidden cells, and all 13 Visible flags are rewritten from it, so
// nothing of the previous digit remains. ShowDigitAt supplies 13 consecutive cells of the window.
void ShowDigit(std::int32_t digit, Cell& c1, Cell& c2, Cell& c3, Cell& c4, Cell& c5, Cell& c6,
               Cell& c7, Cell& c8, Cell& c9, Cell& c10, Cell& c11, Cell& c12, Cell& c13) {
  const std::uint16_t hidden =
      (digit >= 0 && digit <= 9) ? kGlyphHidden[static_cast<std::size_t>(digit)] : 0;
  Cell* cells[] = {&c1, &c2, &c3, &c4, &c5, &c6, &c7, &c8, &c9, &c10, &c11, &c12, &c13};
  // Digit 2 hides positions 2 and 12, bits 1 and 11, so cells[1] and cells[11] go dark.
  for (std::size_t i = 0; i < std::size(cells); ++i) cells[i]->Visible = (hidden & (1u << i)) == 0;
}

void ShowDigitAt(MainWindowModel& m, int firstImage, std::int32_t digit) {
  const int n = firstImage;
  ShowDigit(digit, m.Image(n), m.Image(n + 1), m.Image(n + 2), m.Image(n + 3), m.Image(n + 4),
            m.Image(n + 5), m.Image(n + 6), m.Image(n + 7), m.Image(n + 8), m.Image(n + 9),
            m.Image(n + 10), m.Image(n + 11), m.Image(n + 12));
}
