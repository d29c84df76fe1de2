#!/usr/bin/env python3
"""Resource and timing benchmark for lumora, run next to `xclock -digital -update 1`.

Starts a private Xvfb + openbox, then lumora and xclock side by side, lets both run for
--seconds and prints CPU use, wake-ups, peak RSS, start-up time and (for lumora) how
late after each wall-clock second the digits change. The targets are printed with
PASS/FAIL; the exit status is 0 whatever the figures are, and 1 only when the
measurement itself broke (a program died, the timing lines never came, ...).

Stdlib only. See bench/README.md.
"""

from __future__ import annotations

import argparse
import hashlib
import math
import os
import platform
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

CLK_TCK = os.sysconf("SC_CLK_TCK")
REPO = Path(__file__).resolve().parent.parent

CLOCK_TITLE = "Lumora v3"
XCLOCK_ARGV = ["xclock", "-digital", "-update", "1"]

# Targets for the clock mode.
TARGET_WAKEUPS_PER_S = 1.1
TARGET_PEAK_RSS_MIB = 40.0
TARGET_FIRST_FRAME_MS = 150.0
TARGET_DIGIT_P99_MS = 15.0

FIRST_FRAME_RE = re.compile(r"lumora\.timing: first-frame epoch_ms=(\d+)")
CLOCK_FRAME_RE = re.compile(r"lumora\.timing: clock-frame epoch_ms=(\d+) second=(-?\d+)")


class BenchError(Exception):
    """The measurement itself could not be made."""


def wall_ms() -> float:
    return time.time_ns() / 1e6


# ---------------------------------------------------------------------------------------
# Child processes: every one is remembered and stopped by its PID, newest first.


class Children:
    def __init__(self) -> None:
        self._procs: list[tuple[str, subprocess.Popen]] = []

    def start(self, name: str, argv: list[str], **kw) -> subprocess.Popen:
        # A session of its own, so a Ctrl-C at the terminal reaches only this script,
        # which then stops the children in order (programs, window manager, X server).
        proc = subprocess.Popen(argv, start_new_session=True, **kw)
        self._procs.append((name, proc))
        return proc

    def stop(self, proc: subprocess.Popen, grace_s: float = 3.0) -> None:
        if proc.poll() is not None:
            return
        try:
            os.kill(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=grace_s)
        except subprocess.TimeoutExpired:
            try:
                os.kill(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()

    def stop_all(self) -> None:
        while self._procs:
            _, proc = self._procs.pop()
            self.stop(proc)


def run_quiet(argv: list[str], env: dict[str, str], timeout: float = 5.0) -> subprocess.CompletedProcess:
    return subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True, timeout=timeout, check=False)


def wait_until(what: str, predicate, timeout_s: float, poll_s: float = 0.05):
    deadline = time.monotonic() + timeout_s
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise BenchError(f"timed out after {timeout_s:.0f} s waiting for {what}")
        time.sleep(poll_s)


# ---------------------------------------------------------------------------------------
# /proc sampling.


@dataclass
class ThreadSample:
    name: str
    voluntary: int
    nonvoluntary: int
    runtime_ns: int | None  # from /proc/PID/task/TID/schedstat, when the kernel has it


@dataclass
class ProcSample:
    t_mono: float
    t_wall_ms: float
    cpu_ticks: int  # utime + stime of the whole process (all threads, living or not)
    threads: dict[int, ThreadSample]
    vm_hwm_kib: int | None = None


def _read(path: str) -> str:
    with open(path, "r", encoding="utf-8", errors="replace") as f:
        return f.read()


def _status_field(text: str, key: str) -> int | None:
    for line in text.splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return None


