// SPDX-License-Identifier: GPL-3.0-or-later
#include "music_files.h"

#include <QFile>

namespace music_files {

namespace {

void AppendBigEndian(QByteArray* out, quint32 value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
    out->append(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

QByteArray MidiTune() {
  const int ticksPerQuarter = 480;  // at 120 beats a minute a quarter lasts half a second
  QByteArray track;
  // Tempo: 500000 microseconds a quarter note.
  track.append("\x00\xFF\x51\x03", 4);
  AppendBigEndian(&track, 500000, 3);
  // Channel 1 plays a drawbar organ (program 17, numbered from 1): it sounds while held.
  track.append("\x00\xC0\x10", 3);
  // Four notes (A4, C5, E5, A5), an eighth note (240 ticks = 0.25 s) each, at full velocity.
  // The delta of 240 ticks is the variable-length quantity 0x81 0x70.
  for (const char note : {'\x45', '\x48', '\x4C', '\x51'}) {
    track.append('\x00');
    track.append('\x90');
    track.append(note);
    track.append('\x7F');
    track.append("\x81\x70", 2);
    track.append('\x80');
    track.append(note);
    track.append('\x40');
  }
  track.append("\x00\xFF\x2F\x00", 4);  // end of track

  QByteArray smf("MThd", 4);
  AppendBigEndian(&smf, 6, 4);  // header length
  AppendBigEndian(&smf, 0, 2);  // format 0
  AppendBigEndian(&smf, 1, 2);  // one track
  AppendBigEndian(&smf, ticksPerQuarter, 2);
  smf.append("MTrk", 4);
  AppendBigEndian(&smf, static_cast<quint32>(track.size()), 4);
  smf.append(track);
  return smf;
}

QByteArray Garbage(int size) {
  QByteArray bytes;
  bytes.reserve(size);
  quint32 state = 0x2545F491u;
  for (int i = 0; i < size; ++i) {
    // xorshift32
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    bytes.append(static_cast<char>(state >> 24));
  }
  return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size() && f.flush();
}

}  // namespace music_files
