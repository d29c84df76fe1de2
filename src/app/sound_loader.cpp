// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sound_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QObject>

namespace {

// The sound of a clock whose module could not be loaded: no tick, and no music opens.
class SilentSound final : public QObject, public Sound {
 public:
  // The listener is not owned and must outlive this object.
  explicit SilentSound(Listener* listener) : listener_(listener) {}

  void SetTickOpen(bool) override {}
  void PlayTick() override {}

  void SetMusicFileName(const QString& path) override { fileName_ = path; }
  QString OpenMusic() override {
    if (!QFileInfo(fileName_).isFile()) return NoSuchFileText(fileName_);
    // Said from the event loop, unless another choice replaces this one first.
    const int id = ++openId_;
    // Put together now, because fileName_ may name another file by the time the queued call runs.
    const QString text = CannotOpenText(fileName_, QStringLiteral("не загружается модуль звука"));
    // With this object as the context, Qt drops the call if the sound is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, id, text] {
          // Two calls of OpenMusic before the event loop runs take ids 1 and 2; the first message
          // then finds openId_ at 2 and is dropped, so only the second is told.
          if (id == openId_) listener_->MusicOpenFailed(text);
        },
        Qt::QueuedConnection);
    return {};
  }
  void RewindMusic() override {}
  void PlayMusic() override {}
  long long MusicPosition() const override { return 0; }
  bool MusicFileOpen() const override { return false; }
  void SetMusicCountdown(std::optional<int>) override {}

 private:
  Listener* listener_;
  QString fileName_;
  int openId_ = 0;
};

}  // namespace

QStringList SoundModulePlaces(const QString& programFolder) {
  const QString name = QStringLiteral(LUMORA_SOUND_MODULE_NAME);
  // cleanPath folds any ".." away: from /usr/bin, a module folder of ../lib/lumora gives
  // /usr/lib/lumora. Where it folds back to the program's own folder, both paths are equal and one
  // is listed.
  const QString installed =
      QDir::cleanPath(programFolder + QStringLiteral("/" LUMORA_SOUND_MODULE_DIR "/") + name);
  const QString beside = QDir(programFolder).filePath(name);
  return installed == beside ? QStringList{beside} : QStringList{beside, installed};
}

std::unique_ptr<Sound> LoadSound(QObject* owner, Sound::Listener* listener,
                                 const QByteArray& tickWav) {
  const QString named = qEnvironmentVariable("LUMORA_SOUND_MODULE");
  const QStringList places = named.isEmpty()
                                 ? SoundModulePlaces(QCoreApplication::applicationDirPath())
                                 : QStringList{named};
  // Stands only if no place has a file; otherwise the last load error replaces it.
  QString why = QStringLiteral("none of %1").arg(places.join(QStringLiteral(", ")));
  for (const QString& place : places) {
    if (!QFileInfo::exists(place)) continue;
    // Destroying a QLibrary does not unload it, so the module's code stays mapped for the sound
    // after this local object goes.
    QLibrary module(place);
    const auto make = reinterpret_cast<MakeSoundFunction>(module.resolve(kMakeSoundSymbol));
    if (make) return std::unique_ptr<Sound>(make(owner, listener, tickWav));
    why = module.errorString();  // not loaded, or not a module of this program's
  }
  qWarning("lumora: no sound, the sound module could not be loaded: %s", qPrintable(why));
  return std::make_unique<SilentSound>(listener);
}