def sample_proc(pid: int) -> ProcSample:
    t0 = time.monotonic()
    w0 = wall_ms()
    try:
        stat = _read(f"/proc/{pid}/stat")
    except FileNotFoundError as e:
        raise BenchError(f"process {pid} is gone") from e
    fields = stat[stat.rindex(")") + 2:].split()
    cpu_ticks = int(fields[11]) + int(fields[12])  # utime, stime (fields 14, 15)
    threads: dict[int, ThreadSample] = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError as e:
        raise BenchError(f"process {pid} is gone") from e
    for tid_s in tids:
        base = f"/proc/{pid}/task/{tid_s}"
        try:
            status = _read(base + "/status")
            name = _read(base + "/comm").strip()
            try:
                runtime_ns: int | None = int(_read(base + "/schedstat").split()[0])
            except (OSError, ValueError, IndexError):
                runtime_ns = None
        except FileNotFoundError:
            continue  # the thread ended while being read
        threads[int(tid_s)] = ThreadSample(
            name=name,
            voluntary=_status_field(status, "voluntary_ctxt_switches") or 0,
            nonvoluntary=_status_field(status, "nonvoluntary_ctxt_switches") or 0,
            runtime_ns=runtime_ns,
        )
    t1 = time.monotonic()
    w1 = wall_ms()
    return ProcSample(t_mono=(t0 + t1) / 2, t_wall_ms=(w0 + w1) / 2, cpu_ticks=cpu_ticks,
                      threads=threads)


def read_vm_hwm_kib(pid: int) -> int | None:
    try:
        return _status_field(_read(f"/proc/{pid}/status"), "VmHWM")
    except FileNotFoundError:
        return None


@dataclass
class ThreadDelta:
    tid: int
    name: str
    voluntary: int
    nonvoluntary: int
    runtime_ms: float | None
    note: str  # "", "new" (started during the phase) or "gone" (ended during it)


def thread_deltas(a: ProcSample, b: ProcSample) -> list[ThreadDelta]:
    out = []
    for tid, tb in sorted(b.threads.items()):
        ta = a.threads.get(tid)
        va, na = (ta.voluntary, ta.nonvoluntary) if ta else (0, 0)
        ra = ta.runtime_ns if ta else 0
        runtime_ms = None
        if tb.runtime_ns is not None and ra is not None:
            runtime_ms = (tb.runtime_ns - ra) / 1e6
        out.append(ThreadDelta(tid, tb.name, tb.voluntary - va, tb.nonvoluntary - na, runtime_ms,
                               "" if ta else "new"))
    for tid, ta in sorted(a.threads.items()):
        if tid not in b.threads:
            out.append(ThreadDelta(tid, ta.name, 0, 0, None, "gone"))
    return out


# ---------------------------------------------------------------------------------------
# The programs under test.


@dataclass
class Program:
    label: str
    proc: subprocess.Popen
    t0_wall_ms: float  # the script's epoch ms just before Popen
    t0_mono: float
    first_frame_ms: float | None = None  # from the program's own log, since t0
    window_ms: float | None = None  # window seen viewable by polling xdotool, since t0
    at_first_frame: ProcSample | None = None
    steady_start: ProcSample | None = None
    end: ProcSample | None = None
    stderr_lines: list[tuple[float, str]] = field(default_factory=list)
    first_frame_epoch_ms: int | None = None
    clock_frames: list[tuple[int, int]] = field(default_factory=list)  # (epoch_ms, second)
    first_frame_seen: threading.Event = field(default_factory=threading.Event)
    screen: list[tuple[int, str]] = field(default_factory=list)  # (epoch second, picture hash)


def read_timing_lines(prog: Program) -> None:
    assert prog.proc.stderr is not None
    for raw in prog.proc.stderr:
        line = raw.decode("utf-8", errors="replace").rstrip("\n")
        prog.stderr_lines.append((wall_ms(), line))
        m = CLOCK_FRAME_RE.search(line)
        if m:
            prog.clock_frames.append((int(m.group(1)), int(m.group(2))))
            continue
        m = FIRST_FRAME_RE.search(line)
        if m and prog.first_frame_epoch_ms is None:
            prog.first_frame_epoch_ms = int(m.group(1))
            prog.first_frame_seen.set()


def poll_window_viewable(name_regex: str, env: dict[str, str], timeout_s: float) -> float:
    """Polls until a viewable window matching the name shows; returns wall ms when seen."""
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        r = run_quiet(["xdotool", "search", "--onlyvisible", "--name", name_regex], env)
        if r.returncode == 0 and r.stdout.strip():
            return wall_ms()
        time.sleep(0.005)
    raise BenchError(f"no viewable window named {name_regex!r} after {timeout_s:.0f} s")


SCREEN_GRAB_AT_S = 0.5  # into each second: well after the digits changed, well before the next


