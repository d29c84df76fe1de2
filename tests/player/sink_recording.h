#pragma once

#include <QString>
#include <QtGlobal>
#include <utility>

// Reads a 16-bit PCM WAV file while parecord is still writing it: the recording of the
// test sink's monitor, so everything the player sends to the sound server. parecord
// writes the header first and appends the samples as they arrive; the size fields in the
// header are only fixed up at the end, so the length is taken from the file's size.
class SinkRecording {
 public:
  explicit SinkRecording(QString path) : path_(std::move(path)) {}

  // Reads the header; false with a reason when it is not 16-bit PCM or not written yet.
  bool Open(QString* why);

  int rate() const { return rate_; }
  qint64 FramesFromMs(qint64 ms) const { return ms * rate_ / 1000; }

  // How many whole frames have been recorded so far.
  qint64 Frames() const;

  // The number of milliseconds in [from, to) frames holding sound: each 10 ms window
  // whose loudest sample reaches kLoud counts.
  qint64 SoundMs(qint64 from, qint64 to) const;
  // The frame just after the last 10 ms window with sound in [from, to), or `from` when
  // there was none.
  qint64 EndOfSound(qint64 from, qint64 to) const;

  // Sound is anything above about -40 dBFS; the null sink's silence is exact zeros, the
  // test tones reach -6 dBFS and the MIDI tune through fluidsynth about -23 dBFS.
  static constexpr int kLoud = 300;

 private:
  // Calls `window(start, peak)` for each 10 ms window in [from, to).
  template <typename F>
  void ForEachWindow(qint64 from, qint64 to, F window) const;

  QString path_;
  qint64 dataOffset_ = 0;
  int channels_ = 0;
  int rate_ = 0;
};
