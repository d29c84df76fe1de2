// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Makes the music the player tests open besides the tones (which the harness makes, see
// harness_link.h): a hand-written MIDI tune, and files the player must refuse.
namespace music_files {

// A Standard MIDI File (format 0, one track) of four sustained organ notes, a quarter
// second each: about one second of sound.
QByteArray MidiTune();

// Bytes that no decoder takes for music, deterministic from run to run.
QByteArray Garbage(int size);

// Writes `bytes` to `path`; false when the file could not be written.
bool WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace music_files
