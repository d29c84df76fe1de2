#pragma once

class QWidget;

// Asks, for a top-level window about to be mapped, that neither the taskbar nor the pager
// list it (_NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER) and that it stays above other
// windows or not (_NET_WM_STATE_ABOVE). Qt sets none of these itself and the window
// manager drops them when the window is withdrawn, so this runs before every show.
// Does nothing outside X11.
void SetWindowStateBeforeMap(QWidget* window, bool above);

// Keeps a shown window above all others, or lets it stack normally again, in place.
// False outside X11, where the caller uses Qt's window flag instead.
bool SetStaysOnTop(QWidget* window, bool above);

// Sends what is queued for the X server now instead of with the next frame.
void FlushWindowSystem();

// Whether the left mouse button is down now, as the X server sees it (also while the
// window manager has the pointer). True outside X11, where nothing is watched.
bool LeftButtonHeld();

// Calls off a move of the window by the window manager that is still under way.
void CancelSystemMove(QWidget* window);
