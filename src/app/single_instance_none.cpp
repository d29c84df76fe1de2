// SPDX-License-Identifier: GPL-3.0-or-later
#include <QString>

#include "app/single_instance_display.h"

// A system that is neither Windows nor X11: the display as the environment names it.
QString DisplayName() {
  return DisplayNameFromEnvironment();
}
