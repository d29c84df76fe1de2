// SPDX-License-Identifier: GPL-3.0-or-later
// What the test desktop needs that no Debian tool does, on $DISPLAY:
//   desktop_tool root RRGGBB   paints the root window one solid colour the way desktop
//                              setters do: as a background picture kept after this program
//                              ends, announced in _XROOTPMAP_ID and _XSETROOT_ID, so that a
//                              compositing manager (which draws the desktop itself from
//                              that picture) shows it too;
//   desktop_tool compositing   exits 0 when a compositing manager owns the screen's
//                              _NET_WM_CM_S0 selection, 1 when none does;
//   desktop_tool shape WINDOW [input]
//                              prints the rectangles of the window's bounding (or input)
//                              shape, X SHAPE extension, "x y width height" a line, in the
//                              window's coordinates (xwininfo -shape gives only their
//                              extents); an unshaped window's is the whole window;
//   desktop_tool shot          writes what the screen shows as a binary PPM (P6) to
//                              stdout: a tenth of the time ImageMagick's `import` takes,
//                              so that a test samples the screen often enough on a busy
//                              machine;
//   desktop_tool maps          says "ready", then "<epoch ms> <window> <pid>" a line each
//                              time a window made on the root is mapped (a program's
//                              top-level window, mapped in the window manager's frame),
//                              as the server tells it; the pid is the window's _NET_WM_PID
//                              (0 without one). Until it is stopped.
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <vector>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return atom;
}

int Compositing(xcb_connection_t* c) {
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
      c, xcb_get_selection_owner(c, Atom(c, "_NET_WM_CM_S0")), nullptr);
  const bool owned = owner && owner->owner != XCB_NONE;
  std::free(owner);
  return owned ? 0 : 1;
}

int PaintRoot(xcb_connection_t* c, const char* hex) {
  const auto rgb = static_cast<uint32_t>(std::strtoul(hex, nullptr, 16));
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t root = screen->root;

  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, screen->root_depth, pixmap, root, screen->width_in_pixels,
                    screen->height_in_pixels);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const uint32_t foreground = rgb;  // a 24-bit TrueColor root: the pixel is the RGB value
  xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &foreground);
  const xcb_rectangle_t all = {0, 0, screen->width_in_pixels, screen->height_in_pixels};
  xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
  xcb_free_gc(c, gc);

  // The picture set before, kept by a connection like this one, goes.
  const xcb_atom_t setrootId = Atom(c, "_XSETROOT_ID");
  xcb_get_property_reply_t* old = xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, setrootId, XCB_ATOM_PIXMAP, 0, 1), nullptr);
  if (old && old->type == XCB_ATOM_PIXMAP && xcb_get_property_value_length(old) == 4)
    xcb_kill_client(c, *static_cast<const uint32_t*>(xcb_get_property_value(old)));
  std::free(old);

  xcb_change_window_attributes(c, root, XCB_CW_BACK_PIXMAP, &pixmap);
  xcb_clear_area(c, 0, root, 0, 0, 0, 0);
  for (const char* name : {"_XROOTPMAP_ID", "_XSETROOT_ID"})
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, Atom(c, name), XCB_ATOM_PIXMAP, 32, 1,
                        &pixmap);
  // The picture outlives this connection.
  xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // all done
  return 0;
}

int PrintShape(xcb_connection_t* c, const char* window, xcb_shape_kind_t kind) {
  const auto wid = static_cast<xcb_window_t>(std::strtoul(window, nullptr, 0));
  xcb_shape_get_rectangles_reply_t* r =
      xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, wid, kind), nullptr);
  if (!r) {
    std::fprintf(stderr, "no such window: %s\n", window);
    return 1;
  }
  const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r);
  const int count = xcb_shape_get_rectangles_rectangles_length(r);
  for (int i = 0; i < count; ++i)
    std::printf("%d %d %d %d\n", rects[i].x, rects[i].y, rects[i].width, rects[i].height);
  std::free(r);
  return 0;
}

// A 24-bit TrueColor screen (Xvfb's, Xorg's) in 32 bits a pixel, as PPM.
int PrintScreen(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  const uint16_t w = screen->width_in_pixels;
  const uint16_t h = screen->height_in_pixels;
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, w, h, ~0u), nullptr);
  if (!image || image->depth != 24 ||
      xcb_get_image_data_length(image) != static_cast<int>(4u * w * h)) {
    std::fprintf(stderr, "cannot read the screen as 24-bit pixels in 32 bits\n");
    std::free(image);
    return 1;
  }
  const uint8_t* in = xcb_get_image_data(image);
  const bool lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  std::vector<uint8_t> out(3u * w * h);
  for (std::size_t i = 0, n = std::size_t{w} * h; i < n; ++i) {
    const uint8_t* p = in + 4 * i;  // 0x00RRGGBB in the server's byte order
    out[3 * i] = lsbFirst ? p[2] : p[1];
    out[3 * i + 1] = lsbFirst ? p[1] : p[2];
    out[3 * i + 2] = lsbFirst ? p[0] : p[3];
  }
  std::free(image);
  std::printf("P6\n%u %u\n255\n", w, h);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

std::uint32_t WindowPid(xcb_connection_t* c, xcb_window_t window, xcb_atom_t pidAtom) {
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
  std::uint32_t pid = 0;
  if (r && r->type == XCB_ATOM_CARDINAL && xcb_get_property_value_length(r) == 4)
    pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(r));
  std::free(r);
  return pid;
}

int PrintMaps(xcb_connection_t* c) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
  const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // selected
  std::puts("ready");
  std::fflush(stdout);
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long ms = now.tv_sec * 1000LL + now.tv_nsec / 1000000;
    const auto type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      // Its own map is told to whoever watches the window itself, wherever the window
      // manager puts it.
      const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
      if (created->parent == root && !created->override_redirect) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, created->window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
      }
    } else if (type == XCB_MAP_NOTIFY) {
      const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
      if (mapped->event == mapped->window && !mapped->override_redirect) {
        std::printf("%lld %u %u\n", ms, mapped->window, WindowPid(c, mapped->window, pidAtom));
        std::fflush(stdout);
      }
    }
    std::free(event);
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool root = argc == 3 && std::strcmp(argv[1], "root") == 0;
  const bool compositing = argc == 2 && std::strcmp(argv[1], "compositing") == 0;
  const bool shot = argc == 2 && std::strcmp(argv[1], "shot") == 0;
  const bool maps = argc == 2 && std::strcmp(argv[1], "maps") == 0;
  const bool shape = (argc == 3 || (argc == 4 && std::strcmp(argv[3], "input") == 0)) &&
                     std::strcmp(argv[1], "shape") == 0;
  if (!root && !compositing && !shape && !shot && !maps) {
    std::fprintf(stderr,
                 "usage: %s root RRGGBB | compositing | shape WINDOW [input] | shot | maps\n",
                 argv[0]);
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  const int code =
      root    ? PaintRoot(c, argv[2])
      : shot  ? PrintScreen(c)
      : maps  ? PrintMaps(c)
      : shape ? PrintShape(c, argv[2], argc == 4 ? XCB_SHAPE_SK_INPUT : XCB_SHAPE_SK_BOUNDING)
              : Compositing(c);
  xcb_disconnect(c);
  return code;
}
