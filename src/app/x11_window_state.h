#pragma once

class QWidget;

// Marks a not yet mapped top-level window as one that neither the taskbar nor the pager
// lists (_NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER). Qt sets neither and the window
// manager drops them when the window is withdrawn, so this runs before every show.
// Does nothing outside X11.
void SetSkipTaskbar(QWidget* window);

// Sends what is queued for the X server now instead of with the next frame.
void FlushWindowSystem();
