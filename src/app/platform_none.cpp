// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>
#include <QWidget>

#include "app/platform.h"

// The window system's side of the program's windows on a system that is neither Windows
// nor X11: everything is left to Qt (the rest is in platform_qt.cpp).

void SetWindowStateBeforeMap(QWidget*, bool) {}

bool SetStaysOnTop(QWidget*, bool) {
  return false;
}

bool LeftButtonHeld() {
  return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}
