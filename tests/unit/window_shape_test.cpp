// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/window_shape.h"

#include <gtest/gtest.h>

#include <climits>

#include "display/glyphs.h"
#include "display/layout.h"
#include "modes/modes.h"
#include "support/fake_services.h"

namespace {

// Sets place and size only and leaves Visible as a new Cell has it: the cases below vary nothing
// but the rectangle.
Cell At(int left, int top, int width, int height) {
  Cell c;
  c.Left = left;
  c.Top = top;
  c.Width = width;
  c.Height = height;
  return c;
}

TEST(SeenPartOf, CutsACellToWhatAWindowCanShow) {
  struct Case {
    const char* what;
    Cell cell;
    Rect seen;
  };
  // The expected parts lie between -1 and 32768 on both axes. A cell at 32750, 40 wide, keeps
  // 32768 - 32750 = 18; one at -10 ends at 30 and keeps the 31 columns from -1. INT_MIN + INT_MAX
  // is -1, so the largest cell ends where that range begins and nothing is left.
  const Case cases[] = {
      {"a cell of the design", At(2, 21, 33, 33), {2, 21, 33, 33}},
      {"no width", At(2, 21, 0, 33), {}},
      {"negative height", At(2, 21, 33, -3), {}},
      {"reaching past the largest window", At(32750, 5, 40, 40), {32750, 5, 18, 40}},
      {"wholly beyond it", At(40000, 5, 40, 40), {}},
      {"far left of the window", At(-500, 5, 40, 40), {}},
      {"one pixel left of the window", At(-10, 5, 40, 40), {-1, 5, 31, 40}},
      {"the largest cell a file can give", At(INT_MIN, INT_MIN, INT_MAX, INT_MAX), {}},
      {"huge, from the corner", At(0, 0, INT_MAX, INT_MAX), {0, 0, 32768, 32768}},
  };
  for (const Case& c : cases) EXPECT_EQ(SeenPartOf(c.cell), c.seen) << c.what;
}

TEST(ShapeOf, HoldsTheLitCellsAndTheShownStripControlsEachInItsSlot) {
  MainWindowModel m = DefaultMainWindow();
  // A 1 gives the face both dark and lit cells, so the loop below meets both outcomes.
  ShowDigitAt(m, kTimeDigitFirst[0], 1);  // hour tens: 1 (seven cells dark)
  const WindowShape shape = ShapeOf(m);

  for (int n = 1; n <= kFaceCells; ++n) {
    const Cell& c = m.Image(n);
    // Images count from 1 and slots from 0; a dark cell keeps its slot as an empty rectangle, so
    // later slots don't shift.
    EXPECT_EQ(shape[static_cast<std::size_t>(n - 1)], c.Visible ? SeenPartOf(c) : Rect{})
        << "Image" << n;
  }
  EXPECT_TRUE(shape[0].Empty());                // Image1, dark in a 1
  EXPECT_EQ(shape[5], (Rect{37, 21, 33, 33}));  // Image6, lit
  const auto strip = m.Strip();
  for (std::size_t i = 0; i < strip.size(); ++i)
    EXPECT_EQ(shape[kFaceCells + i], strip[i]->Visible ? RectOf(*strip[i]) : Rect{})
        << strip[i]->name;
  // The strip's slots follow the face's, and a control's left edge of -1 is kept, not cut to 0.
  EXPECT_EQ(shape[kFaceCells], (Rect{-1, 0, 17, 17}));  // "X"
}

TEST(ShapeOf, AHiddenStripLeavesOnlyCells) {
  MainWindowModel m = DefaultMainWindow();
  FakeServices s;
  m.stripHidden = true;
  // Takes the new state from the model, so stripHidden has to be set before this call.
  ApplyStripHidden(m, s);
  const WindowShape shape = ShapeOf(m);
  for (std::size_t i = kFaceCells; i < kShapeSlots; ++i) EXPECT_TRUE(shape[i].Empty()) << i;
}

TEST(ShapeOf, TheHolderAndPaletteCellsAreNeverPartOfIt) {
  MainWindowModel m = DefaultMainWindow();
  // If one of these cells counted, some slot would differ from the untouched model's shape.
  for (int n = kFaceCells + 1; n <= MainWindowModel::kCellCount; ++n) m.Image(n).Visible = true;
  const WindowShape shape = ShapeOf(m);
  EXPECT_EQ(shape, ShapeOf(DefaultMainWindow()));
}

}  // namespace
