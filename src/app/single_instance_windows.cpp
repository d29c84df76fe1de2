// SPDX-License-Identifier: GPL-3.0-or-later
#include <QString>

#include "app/single_instance_display.h"

// Last: its min and max macros would spoil the headers above.
#include <windows.h>

// On Windows the display is the user's session.
QString DisplayName() {
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  return QStringLiteral("session%1-%2").arg(session).arg(qEnvironmentVariable("USERNAME"));
}
