#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""clang-tidy, with the checks of .clang-tidy, on every source file of the program (src/),
from the compile commands of a build tree configured with CMAKE_EXPORT_COMPILE_COMMANDS=ON
(the test command's build-sanitize/ is). Fails on any finding; prints them.

A file's findings are kept in a cache (as ccache keeps objects), under the file's source
after the preprocessor, its compile command, .clang-tidy and clang-tidy's version: a
file whose text, headers and flags are unchanged is not checked again. The cache is
$XDG_CACHE_HOME/lumora/clang-tidy (~/.cache/...); LUMORA_TIDY_CACHE=0 turns it off.

Usage: tidy.py [BUILD_DIR] [JOBS]
"""

from __future__ import annotations

import concurrent.futures
import hashlib
import json
import os
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]


def clang_tidy() -> str:
    for name in ("clang-tidy", "clang-tidy-14"):
        found = shutil.which(name)
        if found:
            return found
    sys.exit("tidy.py: clang-tidy is not installed (scripts/install-deps.sh installs it)")


def cache_dir() -> Path | None:
    if os.environ.get("LUMORA_TIDY_CACHE") == "0":
        return None
    base = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache")
    return base / "lumora" / "clang-tidy"


def preprocessed(entry: dict) -> bytes:
    """The file as the compiler sees it: its text with every header it includes."""
    argv = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    if Path(argv[0]).name == "ccache":
        argv = argv[1:]
    out: list[str] = []
    skip = False
    for arg in argv:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-c", "-MD", "-MMD"):
            continue
        out.append(arg)
    done = subprocess.run(
        [*out, "-E", "-P", "-o", "-"], cwd=entry["directory"], capture_output=True, check=True
    )
    return done.stdout


def check(entry: dict, tidy: str, build: Path, salt: bytes, cache: Path | None) -> tuple[int, str]:
    key = None
    if cache:
        digest = hashlib.sha256(salt)
        digest.update(entry.get("command", " ".join(entry.get("arguments", []))).encode())
        digest.update(preprocessed(entry))
        key = cache / digest.hexdigest()
        if key.is_file():
            status, text = key.read_text().split("\n", 1)
            return int(status), text
    done = subprocess.run(
        [tidy, "--quiet", "-p", str(build), entry["file"]],
        capture_output=True,
        text=True,
    )
    # Only the findings: not clang-tidy's count of the warnings it suppressed in headers.
    lines = [
        line
        for line in (done.stdout + done.stderr).splitlines()
        if not line.endswith(" generated.")
        and not line.startswith(("Suppressed ", "Use -header-filter", "Error while processing"))
    ]
    text = "\n".join(lines)
    if key:
        key.parent.mkdir(parents=True, exist_ok=True)
        temporary = key.with_suffix(f".{os.getpid()}")
        temporary.write_text(f"{done.returncode}\n{text}")
        temporary.replace(key)
    return done.returncode, text


def main() -> int:
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build-sanitize")
    if not build.is_absolute():
        build = REPO / build
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 1
    database = build / "compile_commands.json"
    if not database.is_file():
        print(
            f"tidy.py: no {database} (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)",
            file=sys.stderr,
        )
        return 2
    sources = str(REPO / "src") + os.sep
    entries = [e for e in json.loads(database.read_text()) if e["file"].startswith(sources)]
    tidy = clang_tidy()
    version = subprocess.run([tidy, "--version"], capture_output=True, check=True).stdout
    salt = version + (REPO / ".clang-tidy").read_bytes()
    cache = cache_dir()
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = pool.map(lambda e: check(e, tidy, build, salt, cache), entries)
        for entry, (status, text) in zip(entries, results):
            if status != 0:
                failed += 1
                print(f"== {os.path.relpath(entry['file'], REPO)}")
                print(text)
    if failed:
        print(f"tidy.py: findings in {failed} of {len(entries)} files (above)")
        return 1
    print(f"tidy.py: no findings in {len(entries)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
