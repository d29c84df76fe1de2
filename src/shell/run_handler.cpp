// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/run_handler.h"

#include <exception>
#include <string>

// Turns a std::exception into a message and false, showing "?" when its text is empty; other
// thrown types pass through.
bool RunHandler(Services& s, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    const std::string text = e.what();
    s.ShowMessage(text.empty() ? "?" : text);
    return false;
  }
}
