// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether this program starts with the user's session, the platform's way: an autostart
// entry of the session (freedesktop.org's autostart, which the Linux and Unix desktops
// follow), or a value under the current user's Run key on Windows. Each platform has its
// file (login_start_xdg.cpp, login_start_windows.cpp).
namespace login_start {

// Whether the program will start at the user's next login, as things stand now.
bool Enabled();

// Makes the running program, by its own path, start at every login from now on, or
// makes nothing of it start. Throws std::runtime_error with a text for the user when that
// cannot be set.
void Set(bool start);

}  // namespace login_start
