#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Resource and timing benchmark for lumora, run next to `xclock -digital -update 1`.

Starts the tests' private desktop (Xvfb + openbox, from tests/harness), then lumora and
xclock side by side, lets both run for --seconds and prints CPU use, wake-ups, peak RSS,
start-up time and (for lumora) how late after each wall-clock second the digits change.
In clock mode lumora then runs another --seconds with "Звук" ticked, its ticks played to a
private PulseAudio's null sink and counted there, and its CPU and wake-ups are printed
beside those of the steady phase (--no-sound leaves that phase out).
With --mode stopwatch or --mode countdown, lumora runs as a clock for --clock-seconds
first, is then switched through its popup menu and control strip (xdotool) into the
stopwatch or a countdown of --seconds, and its count is held against the wall clock; CPU
and wake-ups are sampled the same way for both phases. The targets are printed with
PASS/FAIL; the exit status is 0 whatever the figures are, and 1 only when the
measurement itself broke (a program died, the timing lines never came, ...).

Stdlib only, and the harness package in tests/harness: run it with PYTHONPATH=tests from
the repository (see bench/README.md).
"""

from __future__ import annotations

import argparse
import hashlib
import math
import os
import platform
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

from harness.clock_app import (
    TIMING_RULES,
    TITLE,
    Clock,
    TimingEvent,
)
from harness.desktop import Desktop
from harness.processes import stop_process
from harness.sound import PulseAudio, SoundServer
from harness.tones import make_tone
from harness.waiting import wait_until

REPO = Path(__file__).resolve().parent.parent
CLK_TCK = os.sysconf("SC_CLK_TCK")

XCLOCK_ARGV = ["xclock", "-digital", "-update", "1"]

# Targets for the clock mode: wake-ups with a window manager alone, and with a compositing
# manager as well.
TARGET_WAKEUPS_PER_S = 1.1
TARGET_WAKEUPS_COMPOSITED_PER_S = 1.2
TARGET_PEAK_RSS_MIB = 40.0
TARGET_FIRST_FRAME_MS = 150.0
TARGET_DIGIT_P99_MS = 15.0
# Targets for the stopwatch and the countdown.
TARGET_COUNT_OFF_MS = 1000.0  # the stopwatch's count against the time since its start
TARGET_ALARM_MS = 100.0  # the countdown's zero against the seconds it was set to
TARGET_ONSET_MS = 100.0  # the alarm's first sound against the zero's tick


class BenchError(Exception):
    """The measurement itself could not be made (as is an AssertionError from the
    harness: a program died, a window or a line never came)."""


def wall_ms() -> float:
    return time.time_ns() / 1e6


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
    fields = stat[stat.rindex(")") + 2 :].split()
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
    return ProcSample(
        t_mono=(t0 + t1) / 2, t_wall_ms=(w0 + w1) / 2, cpu_ticks=cpu_ticks, threads=threads
    )


def read_vm_hwm_kib(pid: int) -> int | None:
    try:
        return _status_field(_read(f"/proc/{pid}/status"), "VmHWM")
    except FileNotFoundError:
        return None


@dataclass
class Memory:
    rss_kib: int | None  # VmRSS: now
    hwm_kib: int | None  # VmHWM: the peak so far
    threads: int | None


def read_memory(pid: int) -> Memory:
    try:
        status = _read(f"/proc/{pid}/status")
    except FileNotFoundError as e:
        raise BenchError(f"process {pid} is gone") from e
    return Memory(
        _status_field(status, "VmRSS"),
        _status_field(status, "VmHWM"),
        _status_field(status, "Threads"),
    )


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
        out.append(
            ThreadDelta(
                tid,
                tb.name,
                tb.voluntary - va,
                tb.nonvoluntary - na,
                runtime_ms,
                "" if ta else "new",
            )
        )
    for tid, ta in sorted(a.threads.items()):
        if tid not in b.threads:
            out.append(ThreadDelta(tid, ta.name, 0, 0, None, "gone"))
    return out


# ---------------------------------------------------------------------------------------
# The programs under test, on the tests' desktop; lumora is driven through the harness's
# `Clock`, which also reads its timing log (stderr, in a file).


@dataclass
class Program:
    label: str
    proc: subprocess.Popen
    t0_wall_ms: float  # the script's epoch ms just before starting it
    t0_mono: float
    app: Clock | None = None  # lumora only
    first_frame_ms: float | None = None  # from the program's own log, since t0
    first_frame_epoch_ms: int | None = None
    window_ms: float | None = None  # window seen viewable by polling xdotool, since t0
    at_first_frame: ProcSample | None = None
    steady_start: ProcSample | None = None
    end: ProcSample | None = None
    screen: list[tuple[int, str]] = field(default_factory=list)  # (epoch second, picture hash)

    @property
    def clock_frames(self) -> list[tuple[int, int]]:
        """(epoch_ms, second) of lumora's clock-frame lines so far."""
        assert self.app is not None
        return [(e.epoch_ms, e.fields["second"]) for e in self.app.timing_events("clock-frame")]


def window_viewable_ms(desk: Desktop, name: str) -> float:
    """Polls until a viewable window of that name shows; returns wall ms when seen."""
    wait_until(
        lambda: desk.windows.find(name, only_visible=True),
        20,
        f"a viewable window named {name!r}",
        interval=0.005,
    )
    return wall_ms()


def start_lumora(desk: Desktop, lumora: Path) -> Program:
    """lumora with its timing lines on; returns once its first frame and window are up."""
    t0_mono = time.monotonic()
    t0 = wall_ms()
    app = Clock(desk, TIMING_RULES, binary=lumora, wait_shown=False)
    clock = Program("lumora", app.proc, t0, t0_mono, app)
    first = app.wait_timing_event("first-frame", timeout=20, interval=0.005)
    clock.at_first_frame = sample_proc(app.proc.pid)
    clock.first_frame_epoch_ms = first.epoch_ms
    clock.first_frame_ms = first.epoch_ms - t0
    # Its window as xdotool sees it, for comparison with xclock's (measured the same way).
    clock.window_ms = window_viewable_ms(desk, TITLE) - t0
    return clock


