// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <utility>

#include "app/end_signals.h"

namespace {

// File-wide since a signal handler is passed no object; -1 marks an end that is not open.
int signalPipe[2] = {-1, -1};  // written by the handler, read by the event loop

void OnSignal(int number) {
  // The handler may interrupt code about to check errno, which the write can change.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
  // Without the pair no handler is installed, and the signals keep their earlier action.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);  // a full pipe drops a signal, never blocks
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    unsigned char byte = 0;
    // One byte is one signal: SIGTERM arrives as received(15). Bytes still queued activate the
    // notifier again.
    if (::read(signalPipe[0], &byte, 1) == 1) emit received(byte);
  });
  // Installed last, so the handler finds the pipe open.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(number, &action, nullptr);
}

void IgnoreBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
}

EndSignals::~EndSignals() {
  // Default actions return first, so no later signal writes to a closed descriptor.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  for (int number : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(number, &action, nullptr);
  delete notifier_;
  for (int& fd : signalPipe)
    if (fd >= 0) ::close(std::exchange(fd, -1));
}
