// SPDX-License-Identifier: GPL-3.0-or-later
#include <QWidget>

#include "app/platform.h"

// Last: its min and max macros would spoil the headers above.
#include <windows.h>

// The window system's side of the program's windows on Windows: what Win32 does beyond Qt.
// The rest is Qt's (platform_qt.cpp).

void SetWindowStateBeforeMap(QWidget* window, bool above) {
  const auto hwnd = reinterpret_cast<HWND>(window->winId());
  // A tool window has no taskbar button.
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, (style | WS_EX_TOOLWINDOW) & ~LONG_PTR{WS_EX_APPWINDOW});
  SetWindowPos(hwnd, above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool SetStaysOnTop(QWidget* window, bool above) {
  SetWindowPos(reinterpret_cast<HWND>(window->winId()), above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0,
               0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

bool LeftButtonHeld() {
  const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(button) & 0x8000) != 0;
}