def start_xclock(desk: Desktop) -> Program:
    """xclock away from the clock's window (bottom right corner)."""
    t0_mono = time.monotonic()
    t0 = wall_ms()
    proc = desk.session.start_program(XCLOCK_ARGV[0], XCLOCK_ARGV[1:] + ["-geometry", "-10-10"])
    xclock = Program("xclock", proc, t0, t0_mono)
    xclock.window_ms = window_viewable_ms(desk, "xclock") - t0
    xclock.at_first_frame = sample_proc(proc.pid)
    return xclock


SCREEN_GRAB_AT_S = 0.5  # into each second: well after the digits changed, well before the next


def grab_hash(desk: Desktop, rect: tuple[int, int, int, int]) -> str:
    """Hash of what the screen shows in rect (the root window, so the window's shape counts)."""
    return hashlib.sha1(desk.screen.shot().crop(*rect).data).hexdigest()


# ---------------------------------------------------------------------------------------
# Modes. The clock runs on its own from the start; the stopwatch and the countdown are
# reached the way a user does it, through the popup menu and the control strip.


@dataclass
class Mode:
    name: str
    describe: str
    default_seconds: float


MODES = {
    "clock": Mode("clock", "plain clock, digits change once a second", 60.0),
    "stopwatch": Mode("stopwatch", "stopwatch running, after a clock phase", 600.0),
    "countdown": Mode("countdown", "countdown to the alarm music, after a clock phase", 600.0),
}


def press_start(
    app: Clock, control: str, mode: str, tries: int = 8, wait_s: float = 3.0
) -> TimingEvent:
    """Clicks a ">" until its start line comes; the countdown's ">" stays disabled
    until the music file is open, which the player may still be busy with."""
    name = f"{mode}-start"
    since = len(app.timing_events(name))
    for _ in range(tries):
        app.click_strip(control)
        try:
            return app.wait_timing_event(name, since, wait_s, interval=0.02)
        except AssertionError:
            others = app.desk.windows.of(app.proc.pid) - {app.window()}
            if others:  # a message box instead of the count
                shown = ", ".join(f"{w} {app.desk.windows.name(w)!r}" for w in sorted(others))
                raise BenchError(f"no {name} line; lumora shows {shown}") from None
    raise BenchError(f"no {name} line after {tries} clicks on its start button")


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


def print_other_stderr(clock: Program, limit: int) -> None:
    """Print what lumora wrote to stderr besides its timing lines, then a blank line."""
    assert clock.app is not None
    other = clock.app.other_stderr_lines()
    if other:
        print(f"  other stderr lines from lumora: {len(other)}")
        for line in other[:limit]:
            print(f"    {line}")
    print()


def fmt(v, form: str = ".2f", missing: str = "n/a") -> str:
    return missing if v is None else format(v, form)


@dataclass
class Figures:
    cpu_total_s: float
    cpu_startup_s: float | None
    cpu_total_pct: float
    cpu_steady_pct: float
    cpu_steady_precise_pct: float | None
    wakeups_per_s: float  # voluntary context switches: a thread slept and was woken
    preemptions_per_s: float  # nonvoluntary ones: taken off the CPU for other work
    threads: list[ThreadDelta]
    steady_s: float
    peak_rss_mib: float | None


def figures_for(prog: Program) -> Figures:
    assert prog.steady_start is not None and prog.end is not None
    return figures_between(prog, prog.steady_start, prog.end)


def figures_between(prog: Program, a: ProcSample, b: ProcSample) -> Figures:
    """CPU and wake-ups from sample a to sample b (the "steady" figures), whole-run CPU
    up to b, and the peak RSS if it was read into b."""
    steady_s = b.t_mono - a.t_mono
    whole_s = b.t_mono - prog.t0_mono
    threads = thread_deltas(a, b)
    wakeups = sum(t.voluntary for t in threads)
    preemptions = sum(t.nonvoluntary for t in threads)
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
        preemptions_per_s=preemptions / steady_s,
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
    bad = [
        (frames[i - 1][1], frames[i][1])
        for i in range(1, len(frames))
        if frames[i][1] - frames[i - 1][1] != 1
    ]
    if not lateness:
        return DigitFigures(0, None, None, None, None, bad)
    return DigitFigures(
        len(lateness),
        percentile(lateness, 50),
        percentile(lateness, 99),
        lateness[-1],
        lateness[0],
        bad,
    )


# ---------------------------------------------------------------------------------------
# The run.


def lumora_binary(args: argparse.Namespace) -> Path:
    lumora = Path(args.build_dir) / "lumora"
    if not os.access(lumora, os.X_OK):
        raise BenchError(f"{lumora} is not there; build the program first")
    return lumora


def binary_id(path: Path) -> str:
    """Which build was measured: the binary's hash and time, taken before it starts."""
    digest = hashlib.sha1(path.read_bytes()).hexdigest()[:12]
    built = time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(path.stat().st_mtime))
    return f"sha1 {digest}, built {built}"


def check_running(*progs: Program) -> None:
    for prog in progs:
        if prog.proc.poll() is not None:
            raise BenchError(f"{prog.label} exited with {prog.proc.returncode} during the run")


def run_until(t_end_mono: float, *progs: Program) -> None:
    """Sleeps until t_end_mono, checking twice a second that the programs still run."""
    while (left := t_end_mono - time.monotonic()) > 0:
        check_running(*progs)
        time.sleep(min(left, 0.5))
    check_running(*progs)


def desktop_info(desk: Desktop, lumora: Path) -> dict:
    w, h = desk.screen.size
    return {
        "display": f"{desk.display_server.display} {w}x{h}x24",
        "load_before": os.getloadavg(),
        "binary": binary_id(lumora),
    }


@dataclass
class SoundPhase:
    """The clock with "Звук" ticked, measured as the steady phase was without it."""

    start: dict[str, ProcSample]
    end: dict[str, ProcSample]
    ticks: list[float]  # when each tick heard began (wall clock)
    streams: set[str]  # the playback streams the sound server had, by index


