// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/stored_layout.h"

#include "display/layout.h"
#include "display/window_shape.h"

namespace {

// Copies the sizes and places the settings file stores from one model to another.
void CopyLayout(const MainWindowModel& from, MainWindowModel& to) {
  to.Left = from.Left;
  to.Top = from.Top;
  to.ClientWidth = from.ClientWidth;
  to.ClientHeight = from.ClientHeight;
  to.ScaleCounter = from.ScaleCounter;
  for (int n = 1; n <= kFaceCells; ++n) {
    const Cell& c = from.Image(n);
    Cell& t = to.Image(n);
    t.Left = c.Left;
    t.Top = c.Top;
    t.Width = c.Width;
    t.Height = c.Height;
  }
}

// Whether the window's size, the cells' geometry and the scale step are the same.
bool SameSizes(const MainWindowModel& a, const MainWindowModel& b) {
  // The window's Left and Top take no part: a window standing elsewhere still counts as unscaled,
  // and its place is tracked by placeForThisRun instead.
  if (a.ClientWidth != b.ClientWidth || a.ClientHeight != b.ClientHeight ||
      a.ScaleCounter != b.ScaleCounter)
    return false;
  for (int n = 1; n <= kFaceCells; ++n) {
    const Cell& x = a.Image(n);
    const Cell& y = b.Image(n);
    if (x.Left != y.Left || x.Top != y.Top || x.Width != y.Width || x.Height != y.Height)
      return false;
  }
  return true;
}

}  // namespace

void RememberStoredLayout(MainWindowModel& m) {
  StoredLayout& s = m.stored;
  // Starting afresh also resets the two ForThisRun flags, so this has to run before
  // ShowDefaultLayoutForThisRun; after it, the default layout would be noted as the file's own.
  s = StoredLayout{};
  s.Left = m.Left;
  s.Top = m.Top;
  s.ClientWidth = m.ClientWidth;
  s.ClientHeight = m.ClientHeight;
  s.ScaleCounter = m.ScaleCounter;
  for (int n = 1; n <= kFaceCells; ++n) {
    const Cell& c = m.Image(n);
    // Cells count from 1 and the array from 0, so Image(1) goes to cells[0]; ForSettingsFile
    // applies the same shift.
    s.cells[static_cast<std::size_t>(n - 1)] = {c.Left, c.Top, c.Width, c.Height};
  }
}

bool LayoutShowsNothing(const MainWindowModel& m) {
  return PartsThatCanBeSeen(m).empty();
}

void ShowDefaultLayoutForThisRun(MainWindowModel& m) {
  // CopyLayout leaves m.stored alone, so the file's numbers stay there for ForSettingsFile to put
  // back.
  CopyLayout(DefaultMainWindow(), m);
  m.stored.layoutForThisRun = true;
  m.stored.placeForThisRun = true;
}

void ResetLayout(MainWindowModel& m) {
  CopyLayout(DefaultMainWindow(), m);
  m.stored.layoutForThisRun = false;
  m.stored.placeForThisRun = false;
}

void WindowMovedByUser(MainWindowModel& m) {
  m.stored.layoutForThisRun = false;
  m.stored.placeForThisRun = false;
}

MainWindowModel ForSettingsFile(const MainWindowModel& m) {
  MainWindowModel file = m;
  const StoredLayout& s = m.stored;
  // The sizes themselves are compared, so a layout scaled and then brought back to exactly the
  // default sizes counts as untouched. Returning here keeps the place shown as well, although
  // placeForThisRun is still set.
  if (s.layoutForThisRun && !SameSizes(m, DefaultMainWindow()))
    return file;  // the user has scaled the default layout: it is the user's now
  if (s.layoutForThisRun) {
    file.ClientWidth = s.ClientWidth;
    file.ClientHeight = s.ClientHeight;
    file.ScaleCounter = s.ScaleCounter;
    for (int n = 1; n <= kFaceCells; ++n) {
      const CellBox& b = s.cells[static_cast<std::size_t>(n - 1)];
      Cell& c = file.Image(n);
      c.Left = b.Left;
      c.Top = b.Top;
      c.Width = b.Width;
      c.Height = b.Height;
    }
  }
  // Tested apart from the sizes, so the place can go back to the file's even when the sizes are
  // the user's own.
  if (s.placeForThisRun) {
    file.Left = s.Left;
    file.Top = s.Top;
  }
  return file;
}
