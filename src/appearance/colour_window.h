// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

#include "display/layout.h"
#include "model/main_window_model.h"

// The colour settings window: four columns of the twelve palette swatches under
// four headers, one column per colour group. It holds no state of its own; a swatch click
// sets a palette index of the main window and repaints that group's cells.

inline constexpr int kColourWindowWidth = 165;   // client area
inline constexpr int kColourWindowHeight = 425;  // client area
inline constexpr int kColourWindowOffset = 180;  // its Left is the main window's Left - 180
inline constexpr int kColourControlSize = 33;    // headers and swatches are 33 x 33
inline constexpr int kColourHeaderTop = 2;

// Its close button ("Button1"), caption "Х" (Cyrillic Kha), 17 x 17 at Left 149, Top 0.
inline constexpr std::string_view kColourCloseCaption = "Х";
inline constexpr int kColourCloseLeft = 149;
inline constexpr int kColourCloseTop = 0;
inline constexpr int kColourCloseSize = 17;

// A column header: one label per colour group, sky-blue (#A6CAF0), caption centred.
struct ColourHeader {
  std::string_view name;     // Label1 to Label4
  int Left;                  // also the Left of the column's swatches
  std::string_view caption;  // wraps onto two lines where it has two words
  ColourGroup group;
};
inline constexpr std::array<ColourHeader, 4> kColourHeaders = {{
    {"Label1", 2, "Время", ColourGroup::TimeDigits},
    {"Label2", 41, "Точки время", ColourGroup::TimeDots},
    {"Label3", 80, "Дата", ColourGroup::DateDigits},
    {"Label4", 119, "Точки дата", ColourGroup::DateDots},
}};

// Top of swatch row 1 to 12; row 6 stands only 30 px below row 5.
inline constexpr std::array<int, 12> kColourRowTops = {37,  69,  101, 133, 165, 195,
                                                       227, 259, 291, 323, 355, 387};

// One swatch control of the window: row r shows palette swatch r, column c (1 to 4)
// belongs to kColourHeaders[c - 1]. The names are this window's own, not the main
// window's cells of the same names.
struct ColourSwatch {
  std::string_view name;
  int row;
  int column;
};

// The 48 swatches of the window, row by row.
inline constexpr std::array<ColourSwatch, 48> kColourSwatches = {{
    {"Image1", 1, 1},   {"Image11", 1, 2},  {"Image23", 1, 3},  {"Image36", 1, 4},
    {"Image28", 2, 1},  {"Image21", 2, 2},  {"Image34", 2, 3},  {"Image46", 2, 4},
    {"Image83", 3, 1},  {"Image22", 3, 2},  {"Image35", 3, 3},  {"Image47", 3, 4},
    {"Image2", 4, 1},   {"Image12", 4, 2},  {"Image24", 4, 3},  {"Image37", 4, 4},
    {"Image3", 5, 1},   {"Image13", 5, 2},  {"Image25", 5, 3},  {"Image38", 5, 4},
    {"Image4", 6, 1},   {"Image14", 6, 2},  {"Image26", 6, 3},  {"Image39", 6, 4},
    {"Image5", 7, 1},   {"Image15", 7, 2},  {"Image27", 7, 3},  {"Image40", 7, 4},
    {"Image6", 8, 1},   {"Image16", 8, 2},  {"Image29", 8, 3},  {"Image41", 8, 4},
    {"Image7", 9, 1},   {"Image17", 9, 2},  {"Image30", 9, 3},  {"Image42", 9, 4},
    {"Image8", 10, 1},  {"Image18", 10, 2}, {"Image31", 10, 3}, {"Image43", 10, 4},
    {"Image9", 11, 1},  {"Image19", 11, 2}, {"Image32", 11, 3}, {"Image44", 11, 4},
    {"Image10", 12, 1}, {"Image20", 12, 2}, {"Image33", 12, 3}, {"Image45", 12, 4},
}};

// A swatch of the colour settings window clicked: its
// column's palette index becomes its row, and the column's group is painted with the
// swatch of that row. Column 1 to 4, row 1 to 12; anything else throws std::out_of_range.
void ColourSwatchClick(MainWindowModel& m, const ColourSwatch& swatch);

// "Настройки цветов" chosen (its tick already flipped): the colour settings window is
// shown beside the main window (same Top, Left 180 px less), or closed.
void ToggleColourWindow(MainWindowModel& m);

// The colour settings window closed ("Х", "Настройки цветов" or any other close): it is
// hidden and "Настройки цветов" unticked (without running ToggleColourWindow).
void ColourWindowClosed(MainWindowModel& m);

// A drag of the main window has ended: the colour settings window follows to stand beside
// it, shown or hidden.
void MainWindowDragged(MainWindowModel& m);

// A drag of the colour settings window has ended (its place already in m.colourWindow): the main
// window follows to stand beside it.
void ColourWindowDragged(MainWindowModel& m);
