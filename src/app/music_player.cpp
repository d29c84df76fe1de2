// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/music_player.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

#ifdef LUMORA_GSTREAMER
#include <gst/audio/gstaudiobasesink.h>
#include <gst/gst.h>
#endif

Q_LOGGING_CATEGORY(lcMusic, "lumora.music", QtWarningMsg)

namespace {

constexpr int kOpenDeadlineMs = 15000;
// How long the sound card may still be playing what the player has reported as played out.
constexpr int kPlayOutMs = 300;

#ifdef LUMORA_GSTREAMER
// GStreamer's audio sinks hold 200 ms of sound by default, and the first sound of a
// player that starts comes as late. The alarm's sink holds less, so its music is heard
// within tens of milliseconds of the countdown's zero; 50 ms still rides out a busy machine.
constexpr gint64 kSinkBufferUs = 50000;
constexpr gint64 kSinkPeriodUs = 10000;

gboolean ShortenSinkBuffer(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  // "element-added" (GstBin* bin, GstElement* element): the sink, as the player makes it.
  if (count < 2) return TRUE;
  auto* element = static_cast<GObject*>(g_value_get_object(&values[1]));
  if (element && GST_IS_AUDIO_BASE_SINK(element))
    // Nor does it wait for a moment on a clock: Qt runs its player on the system clock,
    // and a sink that went by it would take the time the player waited, ready, for music
    // already due, and start that much late or drop as much. Played as the sound card
    // takes it, music from a file keeps its pace all the same.
    g_object_set(element, "buffer-time", kSinkBufferUs, "latency-time", kSinkPeriodUs, "sync",
                 FALSE, nullptr);
  return TRUE;  // stay for the next one
}

// Qt gives no hold on its player's elements: every audio sink added to a bin in this
// program (only the alarm's player makes any) gets the shorter buffer.
void ShortenAudioSinkBuffers() {
  static const bool installed = [] {
    gst_init(nullptr, nullptr);
    const guint signal = g_signal_lookup("element-added", GST_TYPE_BIN);
    return signal != 0 &&
           g_signal_add_emission_hook(signal, 0, ShortenSinkBuffer, nullptr, nullptr) != 0;
  }();
  if (!installed) qCWarning(lcMusic, "the alarm's audio sink keeps its own buffer");
}

// Whether the music can be heard anywhere. Where no output takes it (no sound server, no
// sound card) the player plays on in silence and reports nothing. GStreamer's automatic
// sink, made ready alone, tries every output the player's would (a sound server, ALSA,
// ...) and takes the first that opens, or else one that plays to nothing (a fakesink).
// It takes tens of milliseconds where nothing opens, so it runs on a thread of its own.
bool AudioOutputExists() {
  gst_init(nullptr, nullptr);
  GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
  if (!sink) return false;
  bool found = false;
  if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
    GstIterator* children = gst_bin_iterate_elements(GST_BIN(sink));
    GValue child = G_VALUE_INIT;
    while (gst_iterator_next(children, &child) == GST_ITERATOR_OK) {
      GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&child)));
      const gchar* kind = factory ? gst_plugin_feature_get_name(factory) : nullptr;
      if (kind && std::strcmp(kind, "fakesink") != 0) found = true;
      g_value_reset(&child);
    }
    g_value_unset(&child);
    gst_iterator_free(children);
  }
  gst_element_set_state(sink, GST_STATE_NULL);
  gst_object_unref(sink);
  return found;
}
#else
void ShortenAudioSinkBuffers() {}
// Elsewhere the platform's player says so itself.
bool AudioOutputExists() {
  return true;
}
#endif

}  // namespace

MusicPlayer::MusicPlayer(QObject* parent) : QObject(parent) {
#ifdef LUMORA_GSTREAMER
  // Qt's GStreamer backend plays every kind of music the dialog offers, MIDI too, and
  // survives a machine without a sound server; its FFmpeg backend does neither. The
  // choice is made at the first use of any sound, so it is pinned before that. (Windows
  // has one backend, Media Foundation's.)
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
#endif
  openDeadline_.setSingleShot(true);
  connect(&openDeadline_, &QTimer::timeout, this, [this] {
    if (opening_)
      FinishOpening(FailureText(fileName_, QMediaPlayer::ResourceError,
                                QStringLiteral("no answer from the player in time")));
  });
}

