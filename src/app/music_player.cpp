#include "app/music_player.h"

#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kOpenDeadlineMs = 15000;

}  // namespace

MusicPlayer::MusicPlayer(QObject* parent) : QObject(parent) {
  // Qt's GStreamer backend plays every kind of music the dialog offers, MIDI too, and
  // survives a machine without a sound server; its FFmpeg backend does neither. The
  // choice is made at the first use of any sound, so it is pinned before that.
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
  openDeadline_.setSingleShot(true);
  connect(&openDeadline_, &QTimer::timeout, this, [this] {
    if (opening_) FinishOpening(QStringLiteral("Не удаётся открыть файл «%1»").arg(fileName_));
  });
}

MusicPlayer::~MusicPlayer() = default;

void MusicPlayer::EnsurePlayer() {
  if (player_) return;
  player_ = new QMediaPlayer(this);
  audio_ = new QAudioOutput(this);
  player_->setAudioOutput(audio_);
  connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
    if (ms > playedMs_ && player_->playbackState() == QMediaPlayer::PlayingState) playedMs_ = ms;
  });
  connect(player_, &QMediaPlayer::mediaStatusChanged, this,
          [this](QMediaPlayer::MediaStatus st) { StatusChanged(st); });
  connect(player_, &QMediaPlayer::errorOccurred, this, [this] {
    if (opening_) FinishOpening(ErrorText());
  });
}

void MusicPlayer::DropPlayer() {
  playWhenLoaded_ = false;
  mayPlayAgain_ = false;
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
  QString text = player_ ? player_->errorString() : QString();
  if (text.isEmpty()) text = QStringLiteral("Не удаётся открыть файл «%1»").arg(fileName_);
  return text;
}

void MusicPlayer::Open() {
  ++openId_;
  openDeadline_.stop();
  opening_ = false;
  EnsurePlayer();
  playWhenLoaded_ = false;
  mayPlayAgain_ = false;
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
    // It has proved that it plays; until the alarm it holds no audio stream (each play
    // loads it afresh).
    QMetaObject::invokeMethod(this, &MusicPlayer::Release, Qt::QueuedConnection);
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

void MusicPlayer::StatusChanged(int status) {
  const auto st = static_cast<QMediaPlayer::MediaStatus>(status);
  if (opening_) {
    if (st == QMediaPlayer::LoadedMedia && player_->error() == QMediaPlayer::NoError)
      FinishOpening(QString());
    else if (st == QMediaPlayer::InvalidMedia)
      FinishOpening(ErrorText());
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
  // audio stream is let go.
  if (st == QMediaPlayer::EndOfMedia) {
    playedMs_ = std::max({playedMs_, player_->duration(), 1LL});
    QMetaObject::invokeMethod(this, &MusicPlayer::Release, Qt::QueuedConnection);
  }
  if (playWhenLoaded_ && (st == QMediaPlayer::LoadedMedia || st == QMediaPlayer::InvalidMedia)) {
    playWhenLoaded_ = false;
    if (st == QMediaPlayer::LoadedMedia) StartPlaying();
  }
}

void MusicPlayer::StartPlaying() {
  mayPlayAgain_ = true;
  player_->play();
}

void MusicPlayer::Release() {
  if (!player_ || opening_ || playWhenLoaded_ ||
      player_->playbackState() == QMediaPlayer::PlayingState)
    return;  // opening, or playing again meanwhile
  if (!player_->source().isEmpty()) player_->setSource(QUrl());
}

void MusicPlayer::Rewind() {
  // With no file open (a later choice failed to open) there is nothing to rewind.
  if (!fileOpen_) return;
  playWhenLoaded_ = false;
  mayPlayAgain_ = false;
  player_->stop();
  playedMs_ = 0;
  Release();
}

void MusicPlayer::Play() {
  if (!fileOpen_ || playWhenLoaded_ || player_->playbackState() == QMediaPlayer::PlayingState)
    return;
  // Every play starts from the file loaded afresh, and starts once it has loaded. With
  // GStreamer's PulseAudio sink a loaded file that waits before playing loses its start by
  // as long as it waited (chosen minutes before the alarm: all of it), and a rewound file
  // played again at times stalls in silence.
  player_->setSource(QUrl());
  playWhenLoaded_ = true;
  player_->setSource(source_);
  if (playWhenLoaded_ && player_->mediaStatus() == QMediaPlayer::LoadedMedia) {
    playWhenLoaded_ = false;
    StartPlaying();
  }
}
