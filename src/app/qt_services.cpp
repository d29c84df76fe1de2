#include "app/qt_services.h"

#include <QAudioOutput>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QSoundEffect>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

#include "modes/countdown.h"

QtServices::QtServices(QWidget* dialogParent) : QObject(dialogParent), dialogParent_(dialogParent) {
  // Qt's GStreamer backend plays every kind of music the dialog offers, MIDI too, and
  // survives a machine without a sound server; its FFmpeg backend does neither. The
  // choice is made at the first use of any sound, so it is pinned before that.
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

QtServices::~QtServices() = default;

LocalDateTime QtServices::Now() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

void QtServices::PrepareTickSound() {
  if (tick_) return;
  tick_ = new QSoundEffect(this);
  tick_->setSource(QUrl(QStringLiteral("qrc:/snd1.wav")));
}

void QtServices::StartTickSound() {
  PrepareTickSound();
  tick_->stop();  // a tick still sounding is cut off
  tick_->play();
}

void QtServices::EnsurePlayer() {
  if (player_) return;
  player_ = new QMediaPlayer(this);
  audio_ = new QAudioOutput(this);
  player_->setAudioOutput(audio_);
  connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
    if (ms > playedMs_ && player_->playbackState() == QMediaPlayer::PlayingState) playedMs_ = ms;
  });
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus st) {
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
    // Played to its end: the position stays past the start until the next rewind.
    if (st == QMediaPlayer::EndOfMedia) playedMs_ = std::max({playedMs_, player_->duration(), 1LL});
    if (playWhenLoaded_ && (st == QMediaPlayer::LoadedMedia || st == QMediaPlayer::InvalidMedia)) {
      playWhenLoaded_ = false;
      if (st == QMediaPlayer::LoadedMedia) StartPlaying();
    }
  });
}

void QtServices::StartPlaying() {
  mayPlayAgain_ = true;
  player_->play();
}

void QtServices::DropPlayer() {
  playWhenLoaded_ = false;
  mayPlayAgain_ = false;
  if (!player_) return;
  player_->disconnect(this);
  delete player_;
  delete audio_;
  player_ = nullptr;
  audio_ = nullptr;
}

void QtServices::SetMusicFileName(const std::string& path) { musicFileName_ = path; }

void QtServices::OpenMusic() {
  EnsurePlayer();
  playWhenLoaded_ = false;
  mayPlayAgain_ = false;
  player_->stop();  // the file open before is closed and silenced
  player_->setSource(QUrl());
  musicOpen_ = false;
  playedMs_ = 0;

  const QString path = QString::fromStdString(musicFileName_);
  if (!QFileInfo(path).isFile())
    throw std::runtime_error(
        QStringLiteral("Файл «%1» не найден").arg(QDir::toNativeSeparators(path)).toStdString());

  // The player reports a file it cannot read through signals: wait for its verdict.
  QEventLoop wait;
  QTimer deadline;
  deadline.setSingleShot(true);
  connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
  connect(player_, &QMediaPlayer::mediaStatusChanged, &wait, [&wait](QMediaPlayer::MediaStatus st) {
    if (st != QMediaPlayer::LoadingMedia) wait.quit();
  });
  connect(player_, &QMediaPlayer::errorOccurred, &wait, &QEventLoop::quit);
  player_->setSource(QUrl::fromLocalFile(path));
  if (player_->mediaStatus() == QMediaPlayer::LoadingMedia && player_->error() == QMediaPlayer::NoError) {
    deadline.start(15000);
    wait.exec();
  }
  const QMediaPlayer::MediaStatus status = player_->mediaStatus();
  if (player_->error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia ||
      status == QMediaPlayer::LoadingMedia || status == QMediaPlayer::NoMedia) {
    QString text = player_->errorString();
    if (text.isEmpty()) text = QStringLiteral("Не удаётся открыть файл «%1»").arg(path);
    // GStreamer reports a bad file more than once, and its later reports would land on
    // the next file opened with this player and fail it too. A new player starts clean.
    DropPlayer();
    throw std::runtime_error(text.toStdString());
  }
  musicOpen_ = true;
}

void QtServices::RewindMusic() {
  // With no file open (a later choice failed to open) there is nothing to rewind.
  if (!musicOpen_) return;
  playWhenLoaded_ = false;
  mayPlayAgain_ = false;
  player_->stop();
  player_->setPosition(0);
  playedMs_ = 0;
}

void QtServices::PlayMusic() {
  if (!musicOpen_ || playWhenLoaded_ || player_->playbackState() == QMediaPlayer::PlayingState) return;
  // Every play starts from the file loaded afresh, and starts once it has loaded. With
  // GStreamer's PulseAudio sink a loaded file that waits before playing loses its start by
  // as long as it waited (chosen minutes before the alarm: all of it), and a rewound file
  // played again at times stalls in silence.
  const QUrl source = player_->source();
  player_->setSource(QUrl());
  playWhenLoaded_ = true;
  player_->setSource(source);
  if (playWhenLoaded_ && player_->mediaStatus() == QMediaPlayer::LoadedMedia) {
    playWhenLoaded_ = false;
    StartPlaying();
  }
}

long long QtServices::MusicPosition() { return musicOpen_ ? playedMs_ : 0; }

bool QtServices::MusicFileOpen() { return musicOpen_; }

std::optional<std::string> QtServices::ExecuteOpenDialog() {
  QFileDialog dialog(dialogParent_);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QString::fromStdString(DialogNameFilter(kMusicFileFilter)));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst().toStdString();
}
