// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

class QFile;

// What the alarm's player needs of the media backend under Qt Multimedia, one file for
// each, chosen by the build: media_backend_gstreamer.cpp (Linux),
// media_backend_media_foundation.cpp (Windows).

// Picks the backend Qt Multimedia is to use; before the first sound of any kind.
void ChooseMediaBackend();

// Tunes the audio sinks of the players made from now on; before the alarm's first player.
void TuneAudioSinks();

// Whether the music can be heard anywhere: an audio output takes it (a sound server, a
// sound card). It may take tens of milliseconds, so the player asks on a thread of its own.
bool AudioOutputExists();

// Where the player is to read the music's file, held open as `held` since it was opened
// from `source`: `source`, unless the file there is no longer the one held (deleted, moved
// or replaced) and the system can name the one held.
QUrl HeldFileUrl(const QFile& held, const QUrl& source);
