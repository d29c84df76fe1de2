"""A throw-away X desktop for end-to-end tests.

`Desktop` starts a private Xvfb server, paints the root window a known solid
colour, runs openbox (and, optionally, trayer as a system tray host) and gives
the tests small helpers to look at the screen and to drive mouse and keyboard
through xdotool. Every process it starts, including the programs started with
`start_program`, is stopped by its PID when the context exits, also when a test
failed or the start-up itself went wrong.

Only the Python standard library and the X command-line tools are used:
Xvfb, openbox, trayer, xdotool, xprop, xwininfo, xdpyinfo, xsetroot, xclip and
ImageMagick's `import`.

Each desktop works in a fresh temporary directory (logs of every process it
started, the programs' home directories); set LUMORA_E2E_KEEP_TMP=1 to keep it
after the run for a look at the logs.
"""

from __future__ import annotations

import os
import re
import select
import shutil
import struct
import subprocess
import tempfile
import time
import zlib
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Iterable, Mapping, Optional, Sequence, TypeVar

from .processes import spawn, stop_process

T = TypeVar("T")

DEFAULT_TIMEOUT = 20.0
SCREEN_SIZE = (1280, 800)
DEFAULT_ROOT_RGB = (255, 0, 255)  # magenta: no part of the clock uses it

# Qt and most toolkits treat two clicks closer than this as a double click.
_CLICK_SPACING = 0.6

# A minimal openbox configuration: click-to-focus-and-raise on windows, moving
# by the title bar, and nothing bound to the root window or to the keyboard, so
# a stray click on the desktop can never open openbox's own menu and a key a
# test sends can never reach an openbox action.
_OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard></keyboard>
  <mouse>
    <dragThreshold>1</dragThreshold>
    <doubleClickTime>500</doubleClickTime>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
  </mouse>
