// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <memory>

class QAudioSink;

// The tick sound SND1 on one audio output that stays open while ticks are wanted: each
// tick only hands the sound's samples to it. (An output opened for every tick, as
// QSoundEffect does, soon goes silent on PulseAudio.) Between ticks the output waits
// without waking the program; without a sound device nothing is heard and nothing said.
class TickSound : public QObject {
  Q_OBJECT

 public:
  // `wav`: the sound as a WAVE file (16-bit PCM).
  TickSound(const QByteArray& wav, QObject* parent);
  ~TickSound() override;

  // Opens the output, where it is not open, or closes it.
  void SetOpen(bool open);
  bool IsOpen() const { return sink_ != nullptr; }
  // Starts the sound from its beginning, cutting off one still being handed over; opens
  // the output first where it is not open.
  void Play();

  // The samples and their format, from a WAVE file; false for anything but 16-bit PCM.
  static bool ReadWave(const QByteArray& wav, QAudioFormat* format, QByteArray* samples);

 private:
  class Source;

  QAudioFormat format_;
  Source* source_ = nullptr;  // the samples, read by the output as it needs them
  std::unique_ptr<QAudioSink> sink_;
};
