// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/music_player.h"

#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QSignalBlocker>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <functional>

#include "app/sound.h"
#include "sound/media_backend.h"

// Carries out the alarm plan on Qt's media player. Calls from outside and reports from the player
// go to plan_, and the commands it returns run through CarryOut, which then sets wake_ for the
// plan's next moment. A command may itself report to the plan, so CarryOut can nest, and a player
// can be dropped while a method that was using it is still running. What the user is to hear of it
// leaves through Say.
Q_LOGGING_CATEGORY(lcMusic, "lumora.music", QtWarningMsg)

MusicPlayer::MusicPlayer(QObject* parent) : QObject(parent) {
  // The plan's moments and wake_'s delays are both counted on this clock, so it starts before
  // anything asks for the time.
  clock_.start();
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this, [this] { CarryOut(plan_.Wake(NowMs())); });
}

// Defined here, where QFile is a complete type, as held_ needs to delete it. An output check still
// running is waited for when its future is destroyed.
MusicPlayer::~MusicPlayer() = default;

QString MusicPlayer::FailureText(const QString& file, int error, const QString& playerText) {
  qCWarning(lcMusic, "%s: %s (error %d)", qPrintable(file), qPrintable(playerText), error);
  const QString text = playerText.toLower();
  QString why;
  // The first match wins, so wording decides the reason. Load's "no audio sink opens" stops at the
  // device branch, while "no answer from the player in time" matches nothing before "time". An
  // empty text with ResourceError falls through to the last branch.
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
  return CannotOpenText(file, why);
}

void MusicPlayer::EnsurePlayer() {
  if (player_) return;
  TuneAudioSinks();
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
  // The handlers are already cut off, so nothing stop() emits reaches the plan.
  player_->stop();
  for (QObject* o : {static_cast<QObject*>(player_), static_cast<QObject*>(audio_)}) {
    o->setParent(nullptr);
    o->deleteLater();
  }
  // Cleared at once, though the objects live on until the event loop deletes them: OpenFile and
  // Load compare against this pointer to notice the drop.
  player_ = nullptr;
  audio_ = nullptr;
}

QString MusicPlayer::ErrorText() const {
  // After opening, fileName_ may already name a newer choice, so the failure is told of source_.
  const QString file = plan_.Opening() ? fileName_ : source_.toLocalFile();
  if (!player_) return FailureText(file, QMediaPlayer::ResourceError, QString());
  return FailureText(file, player_->error(), player_->errorString());
}

// The status comes as an int because the header only forward-declares QMediaPlayer and cannot name
// its nested enum.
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

QString MusicPlayer::Open() {
  // False for a directory too. The plan is told even then, since the file open before has to be
  // closed.
  const bool there = QFileInfo(fileName_).isFile();
  CarryOut(plan_.Open(there, NowMs()));
  return there ? QString() : NoSuchFileText(fileName_);
}

// ---------------------------------------------------------------------------------------
// The plan's commands.

void MusicPlayer::CarryOut(const AlarmPlan::Commands& commands) {
  for (const AlarmCommand& command : commands) CarryOut(command);
  // Asked only after the commands have run, since one of them may have moved the moment.
  const std::optional<std::int64_t> wakeAt = plan_.WakeAtMs();
  // A moment already past gives 0: due at 5000 and read at 5020, the delay of -20 becomes 0 and
  // the timer fires on the next pass of the event loop.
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
      // Quietly skips the call when there is no player, so player_ needs no check here.
      Quietly([this] { player_->stop(); });
      break;
    case Kind::Unload:
      if (player_ && !player_->source().isEmpty()) Quietly([this] { player_->setSource(QUrl()); });
      break;
    case Kind::Drop:
      DropPlayer();
      break;
    case Kind::SettleLater:
      // Queued, so the plan settles only after the current call or report has returned.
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
        // Checked on delivery, not when queued, because the choice may change in between.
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
  // setSource may run the handlers before it returns, and they may drop the player. The old
  // pointer is only compared, never used.
  QMediaPlayer* player = player_;
  player_->setSource(source_);
  // Unless it reported while the source was being set, what it says now is the outcome.
  if (player_ != player || !plan_.Opening()) return;
  // The error is looked at first: a file can show as loaded and still carry an error, and then it
  // has not opened.
  if (player_->error() != QMediaPlayer::NoError)
    CarryOut(plan_.Failed(ErrorText().toStdString()));
  else if (player_->mediaStatus() == QMediaPlayer::LoadedMedia)
    CarryOut(plan_.Loaded());
}

QUrl MusicPlayer::Loadable() const {
  return held_ ? HeldFileUrl(*held_, source_) : source_;
}

void MusicPlayer::HoldFile() {
  // A file already held stays the one held until LetGo. If opening fails, held_ is empty and Load
  // goes by the path.
  if (held_) return;
  held_ = std::make_unique<QFile>(source_.toLocalFile());
  if (!held_->open(QIODevice::ReadOnly)) held_.reset();  // said when it is to be played
}

void MusicPlayer::LookForOutput() {
  // The future stays valid from the launch until Load takes the answer, so an earlier look is
  // reused and no second one starts beside it.
  if (!outputCheck_.valid()) outputCheck_ = std::async(std::launch::async, AudioOutputExists);
}

void MusicPlayer::Load() {
  EnsurePlayer();
  // Emptied first, because setSource does nothing when given the source it already has.
  Quietly([this] { player_->setSource(QUrl()); });
  const auto cannot = [this](const char* why) {
    CarryOut(plan_.CannotLoad(
        FailureText(source_.toLocalFile(), QMediaPlayer::ResourceError, QString::fromLatin1(why))
            .toStdString()));
  };
  // With the file held, a missing path is no failure yet: HeldFileUrl may still lead to it.
  if (!held_ && !QFileInfo(source_.toLocalFile()).isFile()) {
    cannot("not found");  // deleted or moved since it was chosen
    return;
  }
  LookForOutput();
  // Waits here for the answer if the look has not finished; one started earlier shortens the wait.
  const bool heard = outputCheck_.get();
  outputCheck_ = {};  // looked for afresh for the next alarm
  if (!heard) {
    cannot("no audio sink opens");
    return;
  }
  QMediaPlayer* player = player_;
  // Not under Quietly, since the plan needs this load's reports. They may drop the player, hence
  // the comparison before its status is read.
  player_->setSource(Loadable());
  if (player_ == player && player_->mediaStatus() == QMediaPlayer::LoadedMedia)
    CarryOut(plan_.Loaded());
}
