# SPDX-License-Identifier: GPL-3.0-or-later
"""Test music: sine tones in any kind of file a player may be given, made by ffmpeg.

The one maker of tones for the end-to-end tests, the player test (through
run_player_test.py) and the benchmark.
"""

from __future__ import annotations

import subprocess
from pathlib import Path
from typing import Optional, Sequence

from .recording import RATE

# ffmpeg's codec and container for each kind of file.
KINDS = {
    "wav": ("pcm_s16le", "wav"),
    "ogg": ("libvorbis", "ogg"),
    "mp3": ("libmp3lame", "mp3"),
    "mp2": ("mp2", "mp2"),
    "aac": ("aac", "adts"),
    "ac3": ("ac3", "ac3"),
    "mp4": ("aac", "mp4"),
    "wma": ("wmav2", "asf"),
}


def make_tone(
    path: Path,
    notes: Sequence[tuple[float, float]],
    kind: Optional[str] = None,
    level: float = 0.5,
    channels: int = 1,
) -> Path:
    """Write the sine tones `notes`, (hertz, seconds) each, one after the other into
    `path`, at `level` of full scale, RATE samples a second. The container and codec
    follow `kind` (see KINDS), by default the file name's extension in lower case,
    so names may be written in any case. Raises RuntimeError with ffmpeg's words
    when it fails."""
    kind = kind or Path(path).suffix[1:].lower()
    if kind not in KINDS:
        raise ValueError(f"no encoding for kind {kind!r}")
    codec, container = KINDS[kind]
    argv = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"]
    for hertz, seconds in notes:
        argv += [
            "-f",
            "lavfi",
            "-i",
            f"sine=frequency={hertz}:sample_rate={RATE}:duration={seconds}",
        ]
    # ffmpeg's sine source has an amplitude of 1/8.
    inputs = "".join(f"[{i}:a]" for i in range(len(notes)))
    mix = f"{inputs}concat=n={len(notes)}:v=0:a=1,volume={level * 8}[tone]"
    argv += ["-filter_complex", mix, "-map", "[tone]", "-ac", str(channels), "-ar", str(RATE)]
    argv += ["-c:a", codec, "-f", container, str(path)]
    done = subprocess.run(
        argv, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60
    )
    if done.returncode != 0 or not Path(path).is_file() or Path(path).stat().st_size == 0:
        raise RuntimeError(f"ffmpeg could not make {path}: {done.stderr.strip()[-500:]}")
    return Path(path)
