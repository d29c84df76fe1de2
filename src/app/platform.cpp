#include "app/platform.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>

// The window system's side of the program's windows, one branch per platform: X11 (the
// clock's home), Windows, and a fallback that leaves everything to Qt.

#if defined(Q_OS_WIN)
// --------------------------------------------------------------------------- Windows
#include <windows.h>

std::optional<std::string> ChooseDisplay() {
  return std::nullopt;
}

void SetWindowStateBeforeMap(QWidget* window, bool above) {
  const auto hwnd = reinterpret_cast<HWND>(window->winId());
  // A tool window has no taskbar button.
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, (style | WS_EX_TOOLWINDOW) & ~LONG_PTR{WS_EX_APPWINDOW});
  SetWindowPos(hwnd, above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool SetStaysOnTop(QWidget* window, bool above) {
  SetWindowPos(reinterpret_cast<HWND>(window->winId()), above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0,
               0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

void FlushWindowSystem() {}

bool LeftButtonHeld() {
  const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(button) & 0x8000) != 0;
}

void CancelSystemMove(QWidget*) {}  // the system's move ends with the button

#elif defined(LUMORA_X11)
// --------------------------------------------------------------------------- X11
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_connection_t* Connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// A client message about `window` to the window manager: how a program asks, by the
// EWMH conventions, for changes of a window that is mapped.
void SendToWindowManager(xcb_connection_t* c, QWidget* window, const char* type,
                         std::initializer_list<uint32_t> data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window->winId());
  event.type = Atom(c, type);
  std::copy(data.begin(), data.end(), event.data.data32);
  xcb_send_event(c, 0, RootOf(c),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

}  // namespace

void SetWindowStateBeforeMap(QWidget* window, bool above) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  const auto win = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
  const xcb_atom_t aboveAtoms[] = {Atom(c, "_NET_WM_STATE_ABOVE"),
                                   Atom(c, "_NET_WM_STATE_STAYS_ON_TOP")};
  std::vector<xcb_atom_t> wanted = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                    Atom(c, "_NET_WM_STATE_SKIP_PAGER")};
  if (above) wanted.insert(wanted.end(), std::begin(aboveAtoms), std::end(aboveAtoms));

  // Keep what else is already asked for (Qt merges its own states the same way on show).
  std::vector<xcb_atom_t> atoms;
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, win, state, XCB_ATOM_ATOM, 0, 1024),
                             nullptr),
      &std::free);
  if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
      if (std::find(std::begin(aboveAtoms), std::end(aboveAtoms), data[i]) == std::end(aboveAtoms))
        atoms.push_back(data[i]);
  }
  for (xcb_atom_t a : wanted)
    if (a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end())
      atoms.push_back(a);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(atoms.size()), atoms.data());
  xcb_flush(c);
}

bool SetStaysOnTop(QWidget* window, bool above) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  if (!window->isVisible()) return true;  // asked for when it is shown
  SendToWindowManager(
      c, window, "_NET_WM_STATE",
      {above ? 1u : 0u, Atom(c, "_NET_WM_STATE_ABOVE"), Atom(c, "_NET_WM_STATE_STAYS_ON_TOP"), 1u});
  return true;
}

void FlushWindowSystem() {
  if (xcb_connection_t* c = Connection()) xcb_flush(c);
}

bool LeftButtonHeld() {
  xcb_connection_t* c = Connection();
  if (!c) return true;
  std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
      xcb_query_pointer_reply(c, xcb_query_pointer(c, RootOf(c)), nullptr), &std::free);
  return !reply || (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
}

void CancelSystemMove(QWidget* window) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  constexpr uint32_t kMoveResizeCancel = 11;  // _NET_WM_MOVERESIZE_CANCEL
  // No position; the left button; asked for by a normal program.
  SendToWindowManager(c, window, "_NET_WM_MOVERESIZE", {0u, 0u, kMoveResizeCancel, 1u, 1u});
}

std::optional<std::string> ChooseDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb")) return std::nullopt;  // the user's
  const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
  if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    // The clock places, shapes and keeps its windows off the taskbar as X11 lets a program
    // do and Wayland does not: in a Wayland session it runs through Xwayland.
    if (!display)
      return "часам нужен дисплей X11: сеанс Wayland без Xwayland (переменная DISPLAY не задана)";
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  if (!display) return "часам нужен дисплей X11, а переменная DISPLAY не задана";
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  const bool opened = xcb_connection_has_error(c) == 0;
  xcb_disconnect(c);
  if (!opened)
    return "часам нужен дисплей X11, а дисплей «" + qEnvironmentVariable("DISPLAY").toStdString() +
           "» не открывается";
  return std::nullopt;
}

#else
// --------------------------------------------------------------------------- elsewhere

std::optional<std::string> ChooseDisplay() {
  return std::nullopt;
}
void SetWindowStateBeforeMap(QWidget*, bool) {}
bool SetStaysOnTop(QWidget*, bool) {
  return false;
}
void FlushWindowSystem() {}
bool LeftButtonHeld() {
  return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}
void CancelSystemMove(QWidget*) {}

#endif
