/*
 * Finds where the samples of a growing WAV file begin, then measures how much sound given frame
 * ranges hold. Open stores the channel count, rate and data offset that the other methods compute
 * with, so it has to succeed before they are called. No file handle or length is kept: each query
 * opens the file or asks its size again, and so sees samples appended since the last one. SoundMs
 * and EndOfSound both get their window peaks from ForEachWindow.
 */
#include "sink_recording.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

bool SinkRecording::Open(QString* why) {
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) {
    *why = QStringLiteral("cannot read %1").arg(path_);
    return false;
  }
  const QByteArray head = f.read(4096);
  if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") {
    *why = QStringLiteral("%1 is not a WAV file (yet)").arg(path_);
    return false;
  }
  // Walk the chunks up to "data"; its samples run to the end of the file.
  qsizetype at = 12;
  bool haveFormat = false;
  while (at + 8 <= head.size()) {
    const QByteArray id = head.mid(at, 4);
    const quint32 size = qFromLittleEndian<quint32>(head.constData() + at + 4);
    if (id == "fmt ") {
      // The fields read below end at byte 16 of the chunk body, so all of it must lie within the
      // bytes read.
      if (at + 8 + 16 > head.size()) break;
      const char* fmt = head.constData() + at + 8;
      const quint16 tag = qFromLittleEndian<quint16>(fmt);
      channels_ = qFromLittleEndian<quint16>(fmt + 2);
      rate_ = static_cast<int>(qFromLittleEndian<quint32>(fmt + 4));
      const quint16 bits = qFromLittleEndian<quint16>(fmt + 14);
      // 0xFFFE is WAVE_FORMAT_EXTENSIBLE, which libsndfile may use for the same PCM.
      if ((tag != 1 && tag != 0xFFFE) || bits != 16 || channels_ < 1 || rate_ < 8000) {
        *why = QStringLiteral("%1: expected 16-bit PCM, got tag %2, %3 bits, %4 channels, %5 Hz")
                   .arg(path_)
                   .arg(tag)
                   .arg(bits)
                   .arg(channels_)
                   .arg(rate_);
        return false;
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) break;
      dataOffset_ = at + 8;
      return true;
    }
    // Chunk bodies are padded to an even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + static_cast<qsizetype>(size) + (size & 1);
  }
  *why = QStringLiteral("%1: no format or data chunk in the header").arg(path_);
  return false;
}

qint64 SinkRecording::Frames() const {
  const qint64 bytes = QFileInfo(path_).size() - dataOffset_;
  // Integer division drops a frame only partly written: 10 bytes of stereo count as 2 frames.
  return bytes <= 0 ? 0 : bytes / (2 * channels_);
}

template <typename F>
void SinkRecording::ForEachWindow(qint64 from, qint64 to, F window) const {
  to = std::min(to, Frames());
  if (from >= to) return;
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly) || !f.seek(dataOffset_ + from * 2 * channels_)) return;
  const QByteArray bytes = f.read((to - from) * 2 * channels_);
  // Counted from the bytes actually read, which may be fewer than requested.
  const qint64 frames = bytes.size() / (2 * channels_);
  // 10 ms of frames, for example 441 at 44100 Hz.
  const qint64 windowFrames = std::max<qint64>(1, rate_ / 100);
  const auto* samples = reinterpret_cast<const uchar*>(bytes.constData());
  for (qint64 start = 0; start < frames; start += windowFrames) {
    const qint64 end = std::min(frames, start + windowFrames);
    // An int, because the magnitude of -32768 does not fit in 16 bits.
    int peak = 0;
    for (qint64 i = start * channels_; i < end * channels_; ++i)
      peak = std::max(peak, std::abs(static_cast<int>(qFromLittleEndian<qint16>(samples + 2 * i))));
    window(from + start, peak);
  }
}

qint64 SinkRecording::SoundMs(qint64 from, qint64 to) const {
  qint64 windows = 0;
  ForEachWindow(from, to, [&](qint64, int peak) {
    if (peak >= kLoud) ++windows;
  });
  // A shorter window at the end of the range also counts as a full 10 ms.
  return windows * 10;
}

qint64 SinkRecording::EndOfSound(qint64 from, qint64 to) const {
  qint64 end = from;
  const qint64 windowFrames = std::max<qint64>(1, rate_ / 100);
  ForEachWindow(from, to, [&](qint64 start, int peak) {
    if (peak >= kLoud) end = start + windowFrames;
  });
  return end;
}
