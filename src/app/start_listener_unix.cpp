// SPDX-License-Identifier: GPL-3.0-or-later
// Later starts reach the running clock through a Unix domain socket in the user's runtime
// folder. Written on the system's own calls rather than Qt's local server: that one is
// Qt Network's, which would bring its library and Kerberos' into every clock's start for
// this one connection.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "app/start_listener.h"

namespace {

// A stream socket that does not wait and is not passed on to programs the clock starts.
int NewSocket() {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The socket's address, where the name fits one.
bool AddressOf(const QString& name, sockaddr_un* address) {
  const QByteArray path = QFile::encodeName(name);
  if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address->sun_path)
    return false;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  return true;
}

}  // namespace

struct StartListener::Impl {
  int fd = -1;
  QSocketNotifier* notifier = nullptr;
  QByteArray path;  // the socket's file, taken away when the clock ends
};

StartListener::StartListener(QObject* parent) : QObject(parent), impl_(new Impl) {}

StartListener::~StartListener() {
  delete impl_->notifier;
  if (impl_->fd >= 0) {
    ::close(impl_->fd);
    ::unlink(impl_->path.constData());
  }
  delete impl_;
}

bool StartListener::Listen(const QString& name) {
  sockaddr_un address{};
  if (impl_->fd >= 0 || !AddressOf(name, &address)) return false;
  const int fd = NewSocket();
  if (fd < 0) return false;
  ::unlink(address.sun_path);  // left by a clock that was killed
  // Made for this user alone, whatever the umask; the runtime folder is the user's too.
  const mode_t mask = ::umask(0077);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(mask);
  if (!bound || ::listen(fd, SOMAXCONN) != 0) {
    ::close(fd);
    return false;
  }
  impl_->fd = fd;
  impl_->path = address.sun_path;
  impl_->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(impl_->notifier, &QSocketNotifier::activated, this, [this] {
    // Every start that connected asks the same; what it sends is never read.
    for (;;) {
      const int peer = ::accept(impl_->fd, nullptr, nullptr);
      if (peer < 0) {
        if (errno == EINTR) continue;
        break;  // none left (EAGAIN), or out of descriptors: the next one is taken later
      }
      ::close(peer);
      emit asked();
    }
  });
  return true;
}

bool AskListener(const QString& name, int timeoutMs) {
  sockaddr_un address{};
  if (!AddressOf(name, &address)) return false;
  const int fd = NewSocket();
  if (fd < 0) return false;
  // A Unix domain socket connects at once, or not yet (its queue is full: EAGAIN, and the
  // caller asks again), or not at all.
  bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (!connected && errno == EINPROGRESS) {
    pollfd wait{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    connected = ::poll(&wait, 1, timeoutMs) == 1 &&
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  // What it says is never read; a clock that has gone meanwhile makes it fail (EPIPE, the
  // program ignoring SIGPIPE), which changes nothing.
  if (connected) static_cast<void>(::write(fd, "show\n", 5));
  ::close(fd);
  return connected;
}
