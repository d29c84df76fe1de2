// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>
#include <QWidget>

#include "app/platform.h"
#include "app/platform_parts.h"

// The window system's side of the program's windows where Qt is all the program has of it
// beyond a few calls of the system's own: on Windows (platform_windows.cpp) and on a system
// that is neither Windows nor X11 (platform_none.cpp). There is no display to choose, no
// shape or background of the program's own (Qt's mask serves), and the window manager's
// move is Qt's.

bool platform::OnXwayland() {
  return false;
}

std::optional<std::string> ChooseDisplay() {
  return std::nullopt;
}
void DisplayTaken() {}

void FlushWindowSystem() {}

bool ChangeShape(QWidget*, std::span<const QRect>, std::span<const QRect>, bool) {
  return false;
}
bool SetBackgroundPicture(QWidget*, const QImage&) {
  return false;
}
void ReportUncoveredParts(QWidget*, bool) {}

void CancelSystemMove(QWidget*) {}  // the system's move ends with the button

bool StartSystemMove(QWidget* window, QPoint) {
  return platform::StartQtSystemMove(window);
}

std::optional<QPoint> WindowPlaceNow(QWidget*) {
  return std::nullopt;  // the system's move runs in the program's own thread: Qt knows
}
