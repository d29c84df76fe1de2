// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/runtime_folder.h"

// Where the system has no XDG_RUNTIME_DIR (Windows): nothing to provide.
void ProvideRuntimeFolder() {}
