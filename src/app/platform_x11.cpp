// SPDX-License-Identifier: GPL-3.0-or-later
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform.h"
#include "app/platform_parts.h"

// The window system's side of the program's windows on X11, the clock's home: xcb calls on
// Qt's own connection to the server.

namespace {

// A reply of the X server, freed as xcb wants.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// An atom of the X server, asked for once (a round trip) and then known: an atom lives as
// long as the server, and the program has one connection to it.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  static std::map<std::string, xcb_atom_t, std::less<>> known;
  if (const auto it = known.find(std::string_view(name)); it != known.end()) return it->second;
  const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
  if (!reply) return XCB_ATOM_NONE;
  known.emplace(name, reply->atom);
  return reply->atom;
}

xcb_connection_t* Connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// What is kept of a window whose shape and background the program sets itself.
struct NativeWindow {
  uint32_t eventMask = 0;              // what Qt asked to be told of the window
  uint8_t depth = 0;                   // the depth of the window's visual
  bool reported = true;                // uncovered parts are reported (Qt's own choice)
  xcb_pixmap_t background = XCB_NONE;  // the background picture, when it has one
};

std::map<xcb_window_t, NativeWindow>& NativeWindows() {
  static std::map<xcb_window_t, NativeWindow> windows;
  return windows;
}

// The window's entry, made on first use (a round trip then, never on a tick).
NativeWindow& Native(xcb_connection_t* c, xcb_window_t win) {
  auto [it, fresh] = NativeWindows().try_emplace(win);
  if (fresh) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, win), nullptr), &std::free);
    it->second.eventMask = attributes ? attributes->your_event_mask : 0;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr), &std::free);
    it->second.depth = geometry ? geometry->depth : 0;
  }
  return it->second;
}

// An X server that is Xwayland, under a Wayland compositor, has this extension.
bool HasXwaylandExtension(xcb_connection_t* c) {
  constexpr char kName[] = "XWAYLAND";
  Reply<xcb_query_extension_reply_t> reply(
      xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr),
      &std::free);
  return reply && reply->present;
}

bool HasShapeExtension(xcb_connection_t* c) {
  static const bool has = [c] {
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    return shape && shape->present;
  }();
  return has;
}

// Rectangles in the window's pixels as the window system counts them, clipped to what an
// X11 window can have.
std::vector<xcb_rectangle_t> DevicePixels(std::span<const QRect> rects, qreal ratio) {
  std::vector<xcb_rectangle_t> out;
  out.reserve(rects.size());
  for (const QRect& r : rects) {
    const auto edge = [ratio](int v) {
      return std::clamp<long>(std::lround(v * ratio), -32768L, 32767L);
    };
    const long left = edge(r.left());
    const long top = edge(r.top());
    const long right = edge(r.left() + r.width());
    const long bottom = edge(r.top() + r.height());
    if (right <= left || bottom <= top) continue;
    out.push_back({static_cast<int16_t>(left), static_cast<int16_t>(top),
                   static_cast<uint16_t>(std::min(right - left, 65535L)),
                   static_cast<uint16_t>(std::min(bottom - top, 65535L))});
  }
  return out;
}

