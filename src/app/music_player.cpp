// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/music_player.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QSignalBlocker>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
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
  clock_.start();
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this, [this] { CarryOut(plan_.Wake(NowMs())); });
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
  connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 ms) { plan_.Advanced(ms); });
  connect(player_, &QMediaPlayer::mediaStatusChanged, this,
          [this](QMediaPlayer::MediaStatus st) { StatusChanged(st); });
  connect(player_, &QMediaPlayer::errorOccurred, this,
          [this] { CarryOut(plan_.Failed(ErrorText().toStdString())); });
}

void MusicPlayer::DropPlayer() {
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
  const QString file = plan_.Opening() ? fileName_ : source_.toLocalFile();
  if (!player_) return FailureText(file, QMediaPlayer::ResourceError, QString());
  return FailureText(file, player_->error(), player_->errorString());
}

void MusicPlayer::StatusChanged(int status) {
  switch (static_cast<QMediaPlayer::MediaStatus>(status)) {
    case QMediaPlayer::LoadedMedia:
      // A file the player also reports an error for has not opened.
      if (!plan_.Opening() || player_->error() == QMediaPlayer::NoError) CarryOut(plan_.Loaded());
      break;
    case QMediaPlayer::InvalidMedia:
      CarryOut(plan_.InvalidMedia(ErrorText().toStdString()));
      break;
    case QMediaPlayer::EndOfMedia:
      CarryOut(plan_.Ended(player_->position(), player_->duration(), NowMs()));
      break;
    default:
      break;
  }
}

void MusicPlayer::Open() {
  const bool there = QFileInfo(fileName_).isFile();
  CarryOut(plan_.Open(there, NowMs()));
  if (!there)
    throw std::runtime_error(QStringLiteral("Файл «%1» не найден")
                                 .arg(QDir::toNativeSeparators(fileName_))
                                 .toStdString());
}

// ---------------------------------------------------------------------------------------
// The plan's commands.

void MusicPlayer::CarryOut(const AlarmPlan::Commands& commands) {
  for (const AlarmCommand& command : commands) CarryOut(command);
  const std::optional<std::int64_t> wakeAt = plan_.WakeAtMs();
  if (wakeAt)
    wake_.start(static_cast<int>(std::clamp<std::int64_t>(*wakeAt - NowMs(), 0, INT_MAX)));
  else
    wake_.stop();
}

void MusicPlayer::CarryOut(const AlarmCommand& command) {
  using Kind = AlarmCommand::Kind;
  switch (command.kind) {
    case Kind::Hold:
      HoldFile();
      break;
    case Kind::LetGo:
      held_.reset();
      break;
    case Kind::LookForOutput:
      LookForOutput();
      break;
    case Kind::OpenFile:
      OpenFile();
      break;
    case Kind::Load:
      Load();
      break;
    case Kind::Play:
      if (player_) player_->play();
      break;
    case Kind::Stop:
      Quietly([this] { player_->stop(); });
      break;
    case Kind::Unload:
      if (player_ && !player_->source().isEmpty()) Quietly([this] { player_->setSource(QUrl()); });
      break;
    case Kind::Drop:
      DropPlayer();
      break;
    case Kind::SettleLater:
      QMetaObject::invokeMethod(
          this, [this] { CarryOut(plan_.Settle()); }, Qt::QueuedConnection);
      break;
    case Kind::GiveUpOpening:
      CarryOut(plan_.Failed(FailureText(fileName_, QMediaPlayer::ResourceError,
                                        QStringLiteral("no answer from the player in time"))
                                .toStdString()));
      break;
    case Kind::SayOpened:
    case Kind::SayOpenFailed:
    case Kind::SayPlayFailed:
      Say(command);
      break;
  }
}

void MusicPlayer::Quietly(const std::function<void()>& call) {
  if (!player_) return;
  // What the player says while it is stopped or emptied is about what it had, not about
  // anything the plan waits for.
  const QSignalBlocker quiet(player_);
  call();
}

void MusicPlayer::Say(const AlarmCommand& saying) {
  // From the event loop, and only while no later choice has replaced the one it is about.
  QMetaObject::invokeMethod(
      this,
      [this, saying] {
        if (!plan_.StillToSay(saying)) return;
        const QString text = QString::fromStdString(saying.text);
        if (saying.kind == AlarmCommand::Kind::SayOpened)
          emit opened();
        else if (saying.kind == AlarmCommand::Kind::SayOpenFailed)
          emit openFailed(text);
        else
          emit playFailed(text);
      },
      Qt::QueuedConnection);
}

void MusicPlayer::OpenFile() {
  EnsurePlayer();
  source_ = QUrl::fromLocalFile(fileName_);
  QMediaPlayer* player = player_;
  player_->setSource(source_);
  // Unless it reported while the source was being set, what it says now is the outcome.
  if (player_ != player || !plan_.Opening()) return;
  if (player_->error() != QMediaPlayer::NoError)
    CarryOut(plan_.Failed(ErrorText().toStdString()));
  else if (player_->mediaStatus() == QMediaPlayer::LoadedMedia)
    CarryOut(plan_.Loaded());
}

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
  if (held_) return;
  held_ = std::make_unique<QFile>(source_.toLocalFile());
  if (!held_->open(QIODevice::ReadOnly)) held_.reset();  // said when it is to be played
}

void MusicPlayer::LookForOutput() {
  if (!outputCheck_.valid()) outputCheck_ = std::async(std::launch::async, AudioOutputExists);
}

void MusicPlayer::Load() {
  EnsurePlayer();
  Quietly([this] { player_->setSource(QUrl()); });
  const auto cannot = [this](const char* why) {
    CarryOut(plan_.CannotLoad(
        FailureText(source_.toLocalFile(), QMediaPlayer::ResourceError, QString::fromLatin1(why))
            .toStdString()));
  };
  if (!held_ && !QFileInfo(source_.toLocalFile()).isFile()) {
    cannot("not found");  // deleted or moved since it was chosen
    return;
  }
  LookForOutput();
  const bool heard = outputCheck_.get();
  outputCheck_ = {};  // looked for afresh for the next alarm
  if (!heard) {
    cannot("no audio sink opens");
    return;
  }
  QMediaPlayer* player = player_;
  player_->setSource(Loadable());
  if (player_ == player && player_->mediaStatus() == QMediaPlayer::LoadedMedia)
    CarryOut(plan_.Loaded());
}
