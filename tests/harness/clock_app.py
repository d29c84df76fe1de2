# SPDX-License-Identifier: GPL-3.0-or-later
"""The program under test, driven on a `Desktop`: start it, find its windows, read
its faces (at any scale) and strip, walk its popup menu, use its colour settings
window and read its timing log and settings file.

The program is $LUMORA_BIN (default <repo>/build/lumora).
"""

from __future__ import annotations

import dataclasses
import os
import re
import signal
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Mapping, Optional, Sequence

from . import clock_layout as layout
from .desktop import Desktop
from .menu import keys_to, load_menu
from .processes import stop_process
from .screen import Screenshot
from .waiting import wait_until
from .windows import WindowInfo

HERE = Path(__file__).resolve().parent
REPO = HERE.parents[1]

TITLE = "Lumora v3"

# The timing log the program writes to stderr when asked for.
TIMING_RULES = {"QT_LOGGING_RULES": "lumora.timing.debug=true"}

MENU = load_menu()

SETTINGS_FILE_NAME = "lumora_v3.ini"

# A calm desktop colour for the README's pictures.
README_DESKTOP_RGB = (46, 52, 64)


def lumora_bin() -> Path:
    return Path(os.environ.get("LUMORA_BIN") or REPO / "build" / "lumora")


def build_dir() -> Path:
    return Path(os.environ.get("LUMORA_BUILD_DIR") or REPO / "build")


@dataclass(frozen=True)
class TimingEvent:
    name: str  # countdown-start, stopwatch-tick, clock-frame, ...
    epoch_ms: int
    fields: Mapping[str, int]

    @property
    def epoch(self) -> float:
        return self.epoch_ms / 1000.0


_TIMING_LINE = re.compile(r"lumora\.timing: (?P<name>[a-z-]+) (?P<fields>(?:\w+=-?\d+ ?)+)$")


@dataclass(frozen=True)
class Reading:
    """What the time face showed in one screenshot, and when it was taken."""

    before: float  # time.time() just before the screenshot was asked for
    after: float  # and just after it arrived
    time_face: str  # "HH:MM:SS", '?' for a digit that is no glyph
    shot: Optional[Screenshot]  # dropped where many readings are kept
    date_face: str = ""  # "DD.MM.YYYY"

    def shows_wall_date(self) -> bool:
        """The date face reads the local date of a moment the screenshot could show."""
        seconds = range(int(self.before) - 1, int(self.after) + 1)
        return self.date_face in {time.strftime("%d.%m.%Y", time.localtime(s)) for s in seconds}

    def shows_wall_clock(self, lag: float = 0.0) -> bool:
        """The face reads the local time of a moment the screenshot could
        show: from `lag` seconds before it was asked for to when it arrived."""
        seconds = range(int(self.before - lag), int(self.after) + 1)
        return self.time_face in {time.strftime("%H:%M:%S", time.localtime(s)) for s in seconds}


def face_seconds(face: str) -> Optional[int]:
    """Seconds in a face "HH:MM:SS" (a time of day or a count), None when a
    digit is unreadable."""
    try:
        h, m, s = (int(v) for v in face.split(":"))
    except ValueError:
        return None
    return h * 3600 + m * 60 + s


def distinct(readings: Sequence[Reading | str]) -> list[str]:
    """The faces read (readings or faces), each run of equal ones once."""
    faces: list[str] = []
    for r in readings:
        face = r if isinstance(r, str) else r.time_face
        if not faces or faces[-1] != face:
            faces.append(face)
    return faces


def widest_gap(readings: Sequence[Reading]) -> float:
    """The longest stretch between two readings' screenshots."""
    return max((b.after - a.before for a, b in zip(readings, readings[1:])), default=0.0)


