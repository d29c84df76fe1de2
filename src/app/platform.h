// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <optional>
#include <span>
#include <string>

class QImage;
class QWidget;

// What the clock needs of the window system beyond Qt, for X11 and for Windows.

// Run before Qt starts: makes sure the clock will get a display it can work with. In a
// Wayland session it asks for Xwayland, unless the user chose a Qt platform. Returns a
// line for the user when there is no display to be had (Qt itself would abort). The
// connection it opened to look stays open until DisplayTaken: where the clock is the X
// server's only client, closing it would make the server reset under Qt's own connection.
std::optional<std::string> ChooseDisplay();

// Qt has connected to the display: the connection ChooseDisplay kept open is closed.
void DisplayTaken();

// While Qt starts its platform, a failure it would end the program with (an abort and a
// core dump) ends it with one line for the user and exit code 1 instead.
class PlatformStartGuard {
 public:
  PlatformStartGuard();
  ~PlatformStartGuard();
  PlatformStartGuard(const PlatformStartGuard&) = delete;
  PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

// Whether the windows' shapes are left out of what the screen shows, so that a window has
// to paint only its visible parts on a see-through background: under Wayland, natively or
// through Xwayland (a Wayland compositor may show an X window whole, shape or not, as
// weston does). Plain X11 and Windows honour shapes. Ask once Qt runs.
bool ShapesArePainted();

// Whether the program learns and sets where its windows stand on the screen: not under
// Wayland, whose compositor places windows and tells nobody where.
bool WindowPlacesKnown();

// Asks, for a top-level window about to be mapped, that neither the taskbar nor the pager
// list it (_NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER) and that it stays above other
// windows or not (_NET_WM_STATE_ABOVE). Qt sets none of these itself and the window
// manager drops them when the window is withdrawn, so this runs before every show.
// On Windows: a tool window (no taskbar button), topmost or not.
void SetWindowStateBeforeMap(QWidget* window, bool above);

// Keeps a shown window above all others, or lets it stack normally again, in place.
// False where the platform has no such call, and the caller uses Qt's window flag instead.
bool SetStaysOnTop(QWidget* window, bool above);

// Sends what is queued for the X server now instead of with the next frame.
void FlushWindowSystem();

// Gives the window the shape `now`, the union of its rectangles (in the window's own
// pixels; empty ones are slots of parts not shown), where it had `before` (no rectangles:
// no shape of its own yet). With as many slots before as now, only the slots that differ
// are sent. It goes out at once. With `inputOnly` the shape only says where the mouse is
// taken, and the window shows whole (for a window that paints its own shape). False where
// the window system offers no shape of its own, and the caller uses Qt's mask instead.
bool ChangeShape(QWidget* window, std::span<const QRect> before, std::span<const QRect> now,
                 bool inputOnly);

// Makes `picture` (the window's size in device pixels) what the window system paints by
// itself where a part of the window is uncovered: where its shape grows, or another
// window moves away. False where it cannot (a huge window, an unusual screen format, no
// X11).
bool SetBackgroundPicture(QWidget* window, const QImage& picture);

// Whether the window system tells the program of uncovered parts of the window. Qt needs
// to be told when the window is shown; once its background picture shows what the
// program would paint, nothing need wake the program for them.
void ReportUncoveredParts(QWidget* window, bool report);

// Whether the left mouse button is down now, as the window system sees it (also while the
// window manager has the pointer).
bool LeftButtonHeld();

// Hands the window to the window manager's move as the left button's press at
// `pressGlobal` (screen coordinates) started it: the window stays under the point pressed,
// also when the pointer has moved on before the program got to the press (a busy
// machine). False where no window manager moves windows: then the caller moves it by hand.
bool StartSystemMove(QWidget* window, QPoint pressGlobal);

// Calls off a move of the window by the window manager that is still under way.
void CancelSystemMove(QWidget* window);

// Where the window system has the shown window's top left corner now, also while the
// window manager is moving it and has not yet told the program (X11); nothing where the
// program cannot ask, or the window is not shown.
std::optional<QPoint> WindowPlaceNow(QWidget* window);