void SendShape(xcb_connection_t* c, xcb_window_t win, xcb_shape_sk_t kind, xcb_shape_op_t op,
               const std::vector<xcb_rectangle_t>& rects) {
  xcb_shape_rectangles(c, op, kind, XCB_CLIP_ORDERING_UNSORTED, win, 0, 0,
                       static_cast<uint32_t>(rects.size()), rects.data());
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

bool platform::OnXwayland() {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  // Xwayland from 23.1 says so; an older one is known by the Wayland session around it.
  return HasXwaylandExtension(c) || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         qgetenv("XDG_SESSION_TYPE") == "wayland";
}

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
  Reply<xcb_get_property_reply_t> reply(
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

  // A frame the window draws itself, of no size (left, right, top, bottom): mutter then
  // leaves its drop shadow off, which it would otherwise draw around every shaped part.
  // Window managers that do not read the property see nothing change.
  const xcb_atom_t frameExtents = Atom(c, "_GTK_FRAME_EXTENTS");
  if (frameExtents != XCB_ATOM_NONE) {
    const uint32_t noFrame[4] = {0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, frameExtents, XCB_ATOM_CARDINAL, 32, 4,
                        noFrame);
  }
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

bool ChangeShape(QWidget* window, std::span<const QRect> before, std::span<const QRect> now,
                 bool inputOnly) {
  xcb_connection_t* c = Connection();
  if (!c || !HasShapeExtension(c)) return false;
  // Only where the mouse is taken, for a window that paints its own shape: what lies
  // outside the window's bounding shape is neither shown nor, under Xwayland, passed on
  // as changed, so a cell that darkens would stay on the screen.
  const xcb_shape_sk_t kind = inputOnly ? XCB_SHAPE_SK_INPUT : XCB_SHAPE_SK_BOUNDING;
  const auto win = static_cast<xcb_window_t>(window->winId());
  const qreal ratio = window->devicePixelRatioF();
  if (before.size() != now.size()) {
    SendShape(c, win, kind, XCB_SHAPE_SO_SET, DevicePixels(now, ratio));
  } else {
    // Slot by slot: cut what went, then add what came and what the cuts may have nicked.
    std::vector<QRect> removed;
    std::vector<QRect> added;
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (now[i] == before[i]) continue;
      if (!before[i].isEmpty()) removed.push_back(before[i]);
      if (!now[i].isEmpty()) added.push_back(now[i]);
    }
    if (!removed.empty()) {
      for (const QRect& r : now)
        if (!r.isEmpty() && std::any_of(removed.begin(), removed.end(),
                                        [&r](const QRect& x) { return x.intersects(r); }))
          added.push_back(r);
      SendShape(c, win, kind, XCB_SHAPE_SO_SUBTRACT, DevicePixels(removed, ratio));
    }
    if (!added.empty()) SendShape(c, win, kind, XCB_SHAPE_SO_UNION, DevicePixels(added, ratio));
  }
  xcb_flush(c);
  return true;
}

void ReportUncoveredParts(QWidget* window, bool report) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  const auto win = static_cast<xcb_window_t>(window->winId());
  NativeWindow& native = Native(c, win);
  if (native.reported == report) return;
  native.reported = report;
  const uint32_t mask =
      report ? native.eventMask : native.eventMask & ~uint32_t{XCB_EVENT_MASK_EXPOSURE};
  xcb_change_window_attributes(c, win, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
}

bool SetBackgroundPicture(QWidget* window, const QImage& picture) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const auto win = static_cast<xcb_window_t>(window->winId());
  NativeWindow& native = Native(c, win);
  // The picture before stays the background until the new one replaces it: a part that
  // comes into sight in between is painted from one or the other, never from nothing.
  const xcb_pixmap_t before = native.background;
  native.background = XCB_NONE;
  const auto drop = [c, win, before] {
    if (before == XCB_NONE) return;
    const uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(c, win, XCB_CW_BACK_PIXMAP, &none);
    xcb_free_pixmap(c, before);
    xcb_flush(c);
  };
  // A picture the size of a huge window would cost the X server as much memory.
  constexpr int kLargestSide = 4096;
  if (picture.isNull() || picture.width() > kLargestSide || picture.height() > kLargestSide) {
    drop();
    return false;
  }

  // The window's depth, and a pixel layout the picture can be sent in as it is.
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (native.depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    drop();
    return false;
  }
  bool thirtyTwoBits = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == 24) thirtyTwoBits = f.data->bits_per_pixel == 32;
  if (!thirtyTwoBits) {
    drop();
    return false;
  }

  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, 24, pixmap, win, static_cast<uint16_t>(image.width()),
                    static_cast<uint16_t>(image.height()));
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, pixmap, 0, nullptr);
  // In bands that fit into one request each.
  const auto stride = static_cast<uint32_t>(image.bytesPerLine());
  const uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
  const int rowsPerRequest = std::max(1, static_cast<int>(maxBytes / stride));
  for (int y = 0; y < image.height(); y += rowsPerRequest) {
    const int rows = std::min(rowsPerRequest, image.height() - y);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(image.width()),
                  static_cast<uint16_t>(rows), 0, static_cast<int16_t>(y), 0, 24,
                  stride * static_cast<uint32_t>(rows), image.constScanLine(y));
  }
  xcb_free_gc(c, gc);
  xcb_change_window_attributes(c, win, XCB_CW_BACK_PIXMAP, &pixmap);
  if (before != XCB_NONE) xcb_free_pixmap(c, before);
  // What is in sight now may have been painted from the picture before (a part that came
  // into sight while the program was painting): it is painted again from this one, which
  // shows what the program painted.
  xcb_clear_area(c, 0, win, 0, 0, 0, 0);
  native.background = pixmap;
  xcb_flush(c);
  return true;
}

