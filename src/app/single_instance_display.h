// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The display this clock is on, as a name a file may take: what the lock file and the
// socket of SingleInstance are named after. One per platform: single_instance_x11.cpp,
// single_instance_windows.cpp, single_instance_none.cpp.
QString DisplayName();

// `text` as a name a file may take.
QString FileNamePart(const QString& text);

// The display as the environment names it, DISPLAY or else WAYLAND_DISPLAY, as a name a
// file may take; "none" without either.
QString DisplayNameFromEnvironment();