def window_rect(name_regex: str, env: dict[str, str]) -> tuple[int, int, int, int]:
    r = run_quiet(["xdotool", "search", "--onlyvisible", "--name", name_regex,
                   "getwindowgeometry", "--shell"], env)
    geo = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
    try:
        return int(geo["X"]), int(geo["Y"]), int(geo["WIDTH"]), int(geo["HEIGHT"])
    except (KeyError, ValueError) as e:
        raise BenchError(f"no geometry for the window {name_regex!r}") from e


def grab_hash(rect: tuple[int, int, int, int], env: dict[str, str]) -> str | None:
    """Hash of what the screen shows in rect (the root window, so the window's shape counts)."""
    x, y, w, h = rect
    r = subprocess.run(["import", "-silent", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}",
                        "+repage", "rgb:-"], env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, timeout=5, check=False)
    if r.returncode != 0 or not r.stdout:
        return None
    return hashlib.sha1(r.stdout).hexdigest()


# ---------------------------------------------------------------------------------------
# Modes. Only the plain clock is measured for now; a stopwatch or countdown run would get
# its own entry here (how to switch the program into it, which frame lines to read).


@dataclass
class Mode:
    name: str
    available: bool
    describe: str


MODES = {
    "clock": Mode("clock", True, "plain clock, digits change once a second"),
    "stopwatch": Mode("stopwatch", False, "stopwatch running (not measured yet)"),
    "countdown": Mode("countdown", False, "countdown running (not measured yet)"),
}


# ---------------------------------------------------------------------------------------
# Figures.


def percentile(sorted_values: list[float], p: float) -> float:
    """Nearest-rank percentile of an already sorted list."""
    k = max(1, math.ceil(p / 100.0 * len(sorted_values)))
    return sorted_values[k - 1]


def local_hms(epoch_s: int) -> str:
    return time.strftime("%H:%M:%S", time.localtime(epoch_s))


def cpu_s(ticks: int) -> float:
    return ticks / CLK_TCK


def fmt(v, spec: str = ".2f", missing: str = "n/a") -> str:
    return missing if v is None else format(v, spec)


@dataclass
class Figures:
    cpu_total_s: float
    cpu_startup_s: float | None
    cpu_total_pct: float
    cpu_steady_pct: float
    cpu_steady_precise_pct: float | None
    wakeups_per_s: float
    threads: list[ThreadDelta]
    steady_s: float
    peak_rss_mib: float | None


def figures_for(prog: Program) -> Figures:
    a, b = prog.steady_start, prog.end
    assert a is not None and b is not None
    steady_s = b.t_mono - a.t_mono
    whole_s = b.t_mono - prog.t0_mono
    threads = thread_deltas(a, b)
    wakeups = sum(t.voluntary + t.nonvoluntary for t in threads)
    precise = None
    if all(t.runtime_ms is not None for t in threads if t.note != "gone"):
        precise = sum(t.runtime_ms or 0.0 for t in threads) / 1000.0 / steady_s * 100.0
    return Figures(
        cpu_total_s=cpu_s(b.cpu_ticks),
        cpu_startup_s=cpu_s(prog.at_first_frame.cpu_ticks) if prog.at_first_frame else None,
        cpu_total_pct=cpu_s(b.cpu_ticks) / whole_s * 100.0,
        cpu_steady_pct=cpu_s(b.cpu_ticks - a.cpu_ticks) / steady_s * 100.0,
        cpu_steady_precise_pct=precise,
        wakeups_per_s=wakeups / steady_s,
        threads=threads,
        steady_s=steady_s,
        peak_rss_mib=b.vm_hwm_kib / 1024.0 if b.vm_hwm_kib is not None else None,
    )


@dataclass
class DigitFigures:
    count: int
    p50: float | None
    p99: float | None
    max: float | None
    min: float | None
    bad_steps: list[tuple[int, int]]  # (previous second, next second) where step != 1


def digit_figures(frames: list[tuple[int, int]]) -> DigitFigures:
    lateness = sorted(float(ms - sec * 1000) for ms, sec in frames)
    bad = [(frames[i - 1][1], frames[i][1]) for i in range(1, len(frames))
           if frames[i][1] - frames[i - 1][1] != 1]
    if not lateness:
        return DigitFigures(0, None, None, None, None, bad)
    return DigitFigures(len(lateness), percentile(lateness, 50), percentile(lateness, 99),
                        lateness[-1], lateness[0], bad)


# ---------------------------------------------------------------------------------------
# The run.


