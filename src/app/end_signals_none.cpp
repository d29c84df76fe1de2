// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/end_signals.h"

// Where the system has no such signals (Windows): nothing.

EndSignals::EndSignals(QObject* parent) : QObject(parent) {}
EndSignals::~EndSignals() = default;
void IgnoreBrokenPipes() {}
