// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdio>

// The player test's line to run_player_test.py, which starts it: the harness there makes
// the test tones (tests/harness/tones.py) and reads the recording of its sound server's
// sink while it grows (tests/harness/recording.py), so the test hears what the player
// plays. One request a line, one answer a line: "ok [value]" or "error <what went
// wrong>". Times are wall-clock milliseconds since the epoch, the clock the recording is
// placed on (QDateTime::currentMSecsSinceEpoch).
class HarnessLink {
 public:
  HarnessLink() = default;
  ~HarnessLink();
  HarnessLink(const HarnessLink&) = delete;
  HarnessLink& operator=(const HarnessLink&) = delete;

  // Opens the pipes that LUMORA_HARNESS_LINK names ("<answers fd>,<requests fd>"); false
  // with the reason when the test was not started by run_player_test.py.
  bool Open(QString* why);

  // Writes a sine tone of `seconds` (880 Hz at half of full scale) to `path`; the
  // container and codec follow `kind` ("wav", "mp3", "mp2", "aac", "ac3", "mp4", "wma"),
  // not the file name. Empty on success, else what went wrong.
  QString MakeTone(const QString& path, const QString& kind, double seconds);

  // The moment up to which the recording is complete.
  qint64 RecordedUntilMs();
  // How many milliseconds of [from, to) hold sound.
  qint64 SoundMs(qint64 from, qint64 to);
  // When the last sound in [from, to) ended; `from` when there was none.
  qint64 EndOfSoundMs(qint64 from, qint64 to);
  // When the first sound in [from, to) began; -1 when there was none.
  qint64 FirstSoundMs(qint64 from, qint64 to);

 private:
  // The value of the answer to `request`; throws std::runtime_error on an error answer
  // or a broken line.
  QString Ask(const QString& request);
  qint64 AskNumber(const QString& request);

  FILE* answers_ = nullptr;
  FILE* requests_ = nullptr;
};