bool LeftButtonHeld() {
  xcb_connection_t* c = Connection();
  if (!c) return true;
  Reply<xcb_query_pointer_reply_t> reply(
      xcb_query_pointer_reply(c, xcb_query_pointer(c, RootOf(c)), nullptr), &std::free);
  return !reply || (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
}

namespace {

// Whether the window manager says it does `what` (_NET_SUPPORTED on the root window, as Qt
// reads it too).
bool WindowManagerSupports(xcb_connection_t* c, xcb_atom_t what) {
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(
          c, xcb_get_property(c, 0, RootOf(c), Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096),
          nullptr),
      &std::free);
  if (!reply || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const auto* end = atoms + xcb_get_property_value_length(reply.get()) / 4;
  return std::find(atoms, end, what) != end;
}

}  // namespace

bool StartSystemMove(QWidget* window, QPoint pressGlobal) {
  xcb_connection_t* c = Connection();
  if (!c) return platform::StartQtSystemMove(window);
  // As Qt's startSystemMove(), but from the press rather than from where the pointer is by
  // now: the window manager moves the window by how far the pointer has gone from there.
  if (!WindowManagerSupports(c, Atom(c, "_NET_WM_MOVERESIZE"))) return false;
  const QPoint at = (QPointF(pressGlobal) * window->devicePixelRatioF()).toPoint();
  constexpr uint32_t kMove = 8;             // _NET_WM_MOVERESIZE_MOVE
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);  // the press's grab: the window manager takes over
  // The left button; asked for by a normal program.
  SendToWindowManager(
      c, window, "_NET_WM_MOVERESIZE",
      {static_cast<uint32_t>(at.x()), static_cast<uint32_t>(at.y()), kMove, 1u, 1u});
  return true;
}

void CancelSystemMove(QWidget* window) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  constexpr uint32_t kMoveResizeCancel = 11;  // _NET_WM_MOVERESIZE_CANCEL
  // No position; the left button; asked for by a normal program.
  SendToWindowManager(c, window, "_NET_WM_MOVERESIZE", {0u, 0u, kMoveResizeCancel, 1u, 1u});
}

std::optional<QPoint> WindowPlaceNow(QWidget* window) {
  xcb_connection_t* c = Connection();
  if (!c || !window->isVisible() || !window->windowHandle()) return std::nullopt;
  // A window manager moving the window moves its frame, and tells the window of it only
  // now and then (openbox: once the move is over): the server knows where it is.
  const auto win = static_cast<xcb_window_t>(window->winId());
  Reply<xcb_translate_coordinates_reply_t> reply(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, win, RootOf(c), 0, 0),
                                      nullptr),
      &std::free);
  if (!reply) return std::nullopt;
  // In Qt's pixels, which are the server's unless the screen is scaled.
  const qreal ratio = window->devicePixelRatioF();
  return QPoint(static_cast<int>(std::lround(reply->dst_x / ratio)),
                static_cast<int>(std::lround(reply->dst_y / ratio)));
}

namespace {
xcb_connection_t* displayHold = nullptr;  // ChooseDisplay's look at the display, until Qt has it
}  // namespace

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
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    return "часам нужен дисплей X11, а дисплей «" + qEnvironmentVariable("DISPLAY").toStdString() +
           "» не открывается";
  }
  displayHold = c;
  return std::nullopt;
}

void DisplayTaken() {
  if (!displayHold) return;
  xcb_disconnect(displayHold);
  displayHold = nullptr;
}
