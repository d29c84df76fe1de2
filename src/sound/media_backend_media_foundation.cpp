// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: Qt Multimedia's one backend there, Media Foundation's.
#include <QFile>

#include "sound/media_backend.h"

void ChooseMediaBackend() {}

void TuneAudioSinks() {}

// The platform's player says itself when no output takes the music.
bool AudioOutputExists() {
  return true;
}

// A file open here can be neither deleted nor moved.
QUrl HeldFileUrl(const QFile& /*held*/, const QUrl& source) {
  return source;
}
