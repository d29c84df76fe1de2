// SPDX-License-Identifier: GPL-3.0-or-later
// The clock started at login by the session's autostart entry ($XDG_CONFIG_HOME/autostart).
#include <QCoreApplication>

#include "app/login_start.h"
#include "shell/autostart.h"

namespace {

// Named as the installed desktop entry is (the application id): a desktop that lists
// autostart programs then shows the clock's own name and icon.
AutostartEntry Entry() {
  return AutostartEntry(FindAutostartFolders(), LUMORA_APP_ID ".desktop");
}

}  // namespace

bool login_start::Enabled() {
  return Entry().Enabled();
}

void login_start::Set(bool start) {
  AutostartEntry entry = Entry();
  if (start)
    entry.Enable(QCoreApplication::applicationFilePath().toStdString());
  else
    entry.Disable();
}
