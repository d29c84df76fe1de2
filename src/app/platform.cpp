// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/platform_parts.h"

// What the window system's side of the program's windows is on every platform: the start
// guard, and what follows from Wayland. The rest is in one file per platform, which
// src/CMakeLists.txt picks: platform_x11.cpp (the clock's home), platform_windows.cpp, and
// platform_none.cpp, which leaves everything to Qt; platform_qt.cpp holds what the last
// two share.

namespace {

QtMessageHandler previousHandler = nullptr;
struct HeldMessage {
  QtMsgType type;
  QString category;
  QString text;
};
std::vector<HeldMessage> heldMessages;  // Qt's lines while its platform starts

// Qt's fatal messages while its platform starts ("could not connect to display", "could not
// load the Qt platform plugin") end the program here, before Qt aborts it, with one line
// instead of Qt's several. What Qt said before is kept until the start has gone through.
void FailStartCleanly(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    heldMessages.push_back({type, QString::fromUtf8(context.category), text});
    return;
  }
  std::fprintf(stderr,
               "lumora: оконная система не запустилась (дисплей «%s», платформа Qt «%s»): %s\n",
               qgetenv("DISPLAY").constData(), qgetenv("QT_QPA_PLATFORM").constData(),
               text.section(QLatin1Char('\n'), 0, 0).toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(1);
}

bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

bool ShapesArePainted() {
  static const bool painted = OnWayland() || platform::OnXwayland();
  return painted;
}

bool WindowPlacesKnown() {
  return !OnWayland();
}

PlatformStartGuard::PlatformStartGuard() {
  previousHandler = qInstallMessageHandler(FailStartCleanly);
}

PlatformStartGuard::~PlatformStartGuard() {
  qInstallMessageHandler(previousHandler);
  previousHandler = nullptr;
  std::vector<HeldMessage> held;
  held.swap(heldMessages);
  for (const HeldMessage& m : held) {
    const QByteArray category = m.category.toUtf8();
    const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
    qt_message_output(m.type, context, m.text);
  }
}

bool platform::StartQtSystemMove(QWidget* window) {
  return window->windowHandle()->startSystemMove();
}