</openbox_config>
"""


# --------------------------------------------------------------------------
# Waiting


def wait_until(
    predicate: Callable[[], T],
    timeout: float = DEFAULT_TIMEOUT,
    what: str = "condition",
    interval: float = 0.1,
) -> T:
    """Poll `predicate` until it returns something truthy and return that.

    Exceptions raised by the predicate count as "not yet", except an
    AssertionError, which ends the wait at once (a predicate raises one when
    waiting longer is pointless, e.g. the program has exited). On timeout an
    AssertionError names `what` and the last value or error seen.
    """
    deadline = time.monotonic() + timeout
    last: object = None
    while True:
        try:
            value = predicate()
        except AssertionError:
            raise
        except Exception as exc:  # noqa: BLE001 - reported on timeout
            value = None
            last = exc
        else:
            if value:
                return value
            last = value
        if time.monotonic() >= deadline:
            raise AssertionError(
                f"timed out after {timeout:.0f} s waiting for {what} (last: {last!r})"
            )
        time.sleep(interval)


def holds_for(predicate: Callable[[], bool], duration: float, interval: float = 0.1) -> bool:
    """True when `predicate` stays truthy for `duration` seconds."""
    deadline = time.monotonic() + duration
    while True:
        if not predicate():
            return False
        if time.monotonic() >= deadline:
            return True
        time.sleep(interval)


# --------------------------------------------------------------------------
# Screenshots


@dataclass(frozen=True)
class Screenshot:
    """An RGB image, 8 bits per channel, rows top to bottom."""

    width: int
    height: int
    data: bytes

    @classmethod
    def from_ppm(cls, blob: bytes) -> "Screenshot":
        """Parse a binary (P6) PPM, 8 or 16 bits per sample."""
        fields: list[bytes] = []
        pos = 0
        while len(fields) < 4:
            while blob[pos : pos + 1].isspace():
                pos += 1
            if blob[pos : pos + 1] == b"#":
                pos = blob.index(b"\n", pos) + 1
                continue
            end = pos
            while not blob[end : end + 1].isspace():
                end += 1
            fields.append(blob[pos:end])
            pos = end
        pos += 1  # exactly one whitespace byte before the raster
        magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
        if magic != b"P6":
            raise ValueError(f"not a binary PPM: {magic!r}")
        count = width * height * 3
        if maxval < 256:
            raster = blob[pos : pos + count]
            if maxval != 255:
                raster = bytes(v * 255 // maxval for v in raster)
        else:
            wide = struct.unpack(f">{count}H", blob[pos : pos + 2 * count])
            raster = bytes(v * 255 // maxval for v in wide)
        if len(raster) != count:
            raise ValueError("truncated PPM")
        return cls(width, height, raster)

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel ({x}, {y}) outside {self.width}x{self.height}")
        o = 3 * (y * self.width + x)
        return self.data[o], self.data[o + 1], self.data[o + 2]

    def crop(self, x: int, y: int, w: int, h: int) -> "Screenshot":
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        rows = [
            self.data[3 * (row * self.width + x0) : 3 * (row * self.width + x1)]
            for row in range(y0, y1)
        ]
        return Screenshot(x1 - x0, y1 - y0, b"".join(rows))

    def png_bytes(self) -> bytes:
        def chunk(kind: bytes, payload: bytes) -> bytes:
            body = kind + payload
            return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))

        stride = 3 * self.width
        raw = b"".join(
            b"\x00" + self.data[row * stride : (row + 1) * stride] for row in range(self.height)
        )
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (
            b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b"")
        )

    def save_png(self, path: os.PathLike | str) -> Path:
        target = Path(path)
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(self.png_bytes())
        return target


def colour_distance(a: Sequence[int], b: Sequence[int]) -> int:
    """Largest per-channel difference of two RGB colours."""
    return max(abs(int(p) - int(q)) for p, q in zip(a, b))


# --------------------------------------------------------------------------
# Window information


@dataclass(frozen=True)
class WindowInfo:
    x: int  # absolute upper-left of the client area
    y: int
    width: int
    height: int
    map_state: str  # IsViewable, IsUnMapped or IsUnviewable
    override_redirect: bool

    @property
    def geometry(self) -> tuple[int, int, int, int]:
        return self.x, self.y, self.width, self.height

    @property
    def viewable(self) -> bool:
        return self.map_state == "IsViewable"


_TREE_LINE = re.compile(
    r"^(?P<indent>\s*)(?P<id>0x[0-9a-fA-F]+) (?P<rest>.*?)\s+"
    r"(?P<w>\d+)x(?P<h>\d+)\+(?P<rx>-?\d+)\+(?P<ry>-?\d+)\s+\+(?P<ax>-?\d+)\+(?P<ay>-?\d+)\s*$"
)


@dataclass
class TreeNode:
    wid: int
    label: str  # name and class as xwininfo prints them
    width: int
    height: int
    abs_x: int
    abs_y: int
    depth: int
    children: list["TreeNode"]

    def walk(self) -> Iterable["TreeNode"]:
        yield self
        for child in self.children:
            yield from child.walk()


def parse_window_tree(text: str) -> list[TreeNode]:
    """Turn `xwininfo -root -tree` output into a forest of the root's children."""
    roots: list[TreeNode] = []
    stack: list[tuple[int, TreeNode]] = []
    for line in text.splitlines():
        m = _TREE_LINE.match(line)
        if not m:
            continue
        indent = len(m["indent"])
        node = TreeNode(
            wid=int(m["id"], 16),
            label=m["rest"],
            width=int(m["w"]),
            height=int(m["h"]),
            abs_x=int(m["ax"]),
            abs_y=int(m["ay"]),
            depth=0,
            children=[],
        )
        while stack and stack[-1][0] >= indent:
            stack.pop()
        if stack:
            node.depth = stack[-1][1].depth + 1
            stack[-1][1].children.append(node)
        else:
            roots.append(node)
        stack.append((indent, node))
    return roots


