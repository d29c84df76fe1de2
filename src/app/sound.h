// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <optional>

class QObject;

// The clock's sound, the tick and the alarm's music: made by the sound module
// (lumora_sound, Qt Multimedia and the platform's media backend), which the program loads
// only when sound is first wanted (sound_loader.h). A clock that plays nothing maps none
// of the media libraries.
class Sound {
 public:
  // Where the alarm's player tells its outcomes; each comes from the event loop.
  class Listener {
   public:
    virtual void MusicOpened() = 0;
    virtual void MusicOpenFailed(const QString& message) = 0;
    virtual void MusicPlayFailed(const QString& message) = 0;

   protected:
    ~Listener() = default;
  };

  virtual ~Sound() = default;

  // The tick sound: its output kept open while ticks are wanted (or closed), and one tick
  // started, cutting off one still sounding (opening the output first where needed).
  // Without a sound device nothing is heard and nothing said.
  virtual void SetTickOpen(bool open) = 0;
  virtual void PlayTick() = 0;

  // The alarm's music player, as the Services seam has it (model/services.h).
  virtual void SetMusicFileName(const QString& path) = 0;
  // Closes the file open before and starts opening the named one; the outcome goes to the
  // listener. Returns the user's words at once when there is no such file, else nothing.
  virtual QString OpenMusic() = 0;
  virtual void RewindMusic() = 0;
  virtual void PlayMusic() = 0;
  virtual long long MusicPosition() const = 0;
  virtual bool MusicFileOpen() const = 0;
  // The countdown whose end plays the music: its seconds left, or nothing while none runs.
  virtual void SetMusicCountdown(std::optional<int> secondsLeft) = 0;
};

// The module's one entry, found by name (kMakeSoundSymbol): the sound, whose Qt objects
// are children of `owner`; `tickWav` is the tick as a WAVE file. The name carries the
// version of this interface, so a module built for another does not load.
using MakeSoundFunction = Sound* (*)(QObject* owner, Sound::Listener* listener,
                                     const QByteArray& tickWav);
inline constexpr char kMakeSoundSymbol[] = "lumora_make_sound_1";

// The user's words for music that cannot be opened, and why.
inline QString CannotOpenText(const QString& file, const QString& why) {
  return QStringLiteral("Не удаётся открыть файл «%1»: %2")
      .arg(QDir::toNativeSeparators(file), why);
}
inline QString NoSuchFileText(const QString& file) {
  return QStringLiteral("Файл «%1» не найден").arg(QDir::toNativeSeparators(file));
}
