// SPDX-License-Identifier: GPL-3.0-or-later
// Later starts reach the running clock through Qt's local server (a named pipe on Windows).
#include <QLocalServer>
#include <QLocalSocket>

#include "app/start_listener.h"

struct StartListener::Impl {
  QLocalServer* server = nullptr;
};

StartListener::StartListener(QObject* parent) : QObject(parent), impl_(new Impl) {}

StartListener::~StartListener() {
  delete impl_;
}

bool StartListener::Listen(const QString& name) {
  QLocalServer::removeServer(name);  // left by a clock that was killed
  auto* server = new QLocalServer(this);
  impl_->server = server;
  server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server, &QLocalServer::newConnection, this, [this, server] {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      socket->disconnectFromServer();
      emit asked();
    }
  });
  return server->listen(name);
}

bool AskListener(const QString& name, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write("show\n");
  socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  return true;
}
