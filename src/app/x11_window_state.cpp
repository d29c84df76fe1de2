/*
 * Sets window-manager hints directly on Qt's own X connection and does nothing where Qt runs on
 * another platform. SetSkipTaskbar reads the window's state list, adds the atoms it lacks and
 * writes the whole list back.
 */
#include "app/x11_window_state.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Blocks for one round trip to the server per name; a failed request gives XCB_ATOM_NONE, which
// the caller must not store.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

void SetSkipTaskbar(QWidget* window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* c = x11->connection();
  // winId() creates the native window if the widget has none yet.
  const auto win = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
  const xcb_atom_t wanted[] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                               Atom(c, "_NET_WM_STATE_SKIP_PAGER")};

  // Keep what is already asked for (Qt merges its own states the same way on show).
  std::vector<xcb_atom_t> atoms;
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, win, state, XCB_ATOM_ATOM, 0, 1024),
                             nullptr),
      &std::free);
  // A window without the property answers with format 0, so the list then starts empty.
  if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, four to an atom: 8 bytes give 2 atoms.
    atoms.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
  }
  for (xcb_atom_t a : wanted)
    if (a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end())
      atoms.push_back(a);
  // The list already holds the old atoms, so appending would duplicate them.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(atoms.size()), atoms.data());
  // xcb only queues requests; unflushed, the change could reach the server late.
  xcb_flush(c);
}

void FlushWindowSystem() {
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
    xcb_flush(x11->connection());
}