MusicPlayer::~MusicPlayer() = default;

QString MusicPlayer::FailureText(const QString& file, int error, const QString& playerText) {
  qCWarning(lcMusic, "%s: %s (error %d)", qPrintable(file), qPrintable(playerText), error);
  const QString text = playerText.toLower();
  QString why;
  if (text.contains(QLatin1String("no data")) || text.contains(QLatin1String("empty")))
    why = QStringLiteral("в нём нет звука");
  else if (text.contains(QLatin1String("audio device")) ||
           text.contains(QLatin1String("audio sink")) || text.contains(QLatin1String("pulse")))
    why = QStringLiteral("нет устройства для вывода звука");
  else if (text.contains(QLatin1String("not found")) ||
           text.contains(QLatin1String("no such file")))
    why = QStringLiteral("файла нет");
  else if (error == QMediaPlayer::AccessDeniedError || text.contains(QLatin1String("permission")))
    why = QStringLiteral("нет доступа к файлу");
  else if (error == QMediaPlayer::FormatError || text.contains(QLatin1String("type")) ||
           text.contains(QLatin1String("format")) || text.contains(QLatin1String("decod")) ||
           text.contains(QLatin1String("demux")) || text.contains(QLatin1String("stream")))
    why = QStringLiteral("формат не распознан");
  else if (text.contains(QLatin1String("time")))
    why = QStringLiteral("проигрыватель не ответил");
  else
    why = QStringLiteral("проигрыватель его не принимает");
  return QStringLiteral("Не удаётся открыть файл «%1»: %2")
      .arg(QDir::toNativeSeparators(file), why);
}

void MusicPlayer::EnsurePlayer() {
  if (player_) return;
  ShortenAudioSinkBuffers();
  player_ = new QMediaPlayer(this);
  audio_ = new QAudioOutput(this);
  player_->setAudioOutput(audio_);
  connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
    if (ms > playedMs_ && player_->playbackState() == QMediaPlayer::PlayingState) playedMs_ = ms;
  });
  connect(player_, &QMediaPlayer::mediaStatusChanged, this,
          [this](QMediaPlayer::MediaStatus st) { StatusChanged(st); });
  connect(player_, &QMediaPlayer::errorOccurred, this, &MusicPlayer::PlayerFailed);
}

void MusicPlayer::DropPlayer() {
  playWhenLoaded_ = false;
  mayPlayAgain_ = false;
  sounding_ = false;
  if (!player_) return;
  // It may be reporting right now: it goes once that report is over.
  player_->disconnect(this);
  player_->stop();
  for (QObject* o : {static_cast<QObject*>(player_), static_cast<QObject*>(audio_)}) {
    o->setParent(nullptr);
    o->deleteLater();
  }
  player_ = nullptr;
  audio_ = nullptr;
}

QString MusicPlayer::ErrorText() const {
  const QString file = opening_ ? fileName_ : source_.toLocalFile();
  if (!player_) return FailureText(file, QMediaPlayer::ResourceError, QString());
  return FailureText(file, player_->error(), player_->errorString());
}

