// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "model/services.h"

// Runs one handler as an event comes in. A failure ends the handler where it happened
// (what it changed before stands) and its text goes to the error box; nothing else stops.
// True when the handler did not fail.
bool RunHandler(Services& s, const std::function<void()>& handler);
