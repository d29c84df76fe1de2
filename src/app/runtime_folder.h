// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where XDG_RUNTIME_DIR is not set (a root shell, a session started by hand), sets it to the
// folder Qt would fall back to, /tmp/runtime-<user> (under $TMPDIR when set), once that
// folder is made or found as the user's own, private folder. Qt then takes it without
// warning on every start. A folder that is not the user's alone is left to Qt, which says
// what is wrong with it. Nothing where the system has no such folder (Windows). Run first
// thing in main(), before Qt starts.
void ProvideRuntimeFolder();
