#include "app/qt_services.h"

#include <QDateTime>
#include <QSoundEffect>
#include <QUrl>
#include <QWidget>
#include <stdexcept>

QtServices::QtServices(QWidget* dialogParent) : QObject(dialogParent), dialogParent_(dialogParent) {}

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

void QtServices::SetMusicFileName(const std::string& path) { musicFileName_ = path; }

void QtServices::OpenMusic() { throw std::runtime_error("Музыкальный проигрыватель недоступен"); }

void QtServices::RewindMusic() {}

void QtServices::PlayMusic() {}

long long QtServices::MusicPosition() { return 0; }

bool QtServices::MusicFileOpen() { return false; }

std::optional<std::string> QtServices::ExecuteOpenDialog() { return std::nullopt; }