def measure_sound(
    args: argparse.Namespace, desk: Desktop, sound: SoundServer, clock: Program, xclock: Program
) -> SoundPhase:
    """Ticks "Звук" and measures both programs again for --seconds, counting the ticks
    heard on the sound server's null sink."""
    assert clock.app is not None and sound.recording is not None
    rec = sound.recording
    clock.app.choose("Настройки", "Звук")
    desk.input.park_pointer()
    wait_until(lambda: rec.first_sound(time.time() - 2), 10, "the first tick on the null sink")
    time.sleep(args.settle)
    start = sample_all(clock, xclock)
    streams: set[str] = set()
    t_end = time.monotonic() + args.seconds
    while (left := t_end - time.monotonic()) > 0:
        check_running(clock, xclock)
        streams.update(line.split()[0] for line in sound.playback_streams())
        time.sleep(min(left, 1.0))
    end = sample_all(clock, xclock)
    since, until = start["lumora"].t_wall_ms / 1000, end["lumora"].t_wall_ms / 1000
    rec.wait_recorded(until + 0.5)
    ticks = [t for t, _ in rec.bursts() if since <= t < until]
    return SoundPhase(start, end, ticks, streams)


def measure(
    args: argparse.Namespace, desk: Desktop, sound: SoundServer | None = None
) -> tuple[Program, Program, dict]:
    lumora = lumora_binary(args)
    info = desktop_info(desk, lumora)
    # The clock first, alone, so its start-up is not competing with xclock's.
    clock = start_lumora(desk, lumora)
    xclock = start_xclock(desk)

    time.sleep(args.settle)
    for prog in (clock, xclock):
        prog.steady_start = sample_proc(prog.proc.pid)
    rect = clock.app.geometry() if args.check_screen and clock.app else None
    t_end = time.monotonic() + args.seconds
    while (left := t_end - time.monotonic()) > 0:
        check_running(clock, xclock)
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
        picture = grab_hash(desk, rect)
        if int(time.time()) == second:
            clock.screen.append((second, picture))
        else:
            time.sleep(0.01)
    for prog in (clock, xclock):
        prog.end = sample_proc(prog.proc.pid)
    if sound is not None:
        info["sound"] = measure_sound(args, desk, sound, clock, xclock)
    for prog in (clock, xclock):
        prog.end.vm_hwm_kib = read_vm_hwm_kib(prog.proc.pid)
    info["load_after"] = os.getloadavg()
    for prog in (xclock, clock):
        stop_process(prog.proc)
    return clock, xclock, info


def report_sound(
    clock: Program, xclock: Program, fc: Figures, fx: Figures, sound: SoundPhase
) -> None:
    """The steady phase beside the phase with "Звук" ticked."""
    tc = figures_between(clock, sound.start["lumora"], sound.end["lumora"])
    tx = figures_between(xclock, sound.start["xclock"], sound.end["xclock"])
    print(f'"Звук" unticked (the steady phase) and ticked ({tc.steady_s:.1f} s after it):')
    rows = [
        ("lumora CPU % (schedstat)", fc.cpu_steady_precise_pct, tc.cpu_steady_precise_pct, ".3f"),
        ("lumora CPU % (stat)", fc.cpu_steady_pct, tc.cpu_steady_pct, ".3f"),
        ("lumora wake-ups/s", fc.wakeups_per_s, tc.wakeups_per_s, ".2f"),
        ("xclock CPU % (schedstat)", fx.cpu_steady_precise_pct, tx.cpu_steady_precise_pct, ".3f"),
        ("xclock wake-ups/s", fx.wakeups_per_s, tx.wakeups_per_s, ".2f"),
    ]
    w = max(len(r[0]) for r in rows) + 2
    print(f"  {'':<{w}}{'unticked':>12}{'ticked':>12}")
    for label, off, on, form in rows:
        print(f"  {label:<{w}}{fmt(off, form):>12}{fmt(on, form):>12}")
    spacing = [b - a for a, b in zip(sound.ticks, sound.ticks[1:])]
    print(
        f"  ticks heard on the null sink: {len(sound.ticks)} in {tc.steady_s:.1f} s"
        + (f" (a second apart: {min(spacing):.2f} to {max(spacing):.2f} s)" if spacing else "")
        + f"; playback streams seen: {len(sound.streams)}"
    )
    print()
    print_threads('lumora threads, "Звук" ticked:', tc)


def print_threads(title: str, figs: Figures) -> None:
    print(title)
    print(f"  {'tid':>7}  {'name':<16}{'vol':>7}{'nonvol':>8}{'wake/s':>9}{'cpu ms':>9}")
    for t in figs.threads:
        rate = t.voluntary / figs.steady_s
        print(
            f"  {t.tid:>7}  {t.name:<16}{t.voluntary:>7}{t.nonvoluntary:>8}{rate:>9.2f}"
            f"{fmt(t.runtime_ms, '.1f'):>9}  {t.note}"
        )
    print()


def print_targets(checks: list[tuple[str, str, bool]]) -> None:
    print("Targets:")
    w = max(len(c[0]) for c in checks) + 2
    for what, value, ok in checks:
        print(f"  {what:<{w}}{value:>22}   {'PASS' if ok else 'FAIL'}")