bool MusicPlayer::Playing() const {
  return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

// ---------------------------------------------------------------------------------------
// Opening a chosen file.

void MusicPlayer::Open() {
  ++openId_;
  openDeadline_.stop();
  opening_ = false;
  LetFileGo();  // another file is chosen
  EnsurePlayer();
  playWhenLoaded_ = false;
  mayPlayAgain_ = false;
  sounding_ = false;
  ready_ = Ready::No;
  player_->stop();  // the file open before is closed and silenced
  player_->setSource(QUrl());
  fileOpen_ = false;
  playedMs_ = 0;

  if (!QFileInfo(fileName_).isFile())
    throw std::runtime_error(QStringLiteral("Файл «%1» не найден")
                                 .arg(QDir::toNativeSeparators(fileName_))
                                 .toStdString());
  opening_ = true;
  openDeadline_.start(kOpenDeadlineMs);
  source_ = QUrl::fromLocalFile(fileName_);
  player_->setSource(source_);
  if (!opening_) return;  // it reported while the source was being set
  if (player_->error() != QMediaPlayer::NoError)
    FinishOpening(ErrorText());
  else if (player_->mediaStatus() == QMediaPlayer::LoadedMedia)
    FinishOpening(QString());
}

void MusicPlayer::FinishOpening(const QString& error) {
  opening_ = false;
  openDeadline_.stop();
  const int id = openId_;
  if (error.isEmpty()) {
    fileOpen_ = true;
    // It has proved that it plays. Until a countdown needs it, it holds no audio stream.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (opening_ || Playing() || playWhenLoaded_) return;  // in use again meanwhile
          if (countdownRunning_) HoldFile();
          if (countdownEnding_)
            GetReady();
          else
            Unload();
        },
        Qt::QueuedConnection);
  } else {
    // GStreamer reports a bad file more than once, and its later reports would land on
    // the next file opened with this player and fail it too. A new player starts clean.
    DropPlayer();
  }
  // Reported from the event loop, and only while no later Open has replaced this one.
  QMetaObject::invokeMethod(
      this,
      [this, id, error] {
        if (id != openId_) return;
        if (error.isEmpty())
          emit opened();
        else
          emit openFailed(error);
      },
      Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------
// The player's reports.

void MusicPlayer::StatusChanged(int status) {
  const auto st = static_cast<QMediaPlayer::MediaStatus>(status);
  if (opening_) {
    if (st == QMediaPlayer::LoadedMedia && player_->error() == QMediaPlayer::NoError)
      FinishOpening(QString());
    else if (st == QMediaPlayer::InvalidMedia)
      FinishOpening(ErrorText());
    return;
  }
  if (ready_ == Ready::Loading) {
    if (st == QMediaPlayer::InvalidMedia) {
      PlayerFailed();
    } else if (st == QMediaPlayer::LoadedMedia) {
      if (playWhenLoaded_) {
        playWhenLoaded_ = false;
        StartPlaying();
      } else {
        ready_ = Ready::Yes;
      }
    }
    return;
  }
  if (st == QMediaPlayer::EndOfMedia && mayPlayAgain_) {
    mayPlayAgain_ = false;
    // Qt 6.4 seeks a file it has just loaded to the span from the start to its length,
    // and when GStreamer does not know the length yet, to an empty span: the music then
    // ends at once, in silence. Played again from that end, the seek spans the file.
    if (playedMs_ == 0 && player_->position() <= 0) {
      player_->play();
      return;
    }
  }
  // Played to its end: the position stays past the start until the next rewind, and the
  // audio stream is let go (or the music is made ready for a countdown started meanwhile).
  if (st == QMediaPlayer::EndOfMedia) {
    sounding_ = false;
    playedMs_ = std::max({playedMs_, player_->duration(), 1LL});
    // The sink's last sound is still on its way to the speaker when the end is reported.
    QTimer::singleShot(kPlayOutMs, this, [this] {
      if (opening_ || Playing() || playWhenLoaded_ || ready_ != Ready::No) return;
      if (countdownEnding_)
        GetReady();
      else
        Unload();
      if (!countdownRunning_) LetFileGo();
    });
  }
}

void MusicPlayer::PlayerFailed() {
  if (opening_) {
    FinishOpening(ErrorText());
    return;
  }
  const QString text = ErrorText();
  // The zero has come: the music is to be heard, or was being heard, and is not (its
  // output failed, say).
  const bool zeroCame = playWhenLoaded_ || sounding_;
  DropPlayer();
  if (ready_ == Ready::Loading && !zeroCame) {
    ready_ = Ready::Failed;  // said when the countdown reaches its zero
    readyError_ = text;
    return;
  }
  ready_ = Ready::No;
  if (zeroCame) ReportPlayFailed(text);
}

void MusicPlayer::ReportPlayFailed(const QString& message) {
  QMetaObject::invokeMethod(
      this, [this, message] { emit playFailed(message); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------
// Ready, play, rewind.

QUrl MusicPlayer::Loadable() const {
#ifdef Q_OS_LINUX
  // The file under its name is the one held open, unless it was deleted, moved or replaced
  // since: then the player reads the one held, through the name the system gives it.
  if (held_) {
    struct stat named {};
    struct stat open {};
    const QByteArray path = QFile::encodeName(source_.toLocalFile());
    if (::fstat(held_->handle(), &open) == 0 &&
        (::stat(path.constData(), &named) != 0 || named.st_dev != open.st_dev ||
         named.st_ino != open.st_ino))
      return QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(held_->handle()));
  }
#endif
  return source_;
}

void MusicPlayer::HoldFile() {
  if (held_ || !fileOpen_) return;
  held_ = std::make_unique<QFile>(source_.toLocalFile());
  if (!held_->open(QIODevice::ReadOnly)) held_.reset();  // said when it is to be played
}

void MusicPlayer::LetFileGo() {
  held_.reset();
}

void MusicPlayer::Load() {
  EnsurePlayer();
  player_->setSource(QUrl());
  ready_ = Ready::Loading;
  readyError_.clear();
  const auto fail = [this](const QString& why) {
    const QString text = FailureText(source_.toLocalFile(), QMediaPlayer::ResourceError, why);
    const bool zeroCame = playWhenLoaded_;
    playWhenLoaded_ = false;
    ready_ = zeroCame ? Ready::No : Ready::Failed;
    readyError_ = text;
    if (zeroCame) ReportPlayFailed(text);
  };
  if (!held_ && !QFileInfo(source_.toLocalFile()).isFile()) {
    fail(QStringLiteral("not found"));  // deleted or moved since it was chosen
    return;
  }
  CheckAudioOutput();
  const bool heard = outputCheck_.get();
  outputCheck_ = {};  // looked for afresh for the next alarm
  if (!heard) {
    fail(QStringLiteral("no audio sink opens"));
    return;
  }
  player_->setSource(Loadable());
  if (ready_ == Ready::Loading && player_->mediaStatus() == QMediaPlayer::LoadedMedia)
    StatusChanged(QMediaPlayer::LoadedMedia);
}

void MusicPlayer::GetReady() {
  if (!fileOpen_ || opening_ || Playing() || playWhenLoaded_ || ready_ != Ready::No) return;
  Load();
}

void MusicPlayer::CheckAudioOutput() {
  if (!outputCheck_.valid()) outputCheck_ = std::async(std::launch::async, AudioOutputExists);
}

void MusicPlayer::SetCountdown(std::optional<int> secondsLeft) {
  const bool running = secondsLeft.has_value();
  const bool ending = running && *secondsLeft >= 0 && *secondsLeft <= kReadyAheadS;
  if (running && !countdownRunning_) {
    HoldFile();
    if (fileOpen_) CheckAudioOutput();  // known by the time the music is made ready
  }
  countdownRunning_ = running;
  countdownEnding_ = ending;
  const bool busy = playWhenLoaded_ || Playing() || opening_;
  if (ending)
    GetReady();
  else if (!busy && ready_ != Ready::No)
    Unload();  // not due yet (started again), or stopped short of its zero
  if (!running && !busy) LetFileGo();
}

void MusicPlayer::StartPlaying() {
  ready_ = Ready::No;
  mayPlayAgain_ = true;
  sounding_ = true;
  player_->play();
}

void MusicPlayer::Unload() {
  ready_ = Ready::No;
  readyError_.clear();
  playWhenLoaded_ = false;
  if (player_ && !player_->source().isEmpty()) player_->setSource(QUrl());
}

void MusicPlayer::Rewind() {
  // With no file open (a later choice failed to open) there is nothing to rewind.
  if (!fileOpen_) return;
  mayPlayAgain_ = false;
  sounding_ = false;
  playedMs_ = 0;
  if (ready_ == Ready::Yes || ready_ == Ready::Loading) {
    playWhenLoaded_ = false;  // ready at the start: it stays so
    return;
  }
  playWhenLoaded_ = false;
  if (player_) player_->stop();
  if (countdownEnding_)
    GetReady();
  else
    Unload();
  if (!countdownRunning_) LetFileGo();
}

void MusicPlayer::Play() {
  if (!fileOpen_ || playWhenLoaded_ || Playing()) return;
  switch (ready_) {
    case Ready::Yes:
      StartPlaying();
      return;
    case Ready::Loading:
      playWhenLoaded_ = true;
      return;
    case Ready::Failed:
      ready_ = Ready::No;
      ReportPlayFailed(readyError_);
      return;
    case Ready::No:
      break;
  }
  // Not made ready (no countdown ran, or its music was still playing): loaded afresh, and
  // played once loaded. A loaded file that waits before playing loses its start, and a
  // rewound one played again at times stalls in silence.
  playWhenLoaded_ = true;
  Load();
}
