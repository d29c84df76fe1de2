// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLockFile;
class StartListener;

// One clock per user and display. The first clock holds a lock file in the user's runtime
// folder and listens on a local socket beside it; a later start finds the lock, asks the
// running clock through the socket to come into view, and ends. The lock goes with its
// process: a lock whose process has gone is taken over.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  enum class Claim {
    First,     // this is the clock: it holds the lock and listens for later starts
    Running,   // a clock runs already and has been asked to come into view
    NoAnswer,  // a clock holds the lock but does not answer
  };
  Claim ClaimDisplay();

  // The process id of the clock that holds the lock (0 when unknown).
  qint64 HolderPid() const;

 signals:
  void anotherStart();  // a later start asked this clock to come into view

 private:
  bool Listen();
  bool AskHolder() const;

  QString base_;  // the lock file's and the socket's path without ending
  std::unique_ptr<QLockFile> lock_;
  StartListener* listener_ = nullptr;
};