class Clock:
    """One running instance of the program on a desktop."""

    def __init__(
        self,
        desk: Desktop,
        env_extra: Optional[Mapping[str, Optional[str]]] = None,
        binary: Optional[Path] = None,
        wait_shown: bool = True,
        home: Optional[Path] = None,
        scale: int = layout.DEFAULT_SCALE,
        args: Sequence[str] = (),
    ) -> None:
        """Start the program (`binary`, by default lumora_bin()) and, with
        `wait_shown`, wait until its face is painted.

        It gets a fresh home of its own (a first start: no settings file), or
        `home`, the `home` of a clock before it, to start where that one
        ended. `scale` is the scale counter it is to start with (as that
        clock's settings file holds it); keep `scale` up to date as the
        display is scaled, since reading the faces goes by it. `args` go on
        its command line.
        """
        binary = binary or lumora_bin()
        if not (binary.is_file() and os.access(binary, os.X_OK)):
            raise AssertionError(f"program not built: {binary} (set LUMORA_BIN)")
        self.desk = desk
        self.home = home or desk.session.fresh_home()
        self.scale = scale
        env: dict[str, Optional[str]] = dict(desk.session.home_env(self.home))
        env.update(env_extra or {})
        self.wid = 0
        self.proc = desk.session.start_program(binary, args, env_extra=env)
        if wait_shown:
            self.wid = wait_until(self.viewable_window, what=f"the {TITLE!r} window to be shown")
            # Ready once the separator dots (always lit) are painted.
            wait_until(self.dots_painted, what="the clock face to be painted")

    def _alive(self) -> None:
        if self.proc.poll() is not None:
            raise AssertionError(
                f"the program exited with code {self.proc.returncode}\n"
                + self.desk.session.output_of(self.proc)
            )

    def viewable_window(self) -> int | None:
        """The main window's id once it is shown, else None."""
        self._alive()
        for wid in self.desk.windows.find(TITLE):
            info = self.desk.windows.info(wid)
            # Message boxes carry the same title; the main window is the big one.
            if info.viewable and info.width >= 300 and info.height >= 100:
                return wid
        return None

    def dots_painted(self) -> bool:
        """True once the face's separator dots (always lit) are on the screen."""
        self._alive()
        shot = self.desk.screen.shot()
        x, y, _, _ = self.geometry()
        face = self.layout.time_face
        return all(
            layout.is_lit(shot.pixel(x + dx, y + dy), self.desk.screen.root_rgb)
            for dx, dy in map(face.dot_centre, range(len(face.dots)))
        )

    @property
    def layout(self) -> layout.ScaledLayout:
        """Where the cells are at the current scale."""
        return layout.scaled(self.scale)

    @property
    def settings_file(self) -> Path:
        """Where the program keeps its settings (XDG_CONFIG_HOME is set)."""
        return self.home / ".config" / SETTINGS_FILE_NAME

    def window(self) -> int:
        """The main window's id (looked up again: a window may be recreated)."""
        self._alive()
        ids = self.desk.windows.find(TITLE)
        # The window known so far, while it is still there: a message box of the
        # program has the same title.
        if self.wid in ids and self.desk.windows.info(self.wid).viewable:
            return self.wid
        for wid in ids:
            if self.desk.windows.info(wid).viewable:
                self.wid = wid
                return wid
        if ids and self.wid not in ids:
            self.wid = ids[0]
        return self.wid

    def info(self) -> WindowInfo:
        return self.desk.windows.info(self.window())

    def geometry(self) -> tuple[int, int, int, int]:
        return self.desk.windows.geometry(self.window())

    def state(self) -> set[str]:
        return self.desk.windows.net_wm_state(self.window())

    def to_screen(self, point: tuple[int, int]) -> tuple[int, int]:
        x, y, _, _ = self.geometry()
        return x + point[0], y + point[1]

    def stop(self) -> None:
        stop_process(self.proc)

    def stall(self, seconds: float) -> tuple[float, float]:
        """Stop the program (SIGSTOP) for `seconds`, as a suspend or a machine too
        busy to run it would, then let it go on (SIGCONT). Returns when it was
        stopped and when it went on (time.time())."""
        self._alive()
        os.kill(self.proc.pid, signal.SIGSTOP)
        stopped = time.time()
        try:
            time.sleep(seconds)  # the stall itself, not a wait for a state
        finally:
            os.kill(self.proc.pid, signal.SIGCONT)
        return stopped, time.time()

    def wait_exit(self, timeout: float = 20.0) -> int:
        """Wait for the program to end by itself; its exit code."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(
                f"the program still runs after {timeout:.0f} s\n"
                + self.desk.session.output_of(self.proc)
            ) from None

    # -- reading the faces and the strip -----------------------------------

    def read(self) -> Reading:
        """One screenshot and the time face's reading of it."""
        self._alive()
        x, y, _, _ = self.geometry()
        before = time.time()
        shot = self.desk.screen.shot()
        after = time.time()
        time_face, date_face = layout.read_digits(shot, x, y, self.desk.screen.root_rgb, self.scale)
        return Reading(before, after, time_face, shot, date_face)

    def wait_wall_clock(self, timeout: Optional[float] = None) -> Reading:
        """Poll screenshots until both faces read the current time and date."""
        seen: list[str] = []

        def look() -> Optional[Reading]:
            r = self.read()
            seen[:] = [f"{r.time_face} {r.date_face}"]
            return r if r.shows_wall_clock(1.0) and r.shows_wall_date() else None

        return wait_until(
            look, timeout, f"the faces to read the time and date at scale {self.scale} ({seen})"
        )

    def wait_time_face(self, wanted: str, timeout: Optional[float] = None) -> Reading:
        """Poll screenshots until the time face reads `wanted` ("HH:MM:SS")."""
        seen: list[str] = []

        def look() -> Optional[Reading]:
            r = self.read()
            if not seen or seen[-1] != r.time_face:
                seen.append(r.time_face)
            return r if r.time_face == wanted else None

        try:
            return wait_until(look, timeout, f"the time face to read {wanted}")
        except AssertionError as exc:
            raise AssertionError(f"{exc}; readings seen in turn: {seen[-12:]}") from None

    def sample_until(
        self, done: Callable[[list[Reading]], object], timeout: float
    ) -> list[Reading]:
        """Screenshots as fast as they come until `done(readings so far)`;
        only the last reading keeps its screenshot."""
        readings: list[Reading] = []
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if readings:  # only the latest keeps its screenshot
                readings[-1] = dataclasses.replace(readings[-1], shot=None)
            readings.append(self.read())
            if done(readings):
                return readings
        raise AssertionError(
            f"timed out after {timeout:.0f} s; read in turn: {distinct(readings)[-12:]}"
        )

    def wait_strip(self, shown: Sequence[str], hidden: Sequence[str], what: str) -> None:
        """Wait until the strip controls `shown` are drawn and the `hidden`
        ones show the desktop, in one screenshot."""
        last: dict[str, list[str]] = {}

        def right() -> bool:
            shot = self.read().shot
            last["not shown"] = [n for n in shown if not self.strip_shown(shot, n)]
            last["not hidden"] = [n for n in hidden if not self.strip_hidden(shot, n)]
            return not last["not shown"] and not last["not hidden"]

        try:
            wait_until(right, what=what)
        except AssertionError as exc:
            raise AssertionError(f"{exc}: {last}") from None

    def strip_points(self, name: str) -> list[tuple[int, int]]:
        """Screen points inside a strip control: its centre and four points
        near its corners (within the client area)."""
        x, y, w, h = layout.STRIP_CONTROLS[name]
        left, top = max(x, 0), max(y, 0)
        right, bottom = x + w - 1, y + h - 1
        cx, cy = (left + right) // 2, (top + bottom) // 2
        inset = [
            (left + 3, top + 3),
            (right - 3, top + 3),
            (left + 3, bottom - 3),
            (right - 3, bottom - 3),
        ]
        wx, wy, _, _ = self.geometry()
        return [(wx + px, wy + py) for px, py in [(cx, cy), *inset]]

    def strip_shown(self, shot: Screenshot, name: str) -> bool:
        """True when the control is drawn: none of its points shows the desktop."""
        return all(
            layout.is_lit(shot.pixel(px, py), self.desk.screen.root_rgb)
            for px, py in self.strip_points(name)
        )

    def strip_hidden(self, shot: Screenshot, name: str) -> bool:
        """True when the desktop shows through at all of the control's points."""
        return all(
            shot.pixel(px, py) == self.desk.screen.root_rgb for px, py in self.strip_points(name)
        )

    def strip_caption_darkness(self, shot: Screenshot, name: str) -> int:
        """The darkest channel value inside a button, off its border: a caption
        in black (enabled) is far darker than a greyed one (disabled)."""
        x, y, w, h = layout.STRIP_CONTROLS[name]
        left, top = max(x, 0) + 3, max(y, 0) + 3
        right, bottom = x + w - 3, y + h - 3
        wx, wy, _, _ = self.geometry()
        return min(
            min(shot.pixel(wx + px, wy + py))
            for px in range(left, right)
            for py in range(top, bottom)
        )

    def fill_box(self, name: str, text: str) -> None:
        """Replace the text of a strip box by typing `text` into it, and wait
        until it shows (typed text is dark in the pale box). Typing is tried
        again while it does not show: keys pressed while the keyboard is still
        on its way back to the clock (just after a dialog closed) reach nothing."""

        def typed() -> bool:
            self.click_strip(name)
            self.desk.input.key("ctrl+a")
            self.desk.input.type_text(text)
            try:
                wait_until(
                    lambda: self.strip_caption_darkness(self.read().shot, name) < 110,
                    timeout=2.0,
                    what=f"{text!r} in the {name} box",
                )
                return True
            except AssertionError:
                return False

        wait_until(typed, what=f"{text!r} to show in the {name} box")

    def strip_enabled(self, shot: Screenshot, name: str) -> bool:
        return self.strip_shown(shot, name) and self.strip_caption_darkness(shot, name) < 110

    def strip_disabled(self, shot: Screenshot, name: str) -> bool:
        return self.strip_shown(shot, name) and self.strip_caption_darkness(shot, name) > 150

    def shrink(self) -> None:
        """Press "-" and wait for the window to be one scaling step smaller."""
        size = layout.scaled(self.scale - 1).window_size
        self.click_strip("shrink")
        wait_until(lambda: self.geometry()[2:] == size, what=f"the window to shrink to {size}")
        self.scale -= 1

    def click_strip(self, name: str) -> None:
        x, y, w, h = layout.STRIP_CONTROLS[name]
        left, top = max(x, 0), max(y, 0)
        self.desk.input.click(*self.to_screen(((left + x + w) // 2, (top + y + h) // 2)))

    # -- the popup menu ----------------------------------------------------

    def menu_point(self) -> tuple[int, int]:
        """A point on a cell that is lit whatever the time face shows."""
        return self.to_screen(self.layout.time_face.cell_centre(3, min(layout.ALWAYS_LIT)))

    def choose(self, *captions: str) -> None:
        """Open the popup menu and choose the item `captions[-1]`, in the
        submenus named by the captions before it: choose("Настройки",
        "Масштаб", " +"). The keys come from the menu's table (menu.py)."""
        pid = self.proc.pid
        self.choose_in(
            lambda: self.desk.input.click(*self.menu_point(), button=3),
            lambda: self.desk.windows.popups(pid),
            *captions,
        )

    def choose_in(
        self, open_menu: Callable[[], object], menus: Callable[[], set[int]], *captions: str
    ) -> None:
        """Choose an item as `choose` does, from the popup menu that
        `open_menu` opens (a click somewhere), its menus and submenus being
        the new windows among `menus()`: the clock's own, or those a tray host
        draws for it."""
        path = keys_to(MENU, captions)
        before = menus()
        open_menu()
        wait_until(lambda: len(menus() - before) == 1, what=f"the menu to open for {captions}")
        for level, keys in enumerate(path):
            self.desk.input.key(*keys)
            if level + 1 < len(path):
                wait_until(
                    lambda: len(menus() - before) == level + 2,
                    what=f"submenu {level + 1} to open",
                )
        wait_until(lambda: not (menus() - before), what="the menus to close")

    def wait_state(self, atom: str, present: bool) -> None:
        """Wait for the main window's _NET_WM_STATE to have (or lack) `atom`."""
        last: list[set[str]] = []

        def matches() -> bool:
            last[:] = [self.state()]
            return (atom in last[0]) == present

        try:
            wait_until(matches, what=f"{atom} {'set' if present else 'cleared'}")
        except AssertionError:
            raise AssertionError(
                f"{atom} never {'set' if present else 'cleared'}; "
                f"_NET_WM_STATE is {sorted(last[0]) if last else '?'}"
            ) from None

    # -- windows besides the main one ------------------------------------

    def colour_window(self) -> Optional[int]:
        """The colour settings window's id, shown or not; None before it exists."""
        self._alive()
        ids = self.desk.windows.find(layout.COLOUR_TITLE)
        if len(ids) > 1:
            raise AssertionError(f"{len(ids)} colour settings windows: {ids}")
        return ids[0] if ids else None

    def colour_window_shown(self) -> bool:
        wid = self.colour_window()
        return wid is not None and self.desk.windows.info(wid).viewable

    def colour_geometry(self) -> tuple[int, int, int, int]:
        wid = self.colour_window()
        if wid is None:
            raise AssertionError("the colour settings window does not exist")
        return self.desk.windows.geometry(wid)

    def wait_colour_window(self, shown: bool) -> None:
        wait_until(
            lambda: self.colour_window_shown() == shown,
            what=f"the colour settings window to be {'shown' if shown else 'hidden'}",
        )

    def colour_to_screen(self, point: tuple[int, int]) -> tuple[int, int]:
        x, y, _, _ = self.colour_geometry()
        return x + point[0], y + point[1]

    def click_swatch(self, group: str, row: int) -> None:
        """Click the swatch of palette index `row` in the column of colour
        group `group` (see layout.COLOUR_COLUMNS)."""
        column = layout.COLOUR_COLUMNS[group]
        self.desk.input.click(*self.colour_to_screen(layout.swatch_centre(column, row)))

    def group_points(self, group: str, shot: Screenshot) -> list[tuple[int, int]]:
        """Screen points in the middle of the lit cells of a colour group
        ("time", "time_dots", "date", "date_dots") in a screenshot."""
        x, y, _, _ = self.geometry()
        at = self.layout
        face = at.time_face if group.startswith("time") else at.date_face
        if group.endswith("dots"):
            points = [face.dot_centre(i) for i in range(len(face.dots))]
        else:
            points = [
                face.cell_centre(digit, position)
                for digit in range(len(face.origins))
                for position in sorted(layout.ALL_CELLS)
            ]
        screen = [(x + px, y + py) for px, py in points]
        return [p for p in screen if layout.is_lit(shot.pixel(*p), self.desk.screen.root_rgb)]

    def group_colours_off(self, group: str, swatch: int, shot: Screenshot) -> list[object]:
        """The lit cells of a colour group that do not look like palette
        swatch `swatch`, as (point, colour); a group with no lit cell is one
        entry too."""
        points = self.group_points(group, shot)
        if not points:
            return [f"no lit cell of {group}"]
        return [
            (p, shot.pixel(*p)) for p in points if not layout.looks_like(shot.pixel(*p), swatch)
        ]

    def wait_message_box(self, before: set[int], what: str) -> int:
        """Wait for one new window of the program that is no bigger than a
        message box (windows of `before` are old ones)."""
        pid = self.proc.pid

        def box() -> Optional[int]:
            new = [
                w
                for w in self.desk.windows.of(pid) - before
                if self.desk.windows.info(w).width > 50
            ]
            return new[0] if len(new) == 1 else None

        wid = wait_until(box, what=what)
        info = self.desk.windows.info(wid)
        if info.width * info.height >= layout.WINDOW_SIZE[0] * layout.WINDOW_SIZE[1]:
            raise AssertionError(f"the new window {info} is no message box")
        return wid

    def message_box_text(self, box: int) -> str:
        """A message box's text, copied with Ctrl+C (the box has the keyboard)."""
        wait_until(
            lambda: self.desk.windows.focused() == box, what="the message box to have the keyboard"
        )

        def copied() -> str:
            self.desk.input.key("ctrl+c")
            return self.desk.input.clipboard_text()

        return wait_until(copied, what="the message box's text on the clipboard")

    def open_file_dialog(self) -> int:
        """Press the music note and wait for the file dialog to take the keyboard."""
        pid = self.proc.pid
        before = self.desk.windows.of(pid)
        self.click_strip("music")

        def dialog() -> Optional[int]:
            new = [
                w
                for w in self.desk.windows.of(pid) - before
                if self.desk.windows.info(w).width > 200
            ]
            return new[0] if len(new) == 1 else None

        wid = wait_until(dialog, what="the file dialog to open")
        wait_until(
            lambda: self.desk.windows.focused() == wid, what="the file dialog to have the keyboard"
        )
        return wid

    def wait_closed(
        self, wid: int, timeout: Optional[float] = None, what: str = "the window to close"
    ) -> None:
        pid = self.proc.pid
        wait_until(lambda: wid not in self.desk.windows.of(pid), timeout, what)

    def choose_music(self, path: Path) -> None:
        """Choose the alarm music by typing its full path into the file dialog."""
        dialog = self.open_file_dialog()
        self.desk.input.type_text(str(path))
        self.desk.input.key("Return")
        self.wait_closed(dialog, what="the file dialog to close on a typed path")
        # The keyboard comes back to the clock (what is typed next goes to its boxes).
        wait_until(
            lambda: self.desk.windows.focused() == self.window(),
            what="the clock to have the keyboard again",
        )

    # -- the timing log ----------------------------------------------------

    def _stderr_lines(self) -> list[str]:
        path = Path(self.proc.stderr_path)  # type: ignore[attr-defined]
        return path.read_text(errors="replace").splitlines()

    def other_stderr_lines(self) -> list[str]:
        """What the program wrote to stderr besides its timing log."""
        return [line for line in self._stderr_lines() if not _TIMING_LINE.search(line.strip())]

    def timing_events(self, name: Optional[str] = None) -> list[TimingEvent]:
        """Lines of the timing log so far (the program runs with TIMING_RULES)."""
        events = []
        for line in self._stderr_lines():
            m = _TIMING_LINE.search(line.strip())
            if not m:
                continue
            fields = {k: int(v) for k, v in re.findall(r"(\w+)=(-?\d+)", m["fields"])}
            if name is None or m["name"] == name:
                events.append(TimingEvent(m["name"], fields.get("epoch_ms", 0), fields))
        return events

    def wait_timing_event(
        self,
        name: str,
        after: int = 0,
        timeout: Optional[float] = None,
        interval: float = 0.1,
        match: Callable[[TimingEvent], bool] = lambda event: True,
    ) -> TimingEvent:
        """The first `name` line beyond the first `after` of them that `match`es,
        waiting for it (looking every `interval` seconds)."""

        def look() -> Optional[TimingEvent]:
            self._alive()
            return next(filter(match, self.timing_events(name)[after:]), None)

        return wait_until(look, timeout, f"a {name!r} line in the timing log", interval)


def save_on_calm_desktop(
    desk: Desktop,
    rect: tuple[int, int, int, int],
    see_through: tuple[int, int],
    target: Path,
) -> Path:
    """A screenshot of the screen rectangle `rect` on README_DESKTOP_RGB,
    written as a PNG to `target`. `see_through` is a screen point where the
    desktop shows through a window: the picture is taken once it shows the
    new colour there. The test colour is put back afterwards."""
    test_rgb = desk.screen.root_rgb
    desk.screen.set_root_rgb(README_DESKTOP_RGB)
    try:
        wait_until(
            lambda: desk.screen.shot().pixel(*see_through) == README_DESKTOP_RGB,
            what="the new desktop colour to show through the window",
        )
        shot = desk.screen.shot().crop(*rect)
    finally:
        desk.screen.set_root_rgb(test_rgb)
    return shot.save_png(target)
