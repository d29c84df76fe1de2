// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>

#include "app/single_instance_display.h"
#include "app/start_listener.h"

namespace {

// How long a later start tries to reach the running clock, which may still be starting.
constexpr int kAskForMs = 5000;

// The user's own folder for such things (XDG_RUNTIME_DIR, or one Qt makes for the user
// alone), so no other user can take the names.
QString RuntimeFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

}  // namespace

QString FileNamePart(const QString& text) {
  QString name;
  for (const QChar c : text)
    name += c.isLetterOrNumber() || c == QLatin1Char('.') ? c : QLatin1Char('_');
  return name;
}

QString DisplayNameFromEnvironment() {
  const QString display = qEnvironmentVariable("DISPLAY");
  const QString name =
      FileNamePart(display.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : display);
  return name.isEmpty() ? QStringLiteral("none") : name;
}

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent), base_(RuntimeFolder() + QStringLiteral("/lumora-") + DisplayName()) {}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::ClaimDisplay() {
  lock_ = std::make_unique<QLockFile>(base_ + QStringLiteral(".lock"));
  lock_->setStaleLockTime(0);  // stale only when its process is gone
  const auto first = [this] {
    Listen();  // without it the clock runs all the same; later starts then find no answer
    return Claim::First;
  };
  if (lock_->tryLock(0)) return first();
  // A lock that names this very process was left by an earlier one that had the same
  // process id and ended without unlocking (ids start afresh in a new sandbox or Wine
  // server): Qt takes it as held, since that process runs.
  if (lock_->error() == QLockFile::LockFailedError &&
      HolderPid() == QCoreApplication::applicationPid() && lock_->removeStaleLockFile() &&
      lock_->tryLock(0))
    return first();
  if (lock_->error() != QLockFile::LockFailedError) {
    // The folder cannot hold a lock (read-only, full): the clock starts, as it would
    // without one, and says so.
    std::fprintf(stderr,
                 "lumora: файл блокировки %s не создаётся (%s), поэтому второй запуск часов "
                 "на этом дисплее не будет замечен\n",
                 qPrintable(lock_->fileName()),
                 lock_->error() == QLockFile::PermissionError ? "нет прав" : "ошибка");
    lock_.reset();
    return Claim::First;
  }
  const QDeadlineTimer deadline(kAskForMs);
  do {
    if (AskHolder()) return Claim::Running;
    // The holder may have just ended: its lock is then free.
    if (lock_->tryLock(0)) return first();
    QThread::msleep(100);
  } while (!deadline.hasExpired());
  return Claim::NoAnswer;
}

qint64 SingleInstance::HolderPid() const {
  qint64 pid = 0;
  QString host, application;
  if (lock_) lock_->getLockInfo(&pid, &host, &application);
  return pid;
}

bool SingleInstance::Listen() {
  listener_ = new StartListener(this);
  connect(listener_, &StartListener::asked, this, &SingleInstance::anotherStart);
  return listener_->Listen(base_ + QStringLiteral(".socket"));
}

bool SingleInstance::AskHolder() const {
  return AskListener(base_ + QStringLiteral(".socket"), 500);
}
