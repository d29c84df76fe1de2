#pragma once

#include <QByteArray>
#include <QString>

// Makes the music the player tests open: short tones in every kind the file dialog offers
// (encoded by ffmpeg at test time), a hand-written MIDI tune, and files the player must
// refuse. Everything goes into one directory that the caller owns.
namespace music_files {

// Encodes a sine tone of `seconds` into `path`; the container and codec follow `kind`
// ("wav", "mp3", "mp2", "aac", "ac3", "mp4", "wma"), not the file name, so names may be
// written in any case. Returns an empty string on success, else what went wrong.
QString MakeTone(const QString& path, const QString& kind, double seconds);

// A Standard MIDI File (format 0, one track) of four sustained organ notes, a quarter
// second each: about one second of sound.
QByteArray MidiTune();

// Bytes that no decoder takes for music, deterministic from run to run.
QByteArray Garbage(int size);

// Writes `bytes` to `path`; false when the file could not be written.
bool WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace music_files
