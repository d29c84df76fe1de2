// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "model/main_window_model.h"
#include "model/services.h"

// What each control of the main window runs: the popup menu's items and the strip's
// clicks, as tables the Qt layer builds the menu from and dispatches through.

// A handler of a menu item or a strip control.
using Handler = void (*)(MainWindowModel&, Services&);

enum class MenuKind { Command, Tick, Separator, Submenu };

// One item of the popup menu (also the tray icon's menu).
struct MenuItem {
  std::string_view name;     // its object name, "N1" ... "N13"
  std::string_view caption;  // exactly as shown
  std::string_view parent;   // the submenu it stands in; empty for the menu itself
  MenuKind kind;
  bool MainWindowModel::*tick;  // a self-ticking item's tick, else nullptr
  Handler click;                // nullptr where the item runs nothing
};

// The popup menu's items in order; a submenu's items follow it.
extern const std::array<MenuItem, 13> kMenuItems;

// A menu item chosen: a self-ticking item flips its tick first ("Таймер" and "Секундомер"
// untick each other), then its handler runs.
void ChooseMenuItem(MainWindowModel& m, Services& s, const MenuItem& item);

// A strip control (MainWindowModel::Strip()[index]) clicked: its handler runs. An edit box
// has none.
void StripClick(MainWindowModel& m, Services& s, std::size_t index);