def report(args: argparse.Namespace, clock: Program, xclock: Program, info: dict) -> None:
    fc, fx = figures_for(clock), figures_for(xclock)
    a, b = clock.steady_start, clock.end
    assert a is not None and b is not None
    steady_frames = [f for f in clock.clock_frames if a.t_wall_ms <= f[0] <= b.t_wall_ms]
    startup_frames = [f for f in clock.clock_frames if f[0] < a.t_wall_ms]
    digits = digit_figures(steady_frames)

    print(f"lumora benchmark: mode {args.mode}, {MODES[args.mode].describe}")
    print(f"  binary {Path(args.build_dir) / 'lumora'} ({info['binary']})")
    print(
        f"  Xvfb {info['display']} + openbox{' + ' + args.compositor if args.compositor else ''}; "
        f"{os.cpu_count()} CPUs, kernel {platform.release()}"
    )
    print(
        "  load average before/after: "
        + " / ".join(" ".join(f"{x:.2f}" for x in info[k]) for k in ("load_before", "load_after"))
    )
    print(
        f"  steady phase: {fc.steady_s:.1f} s, starting {args.settle:.1f} s "
        "after both windows were up"
    )
    print()

    rows = [
        ("CPU total, start to end (s)", fmt(fc.cpu_total_s), fmt(fx.cpu_total_s)),
        ("  of which start-up, to first frame (s)", fmt(fc.cpu_startup_s), fmt(fx.cpu_startup_s)),
        ("CPU % total (whole run)", fmt(fc.cpu_total_pct, ".3f"), fmt(fx.cpu_total_pct, ".3f")),
        ("CPU % steady", fmt(fc.cpu_steady_pct, ".3f"), fmt(fx.cpu_steady_pct, ".3f")),
        (
            "CPU % steady, ns-exact (schedstat)",
            fmt(fc.cpu_steady_precise_pct, ".3f"),
            fmt(fx.cpu_steady_precise_pct, ".3f"),
        ),
        ("wake-ups/s steady (all threads)", fmt(fc.wakeups_per_s), fmt(fx.wakeups_per_s)),
        (
            "preemptions/s steady (all threads)",
            fmt(fc.preemptions_per_s),
            fmt(fx.preemptions_per_s),
        ),
        ("peak RSS, VmHWM (MiB)", fmt(fc.peak_rss_mib, ".1f"), fmt(fx.peak_rss_mib, ".1f")),
        ("first frame, own log (ms)", fmt(clock.first_frame_ms, ".0f"), "n/a"),
        (
            "window viewable, xdotool poll (ms)",
            fmt(clock.window_ms, ".0f"),
            fmt(xclock.window_ms, ".0f"),
        ),
    ]
    w = max(len(r[0]) for r in rows) + 2
    print(f"{'':<{w}}{'lumora':>12}{'xclock':>12}{'ratio':>10}")
    for label, c, x in rows:
        try:
            ratio = f"{float(c) / float(x):.2f}x"
        except (ValueError, ZeroDivisionError):
            ratio = ""
        print(f"{label:<{w}}{c:>12}{x:>12}{ratio:>10}")
    print(
        f"(CPU from utime+stime in /proc/PID/stat, {1000 // CLK_TCK} ms resolution; "
        "wake-ups = voluntary context switches, preemptions = nonvoluntary ones, over "
        "/proc/PID/task/*)"
    )
    print()

    for prog, figs in ((clock, fc), (xclock, fx)):
        print_threads(f"{prog.label} threads, steady phase:", figs)

    print(
        "lumora digit change after the wall-clock second "
        "(clock-frame epoch_ms - second*1000), steady phase:"
    )
    if digits.count:
        print(
            f"  frames {digits.count}  p50 {digits.p50:.0f} ms  p99 {digits.p99:.0f} ms  "
            f"max {digits.max:.0f} ms  (min {digits.min:.0f} ms)"
        )
    else:
        print("  no clock-frame lines in the steady phase")
    if digits.bad_steps:
        shown = ", ".join(f"{local_hms(p)}->{local_hms(n)}" for p, n in digits.bad_steps[:12])
        print(
            f"  skipped or repeated seconds: {len(digits.bad_steps)} ({shown}"
            f"{', ...' if len(digits.bad_steps) > 12 else ''})"
        )
    else:
        print("  skipped or repeated seconds: 0")
    if clock.first_frame_epoch_ms is not None:
        ff = clock.first_frame_epoch_ms
        t0 = clock.t0_wall_ms
        print(f"  start-up (times from the start of lumora): first frame at +{ff - t0:.0f} ms")
        for ms, sec in startup_frames:
            print(
                f"    clock frame for {local_hms(sec)} at +{ms - t0:.0f} ms "
                f"({ms - sec * 1000} ms late)"
            )
        if not startup_frames:
            print("    no clock frame before the steady phase")
        painted = {sec for _, sec in clock.clock_frames}
        if clock.clock_frames:
            last = clock.clock_frames[-1][1]
            never = [sec for sec in range(ff // 1000 + 1, last) if sec not in painted]
            print(
                f"  whole run: {last - ff // 1000} seconds since the first frame, "
                f"{len(never)} of them never got a clock frame"
                + (
                    ": "
                    + " ".join(local_hms(sec) for sec in never[:20])
                    + (" ..." if len(never) > 20 else "")
                    if never
                    else ""
                )
            )
    if clock.screen:
        unchanged = [
            sec
            for (prev, h0), (sec, h1) in zip(clock.screen, clock.screen[1:])
            if sec == prev + 1 and h0 == h1
        ]
        pairs = sum(
            1 for (prev, _), (sec, _) in zip(clock.screen, clock.screen[1:]) if sec == prev + 1
        )
        print(
            f"  screen check (window grabbed {SCREEN_GRAB_AT_S * 1000:.0f} ms into each second): "
            f"{len(clock.screen)} grabs, {len(unchanged)} of {pairs} seconds showed the same "
            f"picture as the second before"
            + (": " + " ".join(local_hms(sec) for sec in unchanged[:20]) if unchanged else "")
        )
    sound: SoundPhase | None = info.get("sound")
    if sound is not None:
        report_sound(clock, xclock, fc, fx, sound)
    print_other_stderr(clock, limit=5)

    # The ns-exact figures when the kernel gives them: over a minute both programs use only
    # a few clock ticks, too coarse to compare.
    if fc.cpu_steady_precise_pct is not None and fx.cpu_steady_precise_pct is not None:
        cpu_c, cpu_x, cpu_src = fc.cpu_steady_precise_pct, fx.cpu_steady_precise_pct, "schedstat"
    else:
        cpu_c, cpu_x, cpu_src = fc.cpu_steady_pct, fx.cpu_steady_pct, "stat"
    wake_target = TARGET_WAKEUPS_COMPOSITED_PER_S if args.compositor else TARGET_WAKEUPS_PER_S
    checks = [
        (
            f"lumora CPU (steady, {cpu_src}) no more than xclock's",
            f"{cpu_c:.3f}% vs {cpu_x:.3f}%",
            cpu_c <= cpu_x,
        ),
        (
            f"wake-ups at most {wake_target}/s",
            f"{fc.wakeups_per_s:.2f}/s",
            fc.wakeups_per_s <= wake_target,
        ),
        (
            f"peak RSS at most {TARGET_PEAK_RSS_MIB:.0f} MiB",
            f"{fmt(fc.peak_rss_mib, '.1f')} MiB",
            fc.peak_rss_mib is not None and fc.peak_rss_mib <= TARGET_PEAK_RSS_MIB,
        ),
        (
            f"first frame within {TARGET_FIRST_FRAME_MS:.0f} ms",
            f"{fmt(clock.first_frame_ms, '.0f')} ms",
            clock.first_frame_ms is not None and clock.first_frame_ms <= TARGET_FIRST_FRAME_MS,
        ),
        (
            f"digit change p99 within {TARGET_DIGIT_P99_MS:.0f} ms",
            f"{fmt(digits.p99, '.0f')} ms",
            digits.p99 is not None and digits.p99 <= TARGET_DIGIT_P99_MS,
        ),
        (
            "no skipped or repeated second",
            f"{len(digits.bad_steps)}",
            digits.count > 0 and not digits.bad_steps,
        ),
    ]
    print_targets(checks)


# ---------------------------------------------------------------------------------------
# The stopwatch and the countdown: a clock phase, then the count, measured alike.


ALARM_WATCH_S = 2.0  # how long after the countdown's zero the alarm is watched (music: 1 s)
# How long before the zero the program loads the music to wait ready (its AlarmPlan's
# kReadyAheadS): from then on the countdown is the alarm's, measured on its own.
READY_AHEAD_S = 5
AFTER_ALARM_S = 5.0  # the quiet phase measured once the alarm music has played out
SAME_SLACK = 0.10  # how much more than in the clock phase still counts as the same


@dataclass
class Phase:
    name: str
    start: dict[str, ProcSample]  # by program label
    end: dict[str, ProcSample]


@dataclass
class CountRun:
    mode: str
    seconds: float
    info: dict
    clock: Program
    xclock: Program
    phases: dict[str, Phase] = field(default_factory=dict)
    memory: list[tuple[str, Memory]] = field(default_factory=list)
    start: TimingEvent | None = None  # the stopwatch-start or countdown-start line
    zero: TimingEvent | None = None  # the countdown's tick with remaining 0
    alarm_stream: str | None = None  # what the sound server saw during the alarm
    onset_ms: float | None = None  # the alarm's first sound against the zero's tick line
    stream_gone_s: float | None = None  # seconds after the zero the playback stream closed


def sample_all(*progs: Program) -> dict[str, ProcSample]:
    return {prog.label: sample_proc(prog.proc.pid) for prog in progs}


def make_alarm(path: Path) -> None:
    try:
        make_tone(path, [(880, 1.0)], kind=path.suffix[1:], channels=2)
    except RuntimeError as e:
        raise BenchError(str(e)) from None


def hms(seconds: int) -> tuple[int, int, int]:
    return seconds // 3600, seconds % 3600 // 60, seconds % 60


def watch_alarm_stream(sound: SoundServer, timeout_s: float) -> str | None:
    """The sound server's playback streams, polled until one shows up (the alarm music)."""
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        streams = sound.playback_streams()
        if streams:
            return " | ".join(streams)
        time.sleep(0.05)
    return None


def measure_count(args: argparse.Namespace, desk: Desktop, sound: SoundServer | None) -> CountRun:
    """The clock phase, then the stopwatch or the countdown; `sound` is the sound server
    for the countdown's alarm, if any (the clock plays to it)."""
    lumora = lumora_binary(args)
    info = desktop_info(desk, lumora)
    countdown = args.mode == "countdown"
    if countdown:
        alarm_file = desk.session.workdir / f"alarm.{args.music}"
        make_alarm(alarm_file)
        info["sound"] = "private PulseAudio with a null sink" if sound else "no sound server"
        info["music"] = f"1 s sine, 880 Hz, {args.music.upper()} (ffmpeg)"
    clock = start_lumora(desk, lumora)
    xclock = start_xclock(desk)
    progs = (clock, xclock)
    run = CountRun(args.mode, args.seconds, info, clock, xclock)
    app = clock.app
    assert app is not None

    # Clock phase: the same program in its plain clock mode, as the yardstick.
    desk.input.park_pointer()
    time.sleep(args.settle)
    a = sample_all(*progs)
    run_until(time.monotonic() + args.clock_seconds, *progs)
    b = sample_all(*progs)
    run.phases["clock"] = Phase("clock", a, b)
    run.memory.append(
        ("clock mode, before any music (end of the clock phase)", read_memory(clock.proc.pid))
    )

    app.choose("Таймер" if countdown else "Секундомер")
    if countdown:
        run.memory.append(("countdown chosen, no music yet", read_memory(clock.proc.pid)))
        app.choose_music(alarm_file)
        for box, value in zip(("hours", "minutes", "seconds"), hms(int(args.seconds))):
            app.fill_box(box, str(value))
        start = press_start(app, "countdown_start", "countdown")
    else:
        start = press_start(app, "stopwatch_start", "stopwatch")
    desk.input.park_pointer()
    a = sample_all(*progs)
    run.start = start
    if countdown:
        run.memory.append(
            ("music open (player created), at the countdown start", read_memory(clock.proc.pid))
        )
        if start.fields["remaining"] != int(args.seconds):
            raise BenchError(
                f"the countdown started at {start.fields['remaining']} s, "
                f"not at the {int(args.seconds)} s typed in"
            )

    # The count phase ends half-way between two ticks: after the stopwatch's tick for
    # --seconds, or before the countdown's music is made ready for its zero (the alarm,
    # from then on, is watched on its own).
    end_s = args.seconds + 0.5 if not countdown else args.seconds - READY_AHEAD_S - 0.5
    run_until(time.monotonic() + (start.epoch_ms + end_s * 1000 - wall_ms()) / 1000, *progs)
    b = sample_all(*progs)
    run.phases[args.mode] = Phase(args.mode, a, b)
    if countdown:
        run.zero = app.wait_timing_event(
            "countdown-tick",
            timeout=30,
            interval=0.02,
            match=lambda t: t.epoch_ms >= start.epoch_ms and t.fields["remaining"] <= 0,
        )
        if sound is not None:
            run.alarm_stream = watch_alarm_stream(sound, ALARM_WATCH_S)
            if sound.recording is not None:
                # From a little before the zero: music that came early would show too.
                zero_s = run.zero.epoch_ms / 1000
                sound.recording.wait_recorded(zero_s + ALARM_WATCH_S)
                first = sound.recording.first_sound(zero_s - 0.5)
                if first is not None and first < zero_s + ALARM_WATCH_S:
                    run.onset_ms = (first - zero_s) * 1000
        run_until(
            time.monotonic() + (run.zero.epoch_ms + ALARM_WATCH_S * 1000 - wall_ms()) / 1000, *progs
        )
        c = sample_all(*progs)
        run.phases["alarm"] = Phase("alarm", b, c)
        run.memory.append(
            (f"{ALARM_WATCH_S:.0f} s after the alarm started", read_memory(clock.proc.pid))
        )
        if sound is not None:
            # The music has played out: the player lets its audio stream go, and the
            # program is as quiet as before the music.
            deadline = time.monotonic() + 10.0
            while time.monotonic() < deadline and sound.playback_streams():
                time.sleep(0.05)
            if not sound.playback_streams():
                run.stream_gone_s = (wall_ms() - run.zero.epoch_ms) / 1000
            run_until(time.monotonic() + AFTER_ALARM_S, *progs)
            run.phases["after"] = Phase("after", c, sample_all(*progs))
    for prog in progs:
        last = list(run.phases.values())[-1].end[prog.label]
        last.vm_hwm_kib = read_vm_hwm_kib(prog.proc.pid)
    info["load_after"] = os.getloadavg()
    for prog in (xclock, clock):
        stop_process(prog.proc)
    return run


@dataclass
class Drift:
    count: int  # seconds counted (stopwatch: elapsed; countdown: set - remaining)
    off_ms: int  # (tick epoch - start epoch) - count * 1000


def drift_summary(drifts: list[Drift]) -> list[str]:
    if not drifts:
        return ["  no ticks"]
    worst = max(drifts, key=lambda d: abs(d.off_ms))
    offs = sorted(float(d.off_ms) for d in drifts)
    steps = [b.count - a.count for a, b in zip(drifts, drifts[1:])]
    bad = [(a.count, b.count) for a, b in zip(drifts, drifts[1:]) if b.count - a.count != 1]
    lines = [
        f"  ticks {len(drifts)}, counts {drifts[0].count} to {drifts[-1].count}; "
        f"skipped or repeated counts: {len(bad)}"
        + (" (" + ", ".join(f"{p}->{n}" for p, n in bad[:12]) + ")" if bad else ""),
        f"  drift, (tick epoch - start epoch) - count*1000: first tick {drifts[0].off_ms:+d} ms "
        f"(count {drifts[0].count}), "
        f"last tick {drifts[-1].off_ms:+d} ms (count {drifts[-1].count}), "
        f"max {worst.off_ms:+d} ms (count {worst.count})",
        f"  drift over all ticks: min {offs[0]:+.0f}  p50 {percentile(offs, 50):+.0f}  "
        f"p99 {percentile(offs, 99):+.0f}  max {offs[-1]:+.0f} ms",
    ]
    if steps:
        gaps = sorted(
            float(b.off_ms - a.off_ms + 1000 * (b.count - a.count))
            for a, b in zip(drifts, drifts[1:])
        )
        lines.append(
            f"  time between ticks: min {gaps[0]:.0f}  p50 {percentile(gaps, 50):.0f}  "
            f"max {gaps[-1]:.0f} ms"
        )
    return lines


def mib(kib: int | None) -> str:
    return fmt(kib / 1024.0 if kib is not None else None, ".1f")


def report_count(args: argparse.Namespace, run: CountRun) -> None:
    clock, xclock, info = run.clock, run.xclock, run.info
    assert run.start is not None
    countdown = run.mode == "countdown"
    count_phase = run.phases[run.mode]
    figs = {
        (name, prog.label): figures_between(prog, ph.start[prog.label], ph.end[prog.label])
        for name, ph in run.phases.items()
        for prog in (clock, xclock)
    }

    print(f"lumora benchmark: mode {run.mode}, {MODES[run.mode].describe}")
    print(f"  binary {Path(args.build_dir) / 'lumora'} ({info['binary']})")
    print(
        f"  Xvfb {info['display']} + openbox{' + ' + args.compositor if args.compositor else ''}; "
        f"{os.cpu_count()} CPUs, kernel {platform.release()}"
    )
    print(
        "  load average before/after: "
        + " / ".join(" ".join(f"{x:.2f}" for x in info[k]) for k in ("load_before", "load_after"))
    )
    if countdown:
        h, m, s = hms(int(run.seconds))
        print(f"  sound: {info['sound']}; alarm music: {info['music']}")
        how = f'"Таймер", music file picked in the dialog, {h}/{m}/{s} typed in, ">"'
    else:
        how = '"Секундомер", ">"'
    print(
        f"  clock phase: {figs[('clock', 'lumora')].steady_s:.1f} s, starting {args.settle:.1f} s "
        f"after both windows were up; then {how}"
    )
    print(
        f"  {run.mode} phase: {figs[(run.mode, 'lumora')].steady_s:.1f} s from just after the "
        f"{run.mode}-start line"
        + (
            f" to half a second before the music was made ready ({READY_AHEAD_S} s before the "
            "zero)"
            if countdown
            else ""
        )
    )
    print()

    cols = [("clock", "lumora"), (run.mode, "lumora"), ("clock", "xclock"), (run.mode, "xclock")]
    heads = [f"{p} {n}" for n, p in cols]
    rows = [
        ("phase length (s)", [fmt(figs[c].steady_s, ".1f") for c in cols]),
        (
            "CPU s in the phase (stat)",
            [
                fmt(cpu_s(run.phases[n].end[p].cpu_ticks - run.phases[n].start[p].cpu_ticks))
                for n, p in cols
            ],
        ),
        ("CPU % (stat)", [fmt(figs[c].cpu_steady_pct, ".3f") for c in cols]),
        ("CPU %, ns-exact (schedstat)", [fmt(figs[c].cpu_steady_precise_pct, ".3f") for c in cols]),
        ("wake-ups/s (all threads)", [fmt(figs[c].wakeups_per_s) for c in cols]),
        ("preemptions/s (all threads)", [fmt(figs[c].preemptions_per_s) for c in cols]),
    ]
    w = max(len(r[0]) for r in rows) + 2
    cw = max(len(h) for h in heads) + 2
    print(f"{'':<{w}}" + "".join(f"{h:>{cw}}" for h in heads))
    for label, values in rows:
        print(f"{label:<{w}}" + "".join(f"{v:>{cw}}" for v in values))
    print(
        f"(CPU from utime+stime in /proc/PID/stat, {1000 // CLK_TCK} ms resolution; "
        "wake-ups = voluntary context switches, preemptions = nonvoluntary ones, over "
        "/proc/PID/task/*)"
    )
    print()
    print_threads("lumora threads, clock phase:", figs[("clock", "lumora")])
    print_threads(f"lumora threads, {run.mode} phase:", figs[(run.mode, "lumora")])
    if "after" in run.phases:
        print_threads(
            f"lumora threads, {AFTER_ALARM_S:.0f} s once the alarm has played out:",
            figs[("after", "lumora")],
        )

    print("lumora memory:")
    for what, mem in run.memory:
        print(
            f"  {what + ':':<58} VmRSS {mib(mem.rss_kib):>6} MiB   VmHWM {mib(mem.hwm_kib):>6} MiB"
            f"   threads {fmt(mem.threads, 'd')}"
        )
    print(
        f"  xclock peak RSS, VmHWM: "
        f"{mib(list(run.phases.values())[-1].end['xclock'].vm_hwm_kib)} MiB"
    )
    print()

    start = run.start
    assert clock.app is not None
    lines = [e for e in clock.app.timing_events() if e.name.startswith(f"{run.mode}-")]
    later = lines[lines.index(start) :]  # the count's start and tick lines from the start on
    starts = [e for e in later if e.name == f"{run.mode}-start"]
    end_ms = count_phase.end["lumora"].t_wall_ms
    in_phase_frames = [
        f for f in clock.clock_frames if count_phase.start["lumora"].t_wall_ms <= f[0] <= end_ms
    ]
    if countdown:
        assert run.zero is not None
        set_s = start.fields["remaining"]
        zero_i = later.index(run.zero)
        counts = [
            (t, set_s - t.fields["remaining"])
            for t in later[: zero_i + 1]
            if t.name == "countdown-tick"
        ]
        drifts = [Drift(n, t.epoch_ms - start.epoch_ms - n * 1000) for t, n in counts]
        after_zero = later[zero_i + 1 :]
        zero_late = run.zero.epoch_ms - start.epoch_ms - set_s * 1000
        print("Countdown against the wall clock:")
        print(
            f"  countdown-start at +{start.epoch_ms - clock.t0_wall_ms:.0f} ms of the run, "
            f"remaining={set_s}" + (f"; {len(starts)} start lines" if len(starts) > 1 else "")
        )
        for line in drift_summary(drifts):
            print(line)
        print(
            "  remaining=0 (alarm started) "
            f"{(run.zero.epoch_ms - start.epoch_ms) / 1000:.3f} s after "
            f"the countdown-start line: {zero_late:+d} ms against {set_s} s"
        )
        print(f"  countdown lines after the zero (within {ALARM_WATCH_S:.0f} s): {len(after_zero)}")
        if run.alarm_stream is not None:
            print(f"  sound server: playback stream seen after the zero: {run.alarm_stream}")
        elif info["sound"].startswith("private"):
            print(f"  sound server: no playback stream within {ALARM_WATCH_S:.0f} s of the zero")
        if run.onset_ms is not None:
            print(
                f"  alarm onset: the first sound {run.onset_ms:+.0f} ms after the zero's tick "
                f"({info['music']})"
            )
        elif info["sound"].startswith("private"):
            print(f"  alarm onset: no sound within {ALARM_WATCH_S:.0f} s of the zero")
        if run.stream_gone_s is not None:
            print(
                "  sound server: the playback stream closed "
                f"{run.stream_gone_s:.1f} s after the zero"
            )
        elif run.alarm_stream is not None:
            print("  sound server: the playback stream was still open 10 s after the alarm")
        fa = figs[("alarm", "lumora")]
        print(
            f"  alarm ({fa.steady_s:.1f} s from the music made ready, before the zero): "
            f"lumora CPU {sum(t.runtime_ms or 0.0 for t in fa.threads):.1f} ms "
            f"(schedstat), {sum(t.voluntary for t in fa.threads)} wake-ups, "
            f"threads new/gone: {sum(t.note == 'new' for t in fa.threads)}/"
            f"{sum(t.note == 'gone' for t in fa.threads)}"
        )
    else:
        ticks = [t for t in later if t.name == "stopwatch-tick" and t.epoch_ms <= end_ms]
        drifts = [
            Drift(t.fields["elapsed"], t.epoch_ms - start.epoch_ms - t.fields["elapsed"] * 1000)
            for t in ticks
        ]
        shown = ticks[-1].fields["elapsed"] if ticks else 0
        since_s = (end_ms - start.epoch_ms) / 1000
        print("Stopwatch against the wall clock:")
        print(
            f"  stopwatch-start at +{start.epoch_ms - clock.t0_wall_ms:.0f} ms of the run"
            + (f"; {len(starts)} start lines" if len(starts) > 1 else "")
        )
        for line in drift_summary(drifts):
            print(line)
        print(
            f"  at the end of the phase, {since_s:.3f} s after the stopwatch-start line, it showed "
            f"{shown}: {since_s - shown:+.3f} s"
        )
    print(f"  clock-frame lines during the {run.mode} phase: {len(in_phase_frames)}")
    print_other_stderr(clock, limit=8)

    fc, fn = figs[("clock", "lumora")], figs[(run.mode, "lumora")]
    if fc.cpu_steady_precise_pct is not None and fn.cpu_steady_precise_pct is not None:
        cpu_c, cpu_n, cpu_src = fc.cpu_steady_precise_pct, fn.cpu_steady_precise_pct, "schedstat"
    else:
        cpu_c, cpu_n, cpu_src = fc.cpu_steady_pct, fn.cpu_steady_pct, "stat"
    # "The same as in the clock phase": within what two phases of one run differ by anyway.
    cpu_check = (
        f"lumora CPU ({cpu_src}) as in the clock phase (+{SAME_SLACK:.0%})",
        f"{cpu_n:.3f}% vs {cpu_c:.3f}%",
        cpu_n <= cpu_c * (1 + SAME_SLACK),
    )
    wake_check = (
        f"lumora wake-ups as in the clock phase (+{SAME_SLACK:.0%})",
        f"{fn.wakeups_per_s:.2f}/s vs {fc.wakeups_per_s:.2f}/s",
        fn.wakeups_per_s <= fc.wakeups_per_s * (1 + SAME_SLACK),
    )
    one_by_one = (
        "counted one by one, no skipped or repeated count",
        f"{len(drifts)} ticks",
        bool(drifts)
        and all(b.count - a.count == 1 for a, b in zip(drifts, drifts[1:]))
        and drifts[0].count == 1,
    )
    if countdown:
        clock_mem = run.memory[0][1]
        checks = [
            (
                f"alarm (remaining=0) within {TARGET_ALARM_MS:.0f} ms of {set_s} s",
                f"{zero_late:+d} ms",
                abs(zero_late) <= TARGET_ALARM_MS,
            ),
            (
                f"clock-mode peak RSS before music at most {TARGET_PEAK_RSS_MIB:.0f} MiB",
                f"{mib(clock_mem.hwm_kib)} MiB",
                clock_mem.hwm_kib is not None and clock_mem.hwm_kib / 1024.0 <= TARGET_PEAK_RSS_MIB,
            ),
            one_by_one,
            cpu_check,
            wake_check,
        ]
        if info["sound"].startswith("private"):
            checks.append(
                (
                    f"alarm music heard within {TARGET_ONSET_MS:.0f} ms of the zero",
                    f"{run.onset_ms:+.0f} ms" if run.onset_ms is not None else "not heard",
                    run.onset_ms is not None and abs(run.onset_ms) <= TARGET_ONSET_MS,
                )
            )
        if "after" in run.phases:
            fa = figs[("after", "lumora")]
            checks += [
                (
                    "no audio stream held once the alarm played out",
                    "closed" if run.stream_gone_s is not None else "open",
                    run.stream_gone_s is not None,
                ),
                (
                    f"wake-ups after the alarm as in the clock phase (+{SAME_SLACK:.0%})",
                    f"{fa.wakeups_per_s:.2f}/s vs {fc.wakeups_per_s:.2f}/s",
                    fa.wakeups_per_s <= fc.wakeups_per_s * (1 + SAME_SLACK),
                ),
            ]
        print_targets(checks)
    else:
        last_off = drifts[-1].off_ms if drifts else None
        print_targets(
            [
                (
                    f"count at the last tick within {TARGET_COUNT_OFF_MS / 1000:.0f} s "
                    "of the time since start",
                    f"{fmt(last_off, '+d')} ms",
                    last_off is not None and abs(last_off) <= TARGET_COUNT_OFF_MS,
                ),
                (
                    f"count at the end within {TARGET_COUNT_OFF_MS / 1000:.0f} s "
                    "of the time since start",
                    f"{since_s - shown:+.3f} s",
                    bool(ticks) and abs(since_s - shown) * 1000 <= TARGET_COUNT_OFF_MS,
                ),
                one_by_one,
                cpu_check,
                wake_check,
            ]
        )


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument(
        "--seconds",
        type=float,
        default=None,
        help="length of the steady phase in seconds (clock mode, default 60), "
        "of the stopwatch run or the countdown (default 600)",
    )
    parser.add_argument(
        "--build-dir",
        default=str(REPO / "build"),
        help="directory holding the built lumora (default <repo>/build)",
    )
    parser.add_argument(
        "--mode",
        default="clock",
        choices=sorted(MODES),
        help="what the program shows during the run",
    )
    parser.add_argument(
        "--clock-seconds",
        type=float,
        default=60.0,
        help="stopwatch and countdown: length of the clock phase measured "
        "first, for comparison (default 60)",
    )
    parser.add_argument(
        "--no-pulse",
        dest="pulse",
        action="store_false",
        help="countdown: no private PulseAudio (the player finds no sound server)",
    )
    parser.add_argument(
        "--no-sound",
        dest="sound",
        action="store_false",
        help='clock mode: no second phase with "Звук" ticked (it needs pulseaudio)',
    )
    parser.add_argument(
        "--music",
        default="wav",
        choices=("wav", "ogg"),
        help="countdown: the kind of file the alarm music is (default wav)",
    )
    parser.add_argument(
        "--settle",
        type=float,
        default=1.0,
        help="seconds to wait after both windows are up before the steady phase",
    )
    parser.add_argument(
        "--compositor",
        default="",
        help="a compositing manager to run on the desktop as well, e.g. "
        "'picom --backend xrender --config /dev/null'",
    )
    parser.add_argument(
        "--check-screen",
        action="store_true",
        help="also grab the clock's window every second and count the seconds "
        "whose picture did not change (needs ImageMagick's import)",
    )
    args = parser.parse_args()
    if args.seconds is None:
        args.seconds = MODES[args.mode].default_seconds
    if args.seconds <= 0:
        parser.error("--seconds must be positive")
    if args.mode != "clock":
        if args.check_screen:
            parser.error("--check-screen is for the clock mode only")
        if args.clock_seconds <= 0:
            parser.error("--clock-seconds must be positive")
    if args.mode == "countdown" and (
        args.seconds != int(args.seconds) or not READY_AHEAD_S + 2 <= args.seconds < 100 * 3600
    ):
        parser.error(
            f"the countdown takes whole --seconds from {READY_AHEAD_S + 2} to 359999 (99:59:59)"
        )
    # The desktop's tools, then the benchmark's own.
    tools = [
        "Xvfb",
        "openbox",
        "xdotool",
        "xprop",
        "xdpyinfo",
        "xwininfo",
        "xsetroot",
        "import",
        "xclock",
    ]
    if args.mode == "countdown":
        tools.append("ffmpeg")
        if args.pulse:
            tools += ["pulseaudio", "pactl"]
    if args.mode == "clock" and args.sound:
        tools += ["pulseaudio", "pactl", "parecord"]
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

    alarm_sound = args.mode == "countdown" and args.pulse
    tick_sound = args.mode == "clock" and args.sound
    try:
        # Every process is started by the desktop or the sound server and stopped by its
        # PID when they close, also on error or Ctrl-C (which reaches only this script).
        with Desktop(tray=False, compositor=args.compositor) as desk:
            wanted = alarm_sound or tick_sound
            sound = desk.session.start(PulseAudio(record=True)) if wanted else None
            try:
                if args.mode == "clock":
                    report(args, *measure(args, desk, sound))
                else:
                    report_count(args, measure_count(args, desk, sound))
            finally:
                # No second Ctrl-C cuts the stopping short.
                for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
                    signal.signal(sig, signal.SIG_IGN)
        return 0
    except (BenchError, AssertionError) as e:
        print(f"clock_bench: measurement failed: {e}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("clock_bench: interrupted", file=sys.stderr)
        return 130


if __name__ == "__main__":
    sys.exit(main())
