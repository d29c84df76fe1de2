// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/sound.h"

class QObject;

// Loads the sound module and makes the clock's sound with it (see Sound). The module is
// looked for beside the program (the build tree; the Windows program's folder), then where
// the installed program keeps it (lib/lumora on Linux), or only where LUMORA_SOUND_MODULE
// names it. Where it cannot be loaded (missing, broken, from another version) the sound
// is silent: the tick is not heard, and music that is chosen cannot be opened, which is
// said as for any file the player cannot take.
std::unique_ptr<Sound> LoadSound(QObject* owner, Sound::Listener* listener,
                                 const QByteArray& tickWav);

// Where the module is looked for, in turn, by a program in `programFolder`.
QStringList SoundModulePlaces(const QString& programFolder);
