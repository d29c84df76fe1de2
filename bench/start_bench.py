#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up and memory of the idle clock, beside a plain Qt window (the floor).

On the tests' private desktop (Xvfb + openbox, from tests/harness) the built lumora and,
with --floor-build, a plain Qt 6 frameless window that repaints a label once a second
are started in turn, each alone, --runs times. For each start it measures the time from
just before the program is started to the X server's map of its first window (watched
by the test build's lumora_desktop_tool), and, --settle seconds later, the proportional
and resident set sizes (Pss, Rss from /proc/PID/smaps_rollup). It prints every run, the
medians and lumora's against the floor's with the target (each within 1.2 times the
floor's), and whether the idle clock maps any media library (Qt Multimedia, GStreamer,
PulseAudio's client) in /proc/PID/maps. The exit status is 0 whatever the figures, 1
when the measurement itself failed, 2 for a wrong command line.

Stdlib only, and the harness package in tests/harness: run it with PYTHONPATH=tests from
the repository (see bench/README.md).
"""

from __future__ import annotations

import argparse
import os
import re
import statistics
import sys
import time
from dataclasses import dataclass
from pathlib import Path

from harness.desktop import Desktop
from harness.processes import stop_process
from harness.waiting import wait_until

REPO = Path(__file__).resolve().parent.parent
TARGET_RATIO = 1.2
# What an idle clock is not to map: the sound module's libraries.
MEDIA_LIBRARY = re.compile(r"^(libQt6Multimedia|libgst|libpulse)")


class BenchError(Exception):
    """The measurement itself could not be made."""


@dataclass
class Start:
    map_ms: float  # from just before the start to the first window's map
    pss_kib: int
    rss_kib: int
    media: list[str]  # media libraries mapped


def rollup(pid: int) -> dict[str, int]:
    """/proc/PID/smaps_rollup's sizes, in KiB."""
    sizes = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines()[1:]:
        key, _, value = line.partition(":")
        if value.strip().endswith("kB"):
            sizes[key] = int(value.split()[0])
    return sizes


def media_libraries(pid: int) -> list[str]:
    """The media libraries mapped into the process."""
    names = {
        Path(line.split()[-1]).name
        for line in Path(f"/proc/{pid}/maps").read_text().splitlines()
        if "/" in line
    }
    return sorted(n for n in names if MEDIA_LIBRARY.match(n))


class Maps:
    """The desktop tool's lines: when each window was mapped, and whose it was."""

    def __init__(self, desk: Desktop, tool: Path) -> None:
        self.proc = desk.session.start_program(tool, ["maps"], name="maps")
        self.path = Path(self.proc.stdout_path)  # type: ignore[attr-defined]
        wait_until(lambda: self.lines()[:1] == ["ready"], 10, "the map watcher to be ready")

    def lines(self) -> list[str]:
        return self.path.read_text().splitlines()

    def first_map_ms(self, pid: int) -> float | None:
        for line in self.lines()[1:]:
            ms, _, owner = line.split()
            if int(owner) == pid:
                return float(ms)
        return None


def measure(desk: Desktop, maps: Maps, program: Path, settle: float) -> Start:
    env = desk.session.home_env(desk.session.fresh_home())
    t0_ms = time.time_ns() / 1e6
    proc = desk.session.start_program(program, env_extra=env)
    try:
        mapped = wait_until(
            lambda: maps.first_map_ms(proc.pid) or (proc.poll() is not None and -1.0),
            20,
            f"a window of {program.name} to be mapped",
            interval=0.002,
        )
        if mapped < 0:
            raise BenchError(f"{program} ended before mapping a window")
        time.sleep(settle)
        sizes = rollup(proc.pid)
        return Start(mapped - t0_ms, sizes["Pss"], sizes["Rss"], media_libraries(proc.pid))
    finally:
        stop_process(proc)


def floor_program(build: Path) -> Path:
    """The floor's executable in its build folder: `floor`, or the only program there."""
    named = build / "floor"
    if named.is_file() and os.access(named, os.X_OK):
        return named
    programs = [p for p in build.iterdir() if p.is_file() and os.access(p, os.X_OK)]
    if len(programs) != 1:
        raise BenchError(f"no program named floor (nor a single program) in {build}")
    return programs[0]


def median(starts: list[Start], field: str) -> float:
    return statistics.median(getattr(s, field) for s in starts)


def report(runs: dict[str, list[Start]]) -> None:
    labels = list(runs)
    print(
        f"{'run':<6}"
        + "".join(f"{label + ' map ms':>18}{'Pss MiB':>10}{'Rss MiB':>10}" for label in labels)
    )
    for i in range(len(runs["lumora"])):
        row = f"{i + 1:<6}"
        for label in labels:
            s = runs[label][i]
            row += f"{s.map_ms:>18.1f}{s.pss_kib / 1024:>10.1f}{s.rss_kib / 1024:>10.1f}"
        print(row)
    row = f"{'median':<6}"
    for label in labels:
        row += (
            f"{median(runs[label], 'map_ms'):>18.1f}{median(runs[label], 'pss_kib') / 1024:>10.1f}"
            f"{median(runs[label], 'rss_kib') / 1024:>10.1f}"
        )
    print(row)
    print()
    media = sorted({lib for s in runs["lumora"] for lib in s.media})
    print(
        "media libraries mapped in the idle clock (libQt6Multimedia, libgst*, libpulse): "
        + (", ".join(media) if media else "none")
    )
    if "floor" not in runs:
        return
    print()
    for what, field in (("start to first map", "map_ms"), ("Pss", "pss_kib"), ("Rss", "rss_kib")):
        ratio = median(runs["lumora"], field) / median(runs["floor"], field)
        verdict = "PASS" if ratio <= TARGET_RATIO else "FAIL"
        print(f"  {verdict}  {what}: lumora {ratio:.2f} times the floor's (target {TARGET_RATIO})")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument(
        "--build-dir",
        default=str(REPO / "build"),
        help="the build holding lumora and tests/e2e/lumora_desktop_tool (default <repo>/build)",
    )
    parser.add_argument(
        "--floor-build",
        help="the build folder of a plain Qt 6 frameless window repainting a label once a "
        "second (its program named floor); without it the comparison is left out",
    )
    parser.add_argument("--runs", type=int, default=3, help="starts of each (default 3)")
    parser.add_argument(
        "--settle",
        type=float,
        default=2.0,
        help="seconds from the map to reading the memory (default 2)",
    )
    args = parser.parse_args()
    if args.runs < 1 or args.settle < 0:
        parser.error("--runs must be at least 1 and --settle not below 0")
    build = Path(args.build_dir)
    lumora = build / "lumora"
    tool = build / "tests" / "e2e" / "lumora_desktop_tool"
    try:
        for needed in (lumora, tool):
            if not needed.is_file():
                raise BenchError(f"{needed} is not there; build the program and its tests first")
        programs = {"lumora": lumora}
        if args.floor_build:
            programs["floor"] = floor_program(Path(args.floor_build))
        else:
            print("no --floor-build given: the comparison with the plain Qt window is left out")
        print(
            f"lumora: {lumora}" + (f"; floor: {programs['floor']}" if "floor" in programs else "")
        )
        print(f"{args.runs} starts of each, in turn, each alone; memory {args.settle:g} s later")
        print()
        runs: dict[str, list[Start]] = {label: [] for label in programs}
        with Desktop(tray=False) as desk:
            maps = Maps(desk, tool)
            for _ in range(args.runs):
                for label, program in programs.items():
                    runs[label].append(measure(desk, maps, program, args.settle))
        report(runs)
        return 0
    except (BenchError, AssertionError, OSError) as e:
        print(f"start_bench: measurement failed: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
