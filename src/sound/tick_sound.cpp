// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/tick_sound.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QtEndian>
#include <algorithm>
#include <cstring>

// The sound as the output reads it: the samples from the start of the latest tick to
// their end, then nothing until the next tick. Its size is the whole sound, so the output
// starts playing once it holds all of it.
class TickSound::Source final : public QIODevice {
 public:
  Source(QByteArray samples, QObject* parent) : QIODevice(parent), samples_(std::move(samples)) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    seek(samples_.size());  // nothing to play until the first tick
  }

  void Restart() {
    seek(0);
    emit readyRead();  // the output reads again
  }

  bool isSequential() const override { return false; }
  qint64 size() const override { return samples_.size(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 n = std::clamp<qint64>(size() - pos(), 0, maxSize);
    std::memcpy(data, samples_.constData() + pos(), static_cast<std::size_t>(n));
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  const QByteArray samples_;
};

bool TickSound::ReadWave(const QByteArray& wav, QAudioFormat* format, QByteArray* samples) {
  const auto u16 = [&wav](qsizetype at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(wav.constData() + at));
  };
  const auto u32 = [&wav](qsizetype at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(wav.constData() + at));
  };
  if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") return false;
  bool formatSeen = false;
  // Chunk by chunk: "fmt " says what the samples are, "data" holds them.
  for (qsizetype at = 12; at + 8 <= wav.size();) {
    const QByteArray kind = wav.mid(at, 4);
    const qsizetype length = u32(at + 4);
    const qsizetype body = at + 8;
    if (length > wav.size() - body) return false;
    if (kind == "fmt ") {
      if (length < 16) return false;
      const quint16 tag = u16(body);
      const quint16 channels = u16(body + 2);
      const quint32 rate = u32(body + 4);
      const quint16 bits = u16(body + 14);
      if ((tag != 1 && tag != 0xFFFE) || bits != 16 || channels == 0 || rate == 0) return false;
      format->setSampleFormat(QAudioFormat::Int16);
      format->setChannelCount(channels);
      format->setSampleRate(static_cast<int>(rate));
      formatSeen = true;
    } else if (kind == "data") {
      if (!formatSeen) return false;
      *samples = wav.mid(body, length - length % format->bytesPerFrame());
      return !samples->isEmpty();
    }
    at = body + length + (length & 1);
  }
  return false;
}

TickSound::TickSound(const QByteArray& wav, QObject* parent) : QObject(parent) {
  QByteArray samples;
  if (!ReadWave(wav, &format_, &samples)) return;  // stays silent
  source_ = new Source(std::move(samples), this);
}

TickSound::~TickSound() {
  SetOpen(false);
}

void TickSound::SetOpen(bool open) {
  if (open == IsOpen() || !source_) return;
  if (!open) {
    sink_->stop();
    sink_.reset();
    return;
  }
  sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format_);
  // Room for a whole tick: it is handed over at once, not in small parts over its time.
  sink_->setBufferSize(source_->size());
  // Reading the source as it needs it, it plays a tick as soon as it has it whole and
  // waits, idle, once the tick is over.
  sink_->start(source_);
}

void TickSound::Play() {
  if (!source_) return;
  SetOpen(true);
  // An output the system took away (the sound server ended) is opened anew.
  if (sink_->state() == QAudio::StoppedState) {
    sink_.reset();
    SetOpen(true);
  }
  source_->Restart();
}
