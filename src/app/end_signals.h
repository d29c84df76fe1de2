// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (a logout, a shutdown, kill), SIGHUP (the terminal or session gone) and SIGINT
// (Ctrl+C) turned into a Qt signal in the event loop: the handler only writes the signal's
// number into a pipe, and everything else happens when the loop reads it. Nothing happens
// where the system has no such signals.
class EndSignals : public QObject {
  Q_OBJECT

 public:
  explicit EndSignals(QObject* parent = nullptr);
  ~EndSignals() override;

 signals:
  void received(int signal);

 private:
  QSocketNotifier* notifier_ = nullptr;
};

// A write to a pipe or socket whose reader has gone (stderr into a closed pipe) fails with
// an error instead of ending the program with SIGPIPE. Nothing where the system has no
// such signal.
void IgnoreBrokenPipes();
