// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt_services.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QSystemTrayIcon>
#include <QWidget>
#include <stdexcept>

#include "app/elapsed_clock.h"
#include "app/login_start.h"
#include "app/message_box.h"
#include "app/sound_loader.h"

// Carries out the program's requests for time, sound, dialogs and login start through Qt and the
// app's own helpers. Sound requests share one object, which TheSound makes on first need and
// keeps; calls with no use for an unloaded sound test sound_ first, then do nothing or give 0 or
// false. The file dialog's answer and a request to close go back as signals, so neither call waits
// for its outcome.
QtServices::QtServices(QWidget* dialogParent) : dialogParent_(dialogParent) {}

QtServices::~QtServices() = default;

LocalDateTime QtServices::Now() {
  // One reading serves all the fields and the epoch value; separate readings could fall on either
  // side of a second or of midnight.
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {d.year(),   d.month(),  d.day(),  t.hour(),
          t.minute(), t.second(), t.msec(), static_cast<long long>(now.toMSecsSinceEpoch())};
}

std::int64_t QtServices::ElapsedMs() {
  return ElapsedClockMs();
}

Sound& QtServices::TheSound() {
  if (!sound_) {
    QFile wav(QStringLiteral(":/snd1.wav"));
    wav.open(QIODevice::ReadOnly);
    // Passed twice: as the owner of the sound's Qt objects and as the listener that turns its
    // outcomes into signals.
    sound_ = LoadSound(this, this, wav.readAll());
    sound_->SetMusicCountdown(musicCountdown_);
  }
  return *sound_;
}

void QtServices::SetTickSoundOpen(bool open) {
  // Closing must not load the sound module just to find nothing open.
  if (!sound_ && !open) return;
  TheSound().SetTickOpen(open);
}

void QtServices::StartTickSound() {
  TheSound().PlayTick();  // a tick still sounding is cut off
}

void QtServices::SetMusicFileName(const std::string& path) {
  TheSound().SetMusicFileName(QString::fromStdString(path));
}

void QtServices::OpenMusic() {
  const QString failure = TheSound().OpenMusic();
  // Only a failure known at once is thrown, such as a missing file; a later one arrives as
  // musicOpenFailed.
  if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
}

// Without the sound loaded no music has been chosen: nothing is open to rewind or play.
void QtServices::RewindMusic() {
  if (sound_) sound_->RewindMusic();
}

void QtServices::PlayMusic() {
  if (sound_) sound_->PlayMusic();
}

long long QtServices::MusicPosition() {
  return sound_ ? sound_->MusicPosition() : 0;
}

bool QtServices::MusicFileOpen() {
  return sound_ && sound_->MusicFileOpen();
}

void QtServices::SetMusicCountdown(std::optional<int> secondsLeft) {
  // Kept even with no sound loaded, since TheSound hands it to the sound it makes.
  musicCountdown_ = secondsLeft;
  if (sound_) sound_->SetMusicCountdown(secondsLeft);
}

void QtServices::ShowOpenDialog(std::string_view filter) {
  // The pointer turns null once a closed dialog deletes itself, and one still awaiting deletion is
  // not visible, so both cases lead to a new dialog.
  if (openDialog_ && openDialog_->isVisible()) {
    openDialog_->raise();
    openDialog_->activateWindow();
    return;
  }
  auto* dialog = new QFileDialog(dialogParent_);
  openDialog_ = dialog;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QString::fromStdString(DialogNameFilter(filter)));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  connect(dialog, &QFileDialog::finished, this, [this, dialog](int result) {
    std::optional<std::string> path;
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
      path = dialog->selectedFiles().constFirst().toStdString();
    // The keyboard goes back to the clock, as after any dialog of a window (without this
    // the window manager hands it to whatever window had it before).
    if (dialogParent_ && dialogParent_->isVisible()) dialogParent_->activateWindow();
    emit openDialogClosed(path);
  });
  dialog->open();  // modal to the window, without an event loop of its own
}

void QtServices::ShowMessage(const std::string& text) {
  MessageBox::Critical(dialogParent_, QString::fromStdString(text));
}

void QtServices::CloseMainWindow() {
  QMetaObject::invokeMethod(this, &QtServices::closeAsked, Qt::QueuedConnection);
}

bool QtServices::TrayAvailable() {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtServices::StartsAtLogin() {
  return login_start::Enabled();
}

void QtServices::SetStartsAtLogin(bool start) {
  login_start::Set(start);
}
