# SPDX-License-Identifier: GPL-3.0-or-later
"""The machinery of the tests that run real processes, and of the benchmark.

- `desktop`: the entry point, a private X desktop made of the parts below:
  - `session`: its life: work dir, environment, the parts started in order
    (Xvfb, openbox, a compositing manager), every process stopped by its PID;
  - `screen`: screenshots and the root window's colour;
  - `windows`: window queries (xdotool, xprop, xwininfo);
  - `tray`: tray hosts (trayer's XEmbed tray, xfce4-panel's StatusNotifierItem
    host), the icons in them and their menus;
  - `input`: mouse, keyboard and clipboard (xdotool, xclip);
- `wayland`: a Wayland desktop instead: weston with Xwayland nested in an Xvfb,
  its screenshots, and where the clock's face is in them;
- `bus`: a private D-Bus session bus, and questions to it (dbus-send);
- `sound`: a private sound server (PulseAudio, or PipeWire) with a null sink,
  recorded;
  `recording` reads that recording (when sound starts and ends, bursts, pitch);
  `tones` makes test music of any kind (ffmpeg);
- `clock_app`, `clock_layout` and `menu`: the program itself on such a desktop:
  starting it (afresh or with an earlier run's home), its windows, faces at any
  scale, control strip, popup menu (its items in popup_menu.json), colour
  settings window, dialogs, message boxes and timing log;
- `processes` and `waiting`: how all of them start and stop their child
  processes, and wait for a state.

Used by tests/e2e, tests/player and bench/clock_bench.py, with the folder holding
this package (tests/) on PYTHONPATH (CTest sets it). Standard library only.
"""
