// SPDX-License-Identifier: GPL-3.0-or-later
#include <xcb/xcb.h>

#include <QString>
#include <cstdlib>

#include "app/single_instance_display.h"

// An X display is its server, however DISPLAY spells it: ":0", ":0.1", "unix:0" and
// "unix/:0" are all "_0" (the screen and the local connection's name make no other
// server), "localhost:10.0" is "localhost_10". A DISPLAY that names no X server is taken
// as it is.
QString DisplayName() {
  const QString display = qEnvironmentVariable("DISPLAY");
  char* host = nullptr;
  int number = 0;
  int screen = 0;
  if (!display.isEmpty() &&
      xcb_parse_display(display.toLocal8Bit().constData(), &host, &number, &screen)) {
    QString server = QString::fromLocal8Bit(host);
    std::free(host);
    if (server == QLatin1String("unix")) server.clear();  // the local socket, as with none
    return FileNamePart(server) + QLatin1Char('_') + QString::number(number);
  }
  return DisplayNameFromEnvironment();
}