# Displays are picked from here up, away from the low numbers `Xvfb -displayfd` hands out
# on its own, so test runs starting their own servers at the same time do not compete
# with this one for the same numbers.
FIRST_DISPLAY = 140


def start_xvfb(children: Children, tmp: Path) -> tuple[subprocess.Popen, str]:
    for n in range(FIRST_DISPLAY, FIRST_DISPLAY + 100):
        if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
            continue
        read_fd, write_fd = os.pipe()
        with open(tmp / "xvfb.log", "wb") as log:
            try:
                proc = children.start("Xvfb", ["Xvfb", f":{n}", "-displayfd", str(write_fd),
                                               "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                                               # no server reset when the last client
                                               # (xdpyinfo) leaves, which would turn
                                               # the next one away
                                               "-noreset"],
                                      pass_fds=(write_fd,), stdin=subprocess.DEVNULL,
                                      stdout=log, stderr=log)
            finally:
                os.close(write_fd)
        # Xvfb writes the display number to the pipe once it accepts clients.
        got = b""
        deadline = time.monotonic() + 15
        try:
            while not got.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_fd], [], [], left)[0]:
                    raise BenchError(f"Xvfb :{n} did not get ready in 15 s")
                chunk = os.read(read_fd, 64)
                if not chunk:
                    break  # it exited: the display was taken after all
                got += chunk
        finally:
            os.close(read_fd)
        if got.endswith(b"\n"):
            return proc, ":" + got.decode().strip()
        children.stop(proc)
    raise BenchError(f"no free display from :{FIRST_DISPLAY} to :{FIRST_DISPLAY + 99}")


def start_x(children: Children, tmp: Path, base_env: dict[str, str]) -> dict[str, str]:
    """Xvfb and openbox, ready; tries again on a fresh display if either fails to start."""
    for attempt in range(3):
        xvfb, display = start_xvfb(children, tmp)
        env = dict(base_env, DISPLAY=display)
        openbox = None
        try:
            wait_until("xdpyinfo", lambda: run_quiet(["xdpyinfo"], env).returncode == 0, 15)
            with open(tmp / "openbox.log", "wb") as log:
                openbox = children.start("openbox", ["openbox", "--sm-disable"], env=env,
                                         stdin=subprocess.DEVNULL, stdout=log, stderr=log)

            def wm_ready() -> bool:
                if xvfb.poll() is not None:
                    raise BenchError(f"Xvfb {display} exited with {xvfb.returncode}")
                if openbox.poll() is not None:
                    text = (tmp / "openbox.log").read_text(errors="replace").strip()
                    raise BenchError(f"openbox exited with {openbox.returncode}: {text[-300:]}")
                return "window id" in run_quiet(
                    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env).stdout

            wait_until("openbox (_NET_SUPPORTING_WM_CHECK)", wm_ready, 15)
            return env
        except BenchError as e:
            if attempt == 2:
                raise
            print(f"clock_bench: {e}; starting again on another display", file=sys.stderr)
            if openbox is not None:
                children.stop(openbox)
            children.stop(xvfb)
    raise AssertionError("unreachable")


