// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// What platform.cpp and the window system's own files (platform_x11.cpp,
// platform_windows.cpp, platform_none.cpp, and platform_qt.cpp for those two) give one
// another. The rest of the program goes through platform.h.
namespace platform {

// Whether the program's X server is Xwayland, under a Wayland compositor; false where
// the program is no X11 client. Ask once Qt runs.
bool OnXwayland();

// Qt's own move of the window by the window manager, which starts from where the pointer
// is by now. False where Qt has none.
bool StartQtSystemMove(QWidget* window);

}  // namespace platform