# --------------------------------------------------------------------------
# The desktop


def desktop_tool() -> Optional[Path]:
    """The test build's lumora_desktop_tool (tests/harness/desktop_tool.cpp), if any."""
    named = os.environ.get("LUMORA_DESKTOP_TOOL")
    if named:
        return Path(named)
    build = Path(
        os.environ.get("LUMORA_BUILD_DIR") or Path(__file__).resolve().parents[2] / "build"
    )
    built = build / "tests" / "e2e" / "lumora_desktop_tool"
    return built if built.is_file() else None


class Desktop:
    """Xvfb + openbox (+ trayer) on a free display; a context manager."""

    def __init__(
        self,
        tray: bool = True,
        root_rgb: tuple[int, int, int] = DEFAULT_ROOT_RGB,
        size: tuple[int, int] = SCREEN_SIZE,
        timeout: float = DEFAULT_TIMEOUT,
        compositor: Optional[str] = None,
    ) -> None:
        """`compositor`: the command of a compositing manager to run (picom ...),
        by default the one $LUMORA_E2E_COMPOSITOR holds; none when that is unset or
        empty."""
        self.tray = tray
        self.compositor = (
            compositor if compositor is not None else os.environ.get("LUMORA_E2E_COMPOSITOR", "")
        )
        self.root_rgb = root_rgb
        self.size = size
        self.timeout = timeout
        self.display = ""
        self.env: dict[str, str] = {}
        self.workdir = Path()
        self.home = Path()
        self._procs: list[tuple[str, subprocess.Popen]] = []
        self._last_click = 0.0
        self._homes = 0

    # -- lifecycle --------------------------------------------------------

    def __enter__(self) -> "Desktop":
        self.workdir = Path(tempfile.mkdtemp(prefix="lumora-e2e-"))
        try:
            self._start()
        except BaseException:
            self._stop_all()
            shutil.rmtree(self.workdir, ignore_errors=True)
            raise
        return self

    def __exit__(self, *exc_info: object) -> None:
        try:
            self._stop_all()
        finally:
            if os.environ.get("LUMORA_E2E_KEEP_TMP"):
                print(f"e2e: kept {self.workdir}")
            else:
                shutil.rmtree(self.workdir, ignore_errors=True)

    def _start(self) -> None:
        runtime = self.workdir / "runtime"
        runtime.mkdir(mode=0o700)
        self.home = self.fresh_home()
        env = {
            k: v
            for k, v in os.environ.items()
            if not k.startswith(("WAYLAND_", "DBUS_", "XDG_", "QT_", "SESSION_MANAGER"))
            and k not in ("DISPLAY", "XAUTHORITY", "HOME", "DESKTOP_SESSION")
        }
        env.update(
            HOME=str(self.home),
            XDG_CONFIG_HOME=str(self.home / ".config"),
            XDG_DATA_HOME=str(self.home / ".local" / "share"),
            XDG_CACHE_HOME=str(self.home / ".cache"),
            XDG_RUNTIME_DIR=str(runtime),
            QT_QPA_PLATFORM="xcb",
            LANG=os.environ.get("LANG", "C.UTF-8") or "C.UTF-8",
        )
        self._start_xvfb(env)
        env["DISPLAY"] = self.display
        self.env = env

        wait_until(
            lambda: self._run(["xdpyinfo"], check=False).returncode == 0,
            self.timeout,
            f"X server {self.display} to answer xdpyinfo",
        )

        rc = self.workdir / "openbox-rc.xml"
        rc.write_text(_OPENBOX_RC, encoding="utf-8")
        self._spawn("openbox", ["openbox", "--sm-disable", "--config-file", str(rc)])
        wait_until(
            lambda: "window id"
            in self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout,
            self.timeout,
            "openbox to manage the screen (_NET_SUPPORTING_WM_CHECK)",
        )

        if self.compositor:
            self._spawn("compositor", self.compositor.split())
            wait_until(
                self._compositing,
                self.timeout,
                f"{self.compositor!r} to own the _NET_WM_CM_S0 selection",
            )

        # Openbox repaints the root window when it starts, so the colour is
        # set afterwards.
        self.set_root_rgb(self.root_rgb)

        if self.tray:
            self._spawn(
                "trayer",
                [
                    "trayer",
                    "--edge",
                    "top",
                    "--align",
                    "right",
                    "--widthtype",
                    "request",
                    "--height",
                    "24",
                    "--SetDockType",
                    "true",
                ],
            )
            wait_until(self._tray_panel, self.timeout, "trayer's panel to be mapped")

    def _start_xvfb(self, env: Mapping[str, str]) -> None:
        read_fd, write_fd = os.pipe()
        try:
            w, h = self.size
            self._spawn(
                "Xvfb",
                [
                    "Xvfb",
                    "-displayfd",
                    str(write_fd),
                    "-screen",
                    "0",
                    f"{w}x{h}x24",
                    "-nolisten",
                    "tcp",
                    "-noreset",
                ],
                env=env,
                pass_fds=(write_fd,),
            )
            os.close(write_fd)
            write_fd = -1
            got = b""
            deadline = time.monotonic() + self.timeout
            while not got.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError("timed out waiting for Xvfb to choose a display")
                ready, _, _ = select.select([read_fd], [], [], left)
                if ready:
                    chunk = os.read(read_fd, 64)
                    if not chunk:
                        raise AssertionError(
                            "Xvfb exited before choosing a display:\n" + self._log_tail("Xvfb")
                        )
                    got += chunk
            self.display = ":" + got.decode().strip()
        finally:
            os.close(read_fd)
            if write_fd >= 0:
                os.close(write_fd)

    def _spawn(
        self,
        name: str,
        argv: Sequence[str],
        env: Optional[Mapping[str, str]] = None,
        pass_fds: Sequence[int] = (),
        dies_with_parent: bool = True,
    ) -> subprocess.Popen:
        index = len(self._procs)
        out = open(self.workdir / f"{index:02d}-{name}.out", "wb")
        err = open(self.workdir / f"{index:02d}-{name}.err", "wb")
        try:
            proc = spawn(
                argv,
                env if env is not None else self.env,
                self.workdir,
                out,
                err,
                pass_fds=pass_fds,
                dies_with_parent=dies_with_parent,
            )
        finally:
            out.close()
            err.close()
        proc.stdout_path = Path(out.name)  # type: ignore[attr-defined]
        proc.stderr_path = Path(err.name)  # type: ignore[attr-defined]
        self._procs.append((name, proc))
        return proc

    def _stop_all(self) -> None:
        # Programs first, the X server last.
        for name, proc in reversed(self._procs):
            stop_process(proc)
        self._procs.clear()

    def _log_tail(self, name: str, limit: int = 2000) -> str:
        texts = []
        for proc_name, proc in self._procs:
            if proc_name == name:
                for path in (proc.stdout_path, proc.stderr_path):  # type: ignore[attr-defined]
                    try:
                        texts.append(path.read_text(errors="replace")[-limit:])
                    except OSError:
                        pass
        return "\n".join(texts)

    def _compositing(self) -> bool:
        """A compositing manager owns the screen's _NET_WM_CM_S0 selection."""
        tool = desktop_tool()
        if not tool:
            raise AssertionError(
                "a composited desktop needs the lumora_desktop_tool " "(set LUMORA_DESKTOP_TOOL)"
            )
        return self._run([str(tool), "compositing"], check=False).returncode == 0

    def set_root_rgb(self, rgb: tuple[int, int, int]) -> None:
        """Paint the root window `rgb` and wait until the screen shows it.

        As a background picture that outlives the painting program, which a
        compositing manager draws too (xsetroot's plain colour it does not)."""
        tool = desktop_tool()
        if tool:
            self._run([str(tool), "root", "%02x%02x%02x" % rgb])
        elif self.compositor:
            raise AssertionError(
                "a composited desktop needs the lumora_desktop_tool " "(set LUMORA_DESKTOP_TOOL)"
            )
        else:
            self._run(["xsetroot", "-solid", "#%02x%02x%02x" % rgb])
        self.root_rgb = rgb
        wait_until(
            lambda: self.screenshot().pixel(self.size[0] // 2, self.size[1] - 2) == rgb,
            self.timeout,
            f"the root window to turn {rgb}",
        )

    # -- running things ---------------------------------------------------

    def _run(
        self, argv: Sequence[str], check: bool = True, timeout: float = 30.0
    ) -> subprocess.CompletedProcess:
        return subprocess.run(
            list(argv),
            env=self.env or None,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=timeout,
            check=check,
        )

    def run(self, *argv: str, check: bool = True) -> str:
        """Run an X client to completion on this display; return its stdout."""
        return self._run(argv, check=check).stdout

    def fresh_home(self) -> Path:
        """A new empty home directory (with .config) inside the work dir."""
        self._homes += 1
        home = self.workdir / f"home{self._homes}"
        (home / ".config").mkdir(parents=True)
        return home

    def home_env(self, home: Path) -> dict[str, str]:
        return {
            "HOME": str(home),
            "XDG_CONFIG_HOME": str(home / ".config"),
            "XDG_DATA_HOME": str(home / ".local" / "share"),
            "XDG_CACHE_HOME": str(home / ".cache"),
        }

    def start_program(
        self,
        path: os.PathLike | str,
        args: Sequence[str] = (),
        env_extra: Optional[Mapping[str, str]] = None,
        name: Optional[str] = None,
    ) -> subprocess.Popen:
        """Start a program on this display.

        Its stdout and stderr go to files in the work dir (the Popen gets
        `stdout_path` and `stderr_path`); it is stopped by PID when the
        desktop closes unless it ended before (or, should this process be
        killed, it ends with the X server). HOME and XDG_CONFIG_HOME point
        at the desktop's temporary home unless `env_extra` says otherwise.
        """
        env = dict(self.env)
        env.update(env_extra or {})
        label = name or Path(path).name
        return self._spawn(label, [str(path), *args], env=env, dies_with_parent=False)

    def output_of(self, proc: subprocess.Popen, limit: int = 4000) -> str:
        """The tail of a started program's stdout and stderr, for messages."""
        parts = []
        for label, path in (("stdout", proc.stdout_path), ("stderr", proc.stderr_path)):  # type: ignore[attr-defined]
            try:
                text = Path(path).read_text(errors="replace")
            except OSError:
                text = ""
            if text.strip():
                parts.append(f"--- {label} ---\n{text[-limit:]}")
        return "\n".join(parts) or "(no output)"

    # -- looking at the screen -------------------------------------------

    def screenshot(self) -> Screenshot:
        blob = subprocess.run(
            ["import", "-window", "root", "-depth", "8", "ppm:-"],
            env=self.env,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            timeout=30,
            check=True,
        ).stdout
        return Screenshot.from_ppm(blob)

    def wait_until(
        self,
        predicate: Callable[[], T],
        timeout: Optional[float] = None,
        what: str = "condition",
        interval: float = 0.1,
    ) -> T:
        return wait_until(predicate, self.timeout if timeout is None else timeout, what, interval)

    def find_windows(self, name: str, only_visible: bool = False) -> list[int]:
        """Ids of windows whose whole name is `name` (no waiting)."""
        argv = ["xdotool", "search"]
        if only_visible:
            argv.append("--onlyvisible")
        argv += ["--name", "^" + re.escape(name) + "$"]
        out = self._run(argv, check=False).stdout
        return [int(tok) for tok in out.split()]

    def find_window(self, name: str, timeout: Optional[float] = None) -> int:
        """The id of the window called `name`, waiting for it to exist.

        With several matches the viewable one wins. Under openbox this is the
        client window (the one carrying the program's properties), not the
        frame openbox wraps it in.
        """

        def look() -> Optional[int]:
            ids = self.find_windows(name)
            if not ids:
                return None
            for wid in ids:
                if self.window_info(wid).viewable:
                    return wid
            return ids[0]

        return self.wait_until(look, timeout, f"a window named {name!r}")

    def window_info(self, wid: int) -> WindowInfo:
        out = self._run(["xwininfo", "-id", str(wid)]).stdout

        def field(label: str) -> str:
            m = re.search(rf"^\s*{re.escape(label)}:\s*(\S+)", out, re.M)
            if not m:
                raise ValueError(f"xwininfo gave no {label!r} for window {wid:#x}:\n{out}")
            return m.group(1)

        return WindowInfo(
            x=int(field("Absolute upper-left X")),
            y=int(field("Absolute upper-left Y")),
            width=int(field("Width")),
            height=int(field("Height")),
            map_state=field("Map State"),
            override_redirect=field("Override Redirect State") == "yes",
        )

    def window_geometry(self, wid: int) -> tuple[int, int, int, int]:
        """Absolute (x, y, width, height) of a window's client area."""
        return self.window_info(wid).geometry

    def net_wm_state(self, wid: int) -> set[str]:
        out = self._run(["xprop", "-id", str(wid), "_NET_WM_STATE"]).stdout
        if "=" not in out:
            return set()  # "not found" / "no such atom": no state at all
        return {tok.strip() for tok in out.split("=", 1)[1].split(",") if tok.strip()}

    def window_pid(self, wid: int) -> Optional[int]:
        out = self._run(["xprop", "-id", str(wid), "_NET_WM_PID"], check=False).stdout
        m = re.search(r"=\s*(\d+)", out)
        return int(m.group(1)) if m else None

    def popups(self, pid: int) -> set[int]:
        """Viewable top-level windows of process `pid` that the window manager
        does not frame: open menus, tooltips and the like."""
        out = self._run(
            ["xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--pid", str(pid)],
            check=False,
        ).stdout
        return {int(tok) for tok in out.split()}

    def windows_of(self, pid: int) -> set[int]:
        """Viewable windows of process `pid` at any depth: its managed windows
        (dialogs, message boxes) as well as its popups."""
        out = self._run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False
        ).stdout
        return {int(tok) for tok in out.split()}

    def window_name(self, wid: int) -> str:
        out = self._run(["xprop", "-id", str(wid), "_NET_WM_NAME", "WM_NAME"], check=False).stdout
        m = re.search(r'=\s*"(.*)"', out)
        return m.group(1) if m else ""

    def focused_window(self) -> Optional[int]:
        """The window with the keyboard focus, or None."""
        out = self._run(["xdotool", "getwindowfocus"], check=False).stdout.strip()
        return int(out) if out.isdigit() else None

    def window_tree(self) -> list[TreeNode]:
        return parse_window_tree(self._run(["xwininfo", "-root", "-tree"]).stdout)

    def _tray_panel(self) -> Optional[TreeNode]:
        for top in self.window_tree():
            for node in top.walk():
                if '("panel" "trayer")' in node.label:
                    if self.window_info(node.wid).viewable:
                        return node
        return None

    def tray_icons(self, pid: Optional[int] = None) -> list[TreeNode]:
        """The icon windows embedded in trayer (optionally only `pid`'s)."""
        panel = self._tray_panel()
        if panel is None:
            return []
        icons = []
        for node in panel.walk():
            # trayer wraps each icon in a socket window of its own; the icon
            # is the innermost window, and it is not one of trayer's.
            if node is panel or node.children or node.width < 4 or node.height < 4:
                continue
            if '"trayer"' in node.label:
                continue
            if not self.window_info(node.wid).viewable:
                continue
            if pid is not None and self.window_pid(node.wid) != pid:
                continue
            icons.append(node)
        return icons

    def tray_icon_position(
        self, pid: Optional[int] = None, timeout: Optional[float] = None
    ) -> tuple[int, int]:
        """Centre (absolute) of the program's icon in trayer, waiting for it."""
        if not self.tray:
            raise AssertionError("this desktop runs without a tray")

        def look() -> Optional[tuple[int, int]]:
            icons = self.tray_icons(pid)
            if len(icons) != 1:
                return None
            icon = icons[0]
            return icon.abs_x + icon.width // 2, icon.abs_y + icon.height // 2

        return self.wait_until(look, timeout, "exactly one icon embedded in trayer")

    # -- input ------------------------------------------------------------

    def _space_clicks(self) -> None:
        gap = time.monotonic() - self._last_click
        if gap < _CLICK_SPACING:
            time.sleep(_CLICK_SPACING - gap)

    def xdotool(self, *args: object) -> None:
        self._run(["xdotool", *map(str, args)])

    def mouse_move(self, x: int, y: int) -> None:
        self.xdotool("mousemove", x, y)

    def mouse_down(self, x: int, y: int, button: int = 1) -> None:
        self._space_clicks()
        self.xdotool("mousemove", x, y, "mousedown", button)

    def mouse_up(self, button: int = 1) -> None:
        self.xdotool("mouseup", button)
        self._last_click = time.monotonic()

    def move_in_steps(self, x0: int, y0: int, x1: int, y1: int, steps: int = 8) -> None:
        """Move the pointer from (x0, y0) to (x1, y1) through `steps` points."""
        args: list[object] = []
        for i in range(1, steps + 1):
            args += [
                "mousemove",
                round(x0 + (x1 - x0) * i / steps),
                round(y0 + (y1 - y0) * i / steps),
                "sleep",
                "0.03",
            ]
        self.xdotool(*args)

    def click(self, x: int, y: int, button: int = 1, hold: float = 0.08) -> None:
        """Move to (x, y) and click, holding the button down for `hold`
        seconds as a hand does (0 sends press and release back to back).
        Consecutive clicks are spaced so that no two make a double click."""
        self._space_clicks()
        args: list[object] = ["mousemove", x, y, "mousedown", button]
        if hold > 0:
            args += ["sleep", f"{hold:.3f}"]
        self.xdotool(*args, "mouseup", button)
        self._last_click = time.monotonic()

    def drag(self, x0: int, y0: int, x1: int, y1: int, button: int = 1, steps: int = 8) -> None:
        """Press at (x0, y0), move in steps to (x1, y1) and release there."""
        self.mouse_down(x0, y0, button)
        try:
            self.move_in_steps(x0, y0, x1, y1, steps)
        finally:
            self.mouse_up(button)

    def window_move(self, wid: int, x: int, y: int) -> None:
        """Ask the window manager to move a window (xdotool windowmove)."""
        self.xdotool("windowmove", wid, x, y)

    def pointer(self) -> tuple[int, int]:
        out = self._run(["xdotool", "getmouselocation"]).stdout
        m = re.search(r"x:(-?\d+) y:(-?\d+)", out)
        if not m:
            raise ValueError(f"unexpected getmouselocation output: {out!r}")
        return int(m.group(1)), int(m.group(2))

    def key(self, *keys: str) -> None:
        """Send key presses (keysym names) to whatever has the keyboard."""
        self.xdotool("key", "--delay", "60", *keys)

    def type_text(self, text: str) -> None:
        """Type `text` into whatever has the keyboard."""
        self.xdotool("type", "--delay", "40", text)

    def clipboard_text(self) -> str:
        """The text on the CLIPBOARD selection ("" when nothing is there)."""
        return self._run(["xclip", "-o", "-selection", "clipboard"], check=False, timeout=10).stdout

    def park_pointer(self) -> None:
        """Move the pointer to a corner where nothing of interest lives."""
        self.mouse_move(2, self.size[1] - 2)