def measure(args: argparse.Namespace, children: Children, tmp: Path) -> tuple[Program, Program, dict]:
    lumora = Path(args.build_dir) / "lumora"
    if not os.access(lumora, os.X_OK):
        raise BenchError(f"{lumora} is not there; build the program first")

    home = tmp / "home"
    runtime = tmp / "runtime"
    home.mkdir()
    runtime.mkdir(mode=0o700)
    base_env = dict(os.environ)
    # Keep the run to itself: no desktop session bus (the tray icon would otherwise show
    # up on the real desktop), no Wayland, fresh home and config directories.
    for key in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "QT_LOGGING_RULES",
                "SESSION_MANAGER"):
        base_env.pop(key, None)
    base_env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                    XDG_RUNTIME_DIR=str(runtime))
    env = start_x(children, tmp, base_env)
    info = {"display": env["DISPLAY"], "load_before": os.getloadavg()}

    # The clock first, alone, so its start-up is not competing with xclock's.
    clock_env = dict(env, QT_LOGGING_RULES="lumora.timing.debug=true", QT_QPA_PLATFORM="xcb")
    t0_mono = time.monotonic()
    t0 = wall_ms()
    proc = children.start("lumora", [str(lumora)], env=clock_env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    clock = Program("lumora", proc, t0, t0_mono)
    threading.Thread(target=read_timing_lines, args=(clock,), daemon=True).start()
    if not clock.first_frame_seen.wait(timeout=20):
        raise BenchError("lumora printed no first-frame line within 20 s"
                         + (f" (it exited with {proc.poll()})" if proc.poll() is not None else ""))
    clock.at_first_frame = sample_proc(proc.pid)
    assert clock.first_frame_epoch_ms is not None
    clock.first_frame_ms = clock.first_frame_epoch_ms - t0
    # Its window as xdotool sees it, for comparison with xclock's (measured the same way).
    clock.window_ms = poll_window_viewable(f"^{re.escape(CLOCK_TITLE)}$", env, 20) - t0

    # xclock away from the clock's window (bottom right corner).
    xclock_log = open(tmp / "xclock.log", "wb")
    try:
        t0_mono = time.monotonic()
        t0 = wall_ms()
        proc = children.start("xclock", XCLOCK_ARGV + ["-geometry", "-10-10"], env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=xclock_log)
    finally:
        xclock_log.close()
    xclock = Program("xclock", proc, t0, t0_mono)
    xclock.window_ms = poll_window_viewable("^xclock$", env, 20) - t0
    xclock.at_first_frame = sample_proc(proc.pid)

    time.sleep(args.settle)
    for prog in (clock, xclock):
        prog.steady_start = sample_proc(prog.proc.pid)
    rect = window_rect(f"^{re.escape(CLOCK_TITLE)}$", env) if args.check_screen else None
    t_end = time.monotonic() + args.seconds
    while (left := t_end - time.monotonic()) > 0:
        for prog in (clock, xclock):
            if prog.proc.poll() is not None:
                raise BenchError(f"{prog.label} exited with {prog.proc.returncode} during the run")
        if rect is None:
            time.sleep(min(left, 0.5))
            continue
        # Sleep to the next grab point, then grab and keep it only if it did not run
        # into the next second.
        now = time.time()
        wait = (SCREEN_GRAB_AT_S - now % 1.0) % 1.0
        if wait >= left:
            time.sleep(left)
            continue
        time.sleep(wait)
        second = int(time.time())
        picture = grab_hash(rect, env)
        if picture is not None and int(time.time()) == second:
            clock.screen.append((second, picture))
        else:
            time.sleep(0.01)
    for prog in (clock, xclock):
        prog.end = sample_proc(prog.proc.pid)
    for prog in (clock, xclock):
        prog.end.vm_hwm_kib = read_vm_hwm_kib(prog.proc.pid)
    info["load_after"] = os.getloadavg()
    for prog in (xclock, clock):
        children.stop(prog.proc)
    return clock, xclock, info


def report(args: argparse.Namespace, clock: Program, xclock: Program, info: dict) -> None:
    fc, fx = figures_for(clock), figures_for(xclock)
    a, b = clock.steady_start, clock.end
    assert a is not None and b is not None
    steady_frames = [f for f in clock.clock_frames if a.t_wall_ms <= f[0] <= b.t_wall_ms]
    startup_frames = [f for f in clock.clock_frames if f[0] < a.t_wall_ms]
    digits = digit_figures(steady_frames)

    print(f"lumora benchmark: mode {args.mode}, {MODES[args.mode].describe}")
    print(f"  binary {Path(args.build_dir) / 'lumora'}; Xvfb {info['display']} 1280x800x24 + openbox; "
          f"{os.cpu_count()} CPUs, kernel {platform.release()}")
    print("  load average before/after: "
          + " / ".join(" ".join(f"{x:.2f}" for x in info[k]) for k in ("load_before", "load_after")))
    print(f"  steady phase: {fc.steady_s:.1f} s, starting {args.settle:.1f} s after both windows were up")
    print()

    rows = [
        ("CPU total, start to end (s)", fmt(fc.cpu_total_s), fmt(fx.cpu_total_s)),
        ("  of which start-up, to first frame (s)", fmt(fc.cpu_startup_s), fmt(fx.cpu_startup_s)),
        ("CPU % total (whole run)", fmt(fc.cpu_total_pct, ".3f"), fmt(fx.cpu_total_pct, ".3f")),
        ("CPU % steady", fmt(fc.cpu_steady_pct, ".3f"), fmt(fx.cpu_steady_pct, ".3f")),
        ("CPU % steady, ns-exact (schedstat)", fmt(fc.cpu_steady_precise_pct, ".3f"),
         fmt(fx.cpu_steady_precise_pct, ".3f")),
        ("wake-ups/s steady (all threads)", fmt(fc.wakeups_per_s), fmt(fx.wakeups_per_s)),
        ("peak RSS, VmHWM (MiB)", fmt(fc.peak_rss_mib, ".1f"), fmt(fx.peak_rss_mib, ".1f")),
        ("first frame, own log (ms)", fmt(clock.first_frame_ms, ".0f"), "n/a"),
        ("window viewable, xdotool poll (ms)", fmt(clock.window_ms, ".0f"), fmt(xclock.window_ms, ".0f")),
    ]
    w = max(len(r[0]) for r in rows) + 2
    print(f"{'':<{w}}{'lumora':>12}{'xclock':>12}")
    for label, c, x in rows:
        print(f"{label:<{w}}{c:>12}{x:>12}")
    print(f"(CPU from utime+stime in /proc/PID/stat, {1000 // CLK_TCK} ms resolution; "
          "wake-ups = voluntary + nonvoluntary context switches over /proc/PID/task/*)")
    print()

    for prog, figs in ((clock, fc), (xclock, fx)):
        print(f"{prog.label} threads, steady phase:")
        print(f"  {'tid':>7}  {'name':<16}{'vol':>7}{'nonvol':>8}{'wake/s':>9}{'cpu ms':>9}")
        for t in figs.threads:
            rate = (t.voluntary + t.nonvoluntary) / figs.steady_s
            print(f"  {t.tid:>7}  {t.name:<16}{t.voluntary:>7}{t.nonvoluntary:>8}{rate:>9.2f}"
                  f"{fmt(t.runtime_ms, '.1f'):>9}  {t.note}")
        print()

    print("lumora digit change after the wall-clock second (clock-frame epoch_ms - second*1000), steady phase:")
    if digits.count:
        print(f"  frames {digits.count}  p50 {digits.p50:.0f} ms  p99 {digits.p99:.0f} ms  "
              f"max {digits.max:.0f} ms  (min {digits.min:.0f} ms)")
    else:
        print("  no clock-frame lines in the steady phase")
    if digits.bad_steps:
        shown = ", ".join(f"{local_hms(p)}->{local_hms(n)}" for p, n in digits.bad_steps[:12])
        print(f"  skipped or repeated seconds: {len(digits.bad_steps)} ({shown}"
              f"{', ...' if len(digits.bad_steps) > 12 else ''})")
    else:
        print("  skipped or repeated seconds: 0")
    if clock.first_frame_epoch_ms is not None:
        ff = clock.first_frame_epoch_ms
        t0 = clock.t0_wall_ms
        print(f"  start-up (times from the start of lumora): first frame at +{ff - t0:.0f} ms")
        for ms, sec in startup_frames:
            print(f"    clock frame for {local_hms(sec)} at +{ms - t0:.0f} ms ({ms - sec * 1000} ms late)")
        if not startup_frames:
            print("    no clock frame before the steady phase")
        painted = {sec for _, sec in clock.clock_frames}
        if clock.clock_frames:
            last = clock.clock_frames[-1][1]
            never = [sec for sec in range(ff // 1000 + 1, last) if sec not in painted]
            print(f"  whole run: {last - ff // 1000} seconds since the first frame, "
                  f"{len(never)} of them never got a clock frame"
                  + (": " + " ".join(local_hms(sec) for sec in never[:20])
                     + (" ..." if len(never) > 20 else "") if never else ""))
    if clock.screen:
        unchanged = [sec for (prev, h0), (sec, h1) in zip(clock.screen, clock.screen[1:])
                     if sec == prev + 1 and h0 == h1]
        pairs = sum(1 for (prev, _), (sec, _) in zip(clock.screen, clock.screen[1:]) if sec == prev + 1)
        print(f"  screen check (window grabbed {SCREEN_GRAB_AT_S * 1000:.0f} ms into each second): "
              f"{len(clock.screen)} grabs, {len(unchanged)} of {pairs} seconds showed the same "
              f"picture as the second before"
              + (": " + " ".join(local_hms(sec) for sec in unchanged[:20]) if unchanged else ""))
    other = [line for _, line in clock.stderr_lines
             if not FIRST_FRAME_RE.search(line) and not CLOCK_FRAME_RE.search(line)]
    if other:
        print(f"  other stderr lines from lumora: {len(other)}")
        for line in other[:5]:
            print(f"    {line}")
    print()

    # The ns-exact figures when the kernel gives them: over a minute both programs use only
    # a few clock ticks, too coarse to compare.
    if fc.cpu_steady_precise_pct is not None and fx.cpu_steady_precise_pct is not None:
        cpu_c, cpu_x, cpu_src = fc.cpu_steady_precise_pct, fx.cpu_steady_precise_pct, "schedstat"
    else:
        cpu_c, cpu_x, cpu_src = fc.cpu_steady_pct, fx.cpu_steady_pct, "stat"
    checks = [
        (f"lumora CPU (steady, {cpu_src}) no more than xclock's", f"{cpu_c:.3f}% vs {cpu_x:.3f}%",
         cpu_c <= cpu_x),
        (f"wake-ups at most {TARGET_WAKEUPS_PER_S}/s", f"{fc.wakeups_per_s:.2f}/s",
         fc.wakeups_per_s <= TARGET_WAKEUPS_PER_S),
        (f"peak RSS at most {TARGET_PEAK_RSS_MIB:.0f} MiB", f"{fmt(fc.peak_rss_mib, '.1f')} MiB",
         fc.peak_rss_mib is not None and fc.peak_rss_mib <= TARGET_PEAK_RSS_MIB),
        (f"first frame within {TARGET_FIRST_FRAME_MS:.0f} ms", f"{fmt(clock.first_frame_ms, '.0f')} ms",
         clock.first_frame_ms is not None and clock.first_frame_ms <= TARGET_FIRST_FRAME_MS),
        (f"digit change p99 within {TARGET_DIGIT_P99_MS:.0f} ms", f"{fmt(digits.p99, '.0f')} ms",
         digits.p99 is not None and digits.p99 <= TARGET_DIGIT_P99_MS),
        ("no skipped or repeated second", f"{len(digits.bad_steps)}",
         digits.count > 0 and not digits.bad_steps),
    ]
    print("Targets:")
    w = max(len(c[0]) for c in checks) + 2
    for what, value, ok in checks:
        print(f"  {what:<{w}}{value:>22}   {'PASS' if ok else 'FAIL'}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=60.0,
                        help="length of the steady phase in seconds (default 60)")
    parser.add_argument("--build-dir", default=str(REPO / "build"),
                        help="directory holding the built lumora (default <repo>/build)")
    parser.add_argument("--mode", default="clock", choices=sorted(MODES),
                        help="what the program shows during the run (only clock so far)")
    parser.add_argument("--settle", type=float, default=1.0,
                        help="seconds to wait after both windows are up before the steady phase")
    parser.add_argument("--check-screen", action="store_true",
                        help="also grab the clock's window every second and count the seconds "
                             "whose picture did not change (needs ImageMagick's import)")
    args = parser.parse_args()
    if not MODES[args.mode].available:
        print(f"clock_bench: mode {args.mode!r} is not measured yet", file=sys.stderr)
        return 2
    if args.seconds <= 0:
        parser.error("--seconds must be positive")
    tools = ["Xvfb", "openbox", "xdotool", "xprop", "xdpyinfo", "xclock"]
    if args.check_screen:
        tools.append("import")
    for tool in tools:
        if shutil.which(tool) is None:
            print(f"clock_bench: {tool} is not installed", file=sys.stderr)
            return 1

    def on_signal(signum, _frame):
        raise KeyboardInterrupt(f"signal {signum}")

    # Ctrl-C as well, even when started with SIGINT ignored (a background job).
    signal.signal(signal.SIGINT, signal.default_int_handler)
    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGHUP, on_signal)

    children = Children()
    tmp = Path(tempfile.mkdtemp(prefix="lumora-bench-"))
    try:
        clock, xclock, info = measure(args, children, tmp)
        report(args, clock, xclock, info)
        return 0
    except BenchError as e:
        print(f"clock_bench: measurement failed: {e}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("clock_bench: interrupted", file=sys.stderr)
        return 130
    finally:
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(sig, signal.SIG_IGN)
        children.stop_all()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
