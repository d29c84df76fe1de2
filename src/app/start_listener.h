// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// How a later start of the clock reaches the running one: a local socket that only this
// user can reach, named after a path in the user's runtime folder. The running clock
// listens; a later start connects, which asks the clock to come into view, and nothing
// more is said. One file per kind of system: start_listener_unix.cpp (a Unix domain
// socket), start_listener_qt.cpp (Qt's local server, a named pipe on Windows).
class StartListener : public QObject {
  Q_OBJECT

 public:
  explicit StartListener(QObject* parent = nullptr);
  ~StartListener() override;

  // Listens at `name`, which replaces one left behind by a clock that was killed (the
  // caller holds the lock that makes the name its own). False when it cannot listen.
  bool Listen(const QString& name);

 signals:
  void asked();  // a later start connected

 private:
  struct Impl;
  Impl* impl_ = nullptr;
};

// Connects to the clock listening at `name`, which asks it to come into view; false when no
// clock there takes the connection within `timeoutMs`.
bool AskListener(const QString& name, int timeoutMs);
