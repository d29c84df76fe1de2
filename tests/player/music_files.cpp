#include "music_files.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace music_files {

namespace {

// ffmpeg's codec and container for each kind of file.
bool Encoding(const QString& kind, QStringList* args) {
  struct Row {
    const char* kind;
    const char* codec;
    const char* format;
  };
  static const Row rows[] = {
      {"wav", "pcm_s16le", "wav"}, {"mp3", "libmp3lame", "mp3"}, {"mp2", "mp2", "mp2"},
      {"aac", "aac", "adts"},      {"ac3", "ac3", "ac3"},        {"mp4", "aac", "mp4"},
      {"wma", "wmav2", "asf"},
  };
  for (const Row& r : rows) {
    if (kind == QLatin1String(r.kind)) {
      *args << QStringLiteral("-c:a") << QLatin1String(r.codec) << QStringLiteral("-f")
            << QLatin1String(r.format);
      return true;
    }
  }
  return false;
}

void AppendBigEndian(QByteArray* out, quint32 value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
    out->append(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

QString MakeTone(const QString& path, const QString& kind, double seconds) {
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) return QStringLiteral("ffmpeg is not installed (scripts/install-deps.sh)");
  // 880 Hz at half of full scale, mono, 44.1 kHz.
  QStringList args = {
      QStringLiteral("-nostdin"),
      QStringLiteral("-hide_banner"),
      QStringLiteral("-loglevel"),
      QStringLiteral("error"),
      QStringLiteral("-y"),
      QStringLiteral("-f"),
      QStringLiteral("lavfi"),
      QStringLiteral("-i"),
      QStringLiteral("sine=frequency=880:sample_rate=44100:duration=%1").arg(seconds),
      QStringLiteral("-af"),
      QStringLiteral("volume=4"),
      QStringLiteral("-ac"),
      QStringLiteral("1")};
  if (!Encoding(kind, &args)) return QStringLiteral("no encoding for kind \"%1\"").arg(kind);
  args << path;

  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(ffmpeg, args);
  if (!p.waitForStarted(20000)) return QStringLiteral("ffmpeg did not start: ") + p.errorString();
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished(5000);
    return QStringLiteral("ffmpeg did not finish encoding ") + path;
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return QStringLiteral("ffmpeg failed on %1: %2").arg(path, QString::fromLocal8Bit(p.readAll()));
  if (QFile(path).size() <= 0) return QStringLiteral("ffmpeg wrote nothing to ") + path;
  return {};
}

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
