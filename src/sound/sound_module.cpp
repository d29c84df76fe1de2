// SPDX-License-Identifier: GPL-3.0-or-later
// The sound module's entry: the tick and the alarm's music player behind the program's
// Sound seam (app/sound.h). Only this symbol leaves the module.
#include <QObject>
#include <memory>
#include <string_view>

#include "app/sound.h"
#include "sound/media_backend.h"
#include "sound/music_player.h"
#include "sound/tick_sound.h"

namespace {

class ModuleSound final : public Sound {
 public:
  ModuleSound(QObject* owner, Listener* listener, QByteArray tickWav)
      : owner_(owner), tickWav_(std::move(tickWav)), music_(owner) {
    QObject::connect(&music_, &MusicPlayer::opened, &music_,
                     [listener] { listener->MusicOpened(); });
    QObject::connect(&music_, &MusicPlayer::openFailed, &music_,
                     [listener](const QString& m) { listener->MusicOpenFailed(m); });
    QObject::connect(&music_, &MusicPlayer::playFailed, &music_,
                     [listener](const QString& m) { listener->MusicPlayFailed(m); });
  }

  void SetTickOpen(bool open) override {
    if (!tick_ && !open) return;
    Tick().SetOpen(open);
  }
  void PlayTick() override { Tick().Play(); }

  void SetMusicFileName(const QString& path) override { music_.SetFileName(path); }
  QString OpenMusic() override { return music_.Open(); }
  void RewindMusic() override { music_.Rewind(); }
  void PlayMusic() override { music_.Play(); }
  long long MusicPosition() const override { return music_.Position(); }
  bool MusicFileOpen() const override { return music_.FileOpen(); }
  void SetMusicCountdown(std::optional<int> secondsLeft) override {
    music_.SetCountdown(secondsLeft);
  }

 private:
  TickSound& Tick() {
    if (!tick_) tick_ = std::make_unique<TickSound>(tickWav_, owner_);
    return *tick_;
  }

  QObject* owner_;
  QByteArray tickWav_;
  std::unique_ptr<TickSound> tick_;  // made when first wanted
  MusicPlayer music_;
};

}  // namespace

extern "C" Q_DECL_EXPORT Sound* lumora_make_sound_1(QObject* owner, Sound::Listener* listener,
                                                    const QByteArray& tickWav) {
  ChooseMediaBackend();
  return new ModuleSound(owner, listener, tickWav);
}

// The program finds the entry by the name of the seam's version, and calls it as the seam
// declares it.
static_assert(std::string_view(kMakeSoundSymbol) == "lumora_make_sound_1");
[[maybe_unused]] constexpr MakeSoundFunction kEntry = &lumora_make_sound_1;
