// SPDX-License-Identifier: GPL-3.0-or-later
// A StatusNotifierItem watcher with a host that draws nothing, on the session bus: what a
// program finds where a bar shows tray icons and asks each item itself for its menu (by
// the item's ContextMenu method, as swaybar does) instead of drawing a D-Bus menu. It owns
// org.kde.StatusNotifierWatcher, says a host is registered, keeps the items that register
// (dropping those whose connection ends) and prints "registered NAME" and "unregistered
// NAME" lines on stdout. The tests themselves call the items' methods (dbus-send).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>
#include <cstdio>

class Watcher : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)

 public:
  explicit Watcher(const QDBusConnection& bus)
      : owners_(QString(), bus, QDBusServiceWatcher::WatchForUnregistration) {
    connect(&owners_, &QDBusServiceWatcher::serviceUnregistered, this, &Watcher::Gone);
  }

  QStringList items() const { return items_; }
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }

 public slots:
  // An item gives its bus name, or (some programs) only its object path on its connection.
  Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& serviceOrPath) {
    const QString sender = message().service();
    const QString item =
        serviceOrPath.startsWith(QLatin1Char('/')) ? sender + serviceOrPath : serviceOrPath;
    if (items_.contains(item)) return;
    items_ << item;
    owners_.addWatchedService(item.section(QLatin1Char('/'), 0, 0));
    if (sender != item.section(QLatin1Char('/'), 0, 0)) owners_.addWatchedService(sender);
    senders_ << sender;
    Say("registered", item);
    emit StatusNotifierItemRegistered(item);
  }
  Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString&) {}

 signals:
  Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& item);
  Q_SCRIPTABLE void StatusNotifierItemUnregistered(const QString& item);
  Q_SCRIPTABLE void StatusNotifierHostRegistered();

 private:
  void Gone(const QString& name) {
    for (qsizetype i = items_.size() - 1; i >= 0; --i) {
      if (items_[i].section(QLatin1Char('/'), 0, 0) != name && senders_[i] != name) continue;
      const QString item = items_.takeAt(i);
      senders_.removeAt(i);
      Say("unregistered", item);
      emit StatusNotifierItemUnregistered(item);
    }
  }
  static void Say(const char* what, const QString& item) {
    std::printf("%s %s\n", what, qPrintable(item));
    std::fflush(stdout);
  }

  QStringList items_;
  QStringList senders_;  // the connection that registered each item
  QDBusServiceWatcher owners_;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    std::fprintf(stderr, "no session bus: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  Watcher watcher(bus);
  if (!bus.registerObject(
          QStringLiteral("/StatusNotifierWatcher"), &watcher,
          QDBusConnection::ExportScriptableContents | QDBusConnection::ExportAllProperties) ||
      !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
    std::fprintf(stderr, "cannot own org.kde.StatusNotifierWatcher: %s\n",
                 qPrintable(bus.lastError().message()));
    return 1;
  }
  emit watcher.StatusNotifierHostRegistered();
  return app.exec();
}

#include "sni_watcher.moc"
