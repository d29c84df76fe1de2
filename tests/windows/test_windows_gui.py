# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows program (lumora.exe, cross-built with its Qt DLLs beside it) run under Wine on
the end-to-end tests' desktop: Wine draws a Windows program's windows as X11 windows, with
window regions as X shapes and the notification area as an XEmbed tray icon, so the same
harness reads and drives it.

The installer (lumora-<version>-setup.exe, NSIS) is run silently into the same Wine prefix,
and the installed program and its uninstaller are checked there.

Run by scripts/test-windows-gui.sh, which builds both; from this directory (Debian's Python,
which has python3-pefile):
  LUMORA_WINDOWS_EXE=... LUMORA_WINDOWS_INSTALLER=... LUMORA_WINEPREFIX=... PYTHONPATH=.. \
    /usr/bin/python3 -m unittest -v test_windows_gui
"""

from __future__ import annotations

import configparser
import filecmp
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

import pefile

from harness import clock_layout as layout
from harness.clock_app import Clock
from harness.sound import PulseAudio, SoundServer
from harness.testcase import DesktopTestCase
from harness.tones import make_tone
from harness.waiting import wait_until

REPO = Path(__file__).resolve().parents[2]
EXE = Path(os.environ.get("LUMORA_WINDOWS_EXE", ""))
INSTALLER = Path(os.environ.get("LUMORA_WINDOWS_INSTALLER", ""))
PREFIX = Path(os.environ.get("LUMORA_WINEPREFIX", ""))
WINE = shutil.which("wine64") or "/usr/lib/wine/wine64"
WINESERVER = shutil.which("wineserver64") or "/usr/lib/wine/wineserver64"

# A Wine of its own, with no menu entries written into the user's desktop and no offer to
# fetch Mono or Gecko.
WINE_ENV = {
    "WINEPREFIX": str(PREFIX),
    "WINEARCH": "win64",
    "WINEDEBUG": "-all",
    "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
}


def prepare_prefix() -> None:
    """Makes the Wine prefix once (without a display: nothing to show)."""
    if (PREFIX / "system.reg").is_file():
        return
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(WINE_ENV)
    subprocess.run(
        [WINE, "wineboot", "--init"],
        env=env,
        check=True,
        timeout=600,
        stdin=subprocess.DEVNULL,
        capture_output=True,
    )
    subprocess.run([WINESERVER, "-w"], env=env, check=True, timeout=600)


def user_folder() -> Path:
    """The Windows user's profile folder in the prefix (C:\\users\\<user>)."""
    return PREFIX / "drive_c" / "users" / (os.environ.get("USER") or "root")


def appdata_settings() -> Path:
    """Where the program keeps its settings under Wine: %APPDATA%\\lumora_v3.ini."""
    return user_folder() / "AppData" / "Roaming" / "lumora_v3.ini"


def windows_path(path: Path) -> str:
    """A path inside the prefix's drive C: as Windows programs see it."""
    return "C:\\" + str(path.relative_to(PREFIX / "drive_c")).replace("/", "\\")


def project_version() -> str:
    """The version in the top CMakeLists.txt's project() (3.0)."""
    text = (REPO / "CMakeLists.txt").read_text(encoding="utf-8")
    m = re.search(r"^project\(lumora VERSION ([0-9.]+)", text, re.M)
    assert m, "no project(lumora VERSION ...) in CMakeLists.txt"
    return m.group(1)


def four_part(version: str) -> str:
    """A version as Windows' file properties hold it: 3.0 is 3.0.0.0."""
    return ".".join((version.split(".") + ["0"] * 4)[:4])


def publisher() -> str:
    """The maintainer's name in debian/control, whom Windows names as the publisher."""
    text = (REPO / "debian" / "control").read_text(encoding="utf-8")
    m = re.search(r"^Maintainer:\s*(.*?)\s*<", text, re.M)
    assert m, "no Maintainer in debian/control"
    return m.group(1)


def parse_reg_query(text: str) -> dict[str, tuple[str, str]]:
    """The values in `reg query KEY` output: name -> (type, data)."""
    values = {}
    for line in text.splitlines():
        m = re.match(r"^    (.+?)    (REG_[A-Z_]+)    ?(.*)$", line.rstrip("\r"))
        if m:
            values[m.group(1)] = (m.group(2), m.group(3))
    return values


@dataclass(frozen=True)
class Shortcut:
    target: str
    working_folder: str
    arguments: str


def read_shortcut(data: bytes) -> Shortcut:
    """What a shell link (.lnk) starts: the target's local path from its LinkInfo, and its
    working folder and arguments from its string data (Microsoft's [MS-SHLLINK] layout)."""
    (flags,) = struct.unpack_from("<I", data, 0x14)
    pos = 0x4C  # past the header
    if flags & 0x01:  # HasLinkTargetIDList: skipped
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    target = ""
    if flags & 0x02:  # HasLinkInfo
        size, _, info_flags, _, base, _, suffix = struct.unpack_from("<7I", data, pos)
        if info_flags & 0x01:  # VolumeIDAndLocalBasePath

            def string_at(offset: int) -> str:
                return data[pos + offset :].split(b"\0", 1)[0].decode("latin-1")

            target = string_at(base) + string_at(suffix)
        pos += size
    strings = {}
    unicode = bool(flags & 0x80)
    for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "folder"), (0x20, "args")):
        if flags & bit:
            (count,) = struct.unpack_from("<H", data, pos)
            length = count * 2 if unicode else count
            raw = data[pos + 2 : pos + 2 + length]
            # Wine counts the string's terminating NUL in, Windows does not.
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            pos += 2 + length
    return Shortcut(target, strings.get("folder", ""), strings.get("args", ""))


@dataclass
class VersionResource:
    file_version: str  # the fixed part's, as a.b.c.d
    product_version: str
    strings: dict[str, str]  # StringFileInfo
    icons: set[bytes]  # the images of the RT_ICON resources


def read_resources(path: Path) -> VersionResource:
    """An executable's version information and icon images."""
    pe = pefile.PE(str(path))
    try:
        fixed = pe.VS_FIXEDFILEINFO[0]

        def quad(ms: int, ls: int) -> str:
            return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

        strings = {}
        for info in pe.FileInfo[0]:
            if info.Key == b"StringFileInfo":
                for table in info.StringTable:
                    strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
        icons = set()
        for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if kind.id == pefile.RESOURCE_TYPE["RT_ICON"]:
                for icon in kind.directory.entries:
                    for lang in icon.directory.entries:
                        entry = lang.data.struct
                        icons.add(pe.get_data(entry.OffsetToData, entry.Size))
        return VersionResource(
            quad(fixed.FileVersionMS, fixed.FileVersionLS),
            quad(fixed.ProductVersionMS, fixed.ProductVersionLS),
            strings,
            icons,
        )
    finally:
        pe.close()


def ico_images(path: Path) -> set[bytes]:
    """The images in a Windows icon file (.ico)."""
    data = path.read_bytes()
    _, _, count = struct.unpack_from("<HHH", data, 0)
    images = set()
    for index in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * index + 8)
        images.add(data[offset : offset + size])
    return images


class WineTestCase(DesktopTestCase):
    """One desktop (with trayer) and the Wine prefix for the class; Wine's server is ended
    with it."""

    tray = True

    @classmethod
    def setUpClass(cls) -> None:
        if not EXE.is_file():
            raise unittest.SkipTest(f"no Windows program at {EXE} (scripts/test-windows-gui.sh)")
        prepare_prefix()
        super().setUpClass()
        # Wine's server kept between programs (for a minute after the last): each short one
        # (reg) then starts in a tenth of a second rather than loading the prefix anew. It
        # is ended with the class, also when this set-up fails.
        env = dict(os.environ, **WINE_ENV)
        cls.addClassCleanup(subprocess.run, [WINESERVER, "-k"], env=env, check=False, timeout=60)
        subprocess.run(
            [WINESERVER, "-p60"],
            env=env,
            check=False,
            timeout=60,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )

    @classmethod
    def wine(cls, *args: str, check: bool = True) -> subprocess.CompletedProcess[str]:
        """Runs a Windows program (or a path to one) to its end, on the tests' desktop.

        Its output goes through files, not pipes: the first program of Wine's server starts
        its services, which keep the program's output open for as long as the server runs.
        """
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run(
                [WINE, *args],
                env=dict(cls.desk.session.env, **WINE_ENV),
                timeout=300,
                stdin=subprocess.DEVNULL,
                stdout=out,
                stderr=err,
            )
            out.seek(0)
            err.seek(0)
            result = subprocess.CompletedProcess(
                done.args,
                done.returncode,
                out.read().decode(errors="replace"),
                err.read().decode(errors="replace"),
            )
        if check:
            result.check_returncode()
        return result

    @classmethod
    def wrapper_for(cls, exe: Path, name: str) -> Path:
        """A script that starts `exe` under Wine: the harness starts programs by path."""
        wrapper = cls.desk.session.workdir / name
        wrapper.write_text(f'#!/bin/sh\nexec "{WINE}" "{exe}" "$@"\n')
        wrapper.chmod(0o755)
        return wrapper

    def setUp(self) -> None:
        self.desk.input.park_pointer()
        appdata_settings().unlink(missing_ok=True)


class WindowsProgramTest(WineTestCase):
    """The program as built (build-windows-gui/install/bin) with a sound server; each test
    starts it afresh."""

    sound: SoundServer
    wrapper: Path

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        cls.sound = cls.desk.session.start(PulseAudio())
        cls.wrapper = cls.wrapper_for(EXE, "lumora-under-wine")

    def start(self) -> Clock:
        return self.start_clock(binary=self.wrapper, env_extra=WINE_ENV)

    # -- tests ------------------------------------------------------------

    def test_shaped_see_through_and_showing_the_time_and_date(self) -> None:
        clock = self.start()
        reading = clock.wait_wall_clock()
        # See-through where no cell is: the desktop shows between the cells.
        x, y, _, _ = clock.geometry()
        assert reading.shot is not None
        for gx, gy in layout.GAP_POINTS:
            self.assertEqual(reading.shot.pixel(x + gx, y + gy), self.desk.screen.root_rgb)

    def test_menu_shrink_colours_and_tray(self) -> None:
        clock = self.start()
        clock.wait_wall_clock()
        # The tray icon is in the tests' tray (drawn by Wine's explorer.exe, which shows
        # every Windows program's notification icons: the only icon there).
        self.desk.tray.icon_position()
        # "-" shrinks it one step.
        clock.shrink()
        # The popup menu opens on a right click, and "Настройки цветов" shows the colour
        # window, whose swatch of row 12 turns the time digits grey.
        clock.choose("Настройки", "Настройки цветов")
        clock.wait_colour_window(shown=True)
        clock.click_swatch("time", 12)
        wait_until(
            lambda: not clock.group_colours_off("time", 12, clock.read().shot),
            what="the time digits to turn grey",
        )

    def test_settings_kept_in_appdata_across_a_restart(self) -> None:
        first = self.start()
        first.wait_wall_clock()
        first.shrink()
        size = layout.scaled(first.scale).window_size
        first.choose("Выход")
        self.assertEqual(first.wait_exit(60), 0)
        ini = configparser.ConfigParser(interpolation=None)
        ini.optionxform = str  # type: ignore[assignment,method-assign]
        ini.read_string(appdata_settings().read_text(encoding="ascii"))
        self.assertEqual(ini.get("FORM1", "form1.Width"), str(size[0]))
        second = self.start_clock(
            binary=self.wrapper, env_extra=WINE_ENV, scale=layout.DEFAULT_SCALE - 1
        )
        wait_until(lambda: second.geometry()[2:] == size, what="the shrunk size back")

    def choose_wav(self, clock: Clock) -> Optional[str]:
        """Chooses a WAV file as the alarm (typed into the file dialog as its Windows path):
        None when the player took it, else the text of the error box that said it did not
        (the box is closed)."""
        music = self.desk.session.workdir / "alarm.wav"
        make_tone(music, [(660, 1.0)], level=0.7)
        windows_path = subprocess.run(
            [WINE, "winepath", "-w", str(music)],
            env=dict(os.environ, **WINE_ENV),
            capture_output=True,
            text=True,
            check=True,
        ).stdout.strip()
        clock.choose("Таймер")
        clock.wait_time_face("00:00:00")
        dialog = clock.open_file_dialog()
        before = self.desk.windows.of(clock.proc.pid)
        self.desk.input.type_text(windows_path)
        self.desk.input.key("Return")
        clock.wait_closed(dialog, what="the file dialog to close on a typed path")

        def outcome() -> Optional[tuple[str, int]]:
            if self.desk.windows.focused() == clock.window():
                return ("taken", 0)
            boxes = [
                w
                for w in self.desk.windows.of(clock.proc.pid) - before
                if self.desk.windows.info(w).viewable and self.desk.windows.info(w).width > 50
            ]
            return ("refused", boxes[0]) if len(boxes) == 1 else None

        kind, box = wait_until(outcome, what="the music taken, or an error box")
        if kind == "taken":
            return None
        text = clock.message_box_text(box)
        self.desk.input.key("Return")
        clock.wait_closed(box, what="the error box to close")
        return text

    def test_music_the_player_cannot_open_is_said_and_the_clock_runs_on(self) -> None:
        clock = self.start()
        clock.wait_wall_clock()
        said = self.choose_wav(clock)
        if said is None:
            self.skipTest("this Wine's Media Foundation opens WAV files: the next test hears it")
        # Wine 8's Media Foundation opens no WAV file for Qt's player (the source resolver
        # fails): the program says so in its own words, naming the file, and runs on.
        self.assertIn("Не удаётся открыть файл «Z:\\", said)
        self.assertIn("alarm.wav»: ", said)
        # The player's answer, from the sound module beside the program.
        self.assertNotIn("модуль звука", said)
        clock.wait_time_face("00:00:00")  # the timer face, as it was
        self.assertIsNone(clock.proc.poll())

    def test_the_countdown_sounds_on_the_sink(self) -> None:
        clock = self.start()
        clock.wait_wall_clock()
        if self.choose_wav(clock) is not None:
            self.skipTest("Wine 8's Media Foundation opens no WAV file for Qt's player")
        clock.fill_box("seconds", "2")
        started = time.time()
        clock.click_strip("countdown_start")
        rec = self.sound.recording
        assert rec is not None
        onset = wait_until(
            lambda: rec.first_sound(since=started), timeout=30, what="the alarm on the sink"
        )
        self.assertGreater(onset - started, 1.5, "the alarm came before the count ended")


INSTALL_FOLDER_PARTS = ("AppData", "Local", "Programs", "Lumora")  # %LOCALAPPDATA%\Programs
SHORTCUT_PARTS = ("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs")
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumora"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
RUN_VALUE = "Lumora"  # the clock's login entry, which its uninstaller takes away

# Uninstalls, each after a fresh install: (what, the login entry the user has, from the
# installed lumora.exe's Windows path (None: none), whether the uninstall takes it away,
# a file of the user's left in the install folder).
UNINSTALL_CASES = [
    ("a login entry of the installed clock", lambda exe: f'"{exe}"', True, False),
    (
        "one as Qt writes paths, with an argument",
        lambda exe: exe.replace("\\", "/") + " --reset-layout",
        True,
        False,
    ),
    ("another copy's", lambda exe: r'"C:\Tools\Lumora\bin\lumora.exe"', False, False),
    ("no login entry; a file of the user's in the folder", None, False, True),
]


class InstallerTest(WineTestCase):
    """The installer run silently (/S) into the tests' prefix, as a user who never had the
    program: what it installs and registers, the installed clock, and its silent uninstall."""

    folder: Path  # where it installs
    shortcut: Path
    installed_exe: Path

    @classmethod
    def setUpClass(cls) -> None:
        if not INSTALLER.is_file():
            raise unittest.SkipTest(f"no installer at {INSTALLER} (scripts/test-windows-gui.sh)")
        super().setUpClass()
        cls.folder = user_folder().joinpath(*INSTALL_FOLDER_PARTS)
        cls.shortcut = user_folder().joinpath(*SHORTCUT_PARTS, "Lumora.lnk")
        cls.installed_exe = cls.folder / "bin" / "lumora.exe"
        # What an earlier run may have left: the user starts without the program.
        shutil.rmtree(cls.folder, ignore_errors=True)
        cls.shortcut.unlink(missing_ok=True)
        cls.wine("reg", "delete", UNINSTALL_KEY, "/f", check=False)
        cls.wine("reg", "delete", RUN_KEY, "/v", RUN_VALUE, "/f", check=False)

    def setUp(self) -> None:
        super().setUp()
        if not (self.installed_exe.is_file() and self.reg_values(UNINSTALL_KEY)):
            self.install()

    def install(self) -> None:
        done = self.wine(str(INSTALLER), "/S", check=False)
        self.assertEqual(done.returncode, 0, f"the silent install failed: {done.stderr}")

    def reg_values(self, key: str) -> Optional[dict[str, tuple[str, str]]]:
        """The values of a registry key (name -> (type, data)); None where it does not exist."""
        done = self.wine("reg", "query", key, check=False)
        return parse_reg_query(done.stdout) if done.returncode == 0 else None

    def install_tree(self) -> dict[Path, Path]:
        """The files of the build's install tree, by their path inside it."""
        tree = EXE.parent.parent
        return {p.relative_to(tree): p for p in tree.rglob("*") if p.is_file()}

    # -- tests ------------------------------------------------------------

    def test_the_install_tree_installed_with_its_uninstaller(self) -> None:
        tree = self.install_tree()
        installed = {p.relative_to(self.folder) for p in self.folder.rglob("*") if p.is_file()}
        self.assertEqual(installed, set(tree) | {Path("uninstall.exe")})
        for rel, built in tree.items():
            self.assertTrue(filecmp.cmp(built, self.folder / rel, shallow=False), str(rel))

    def test_start_menu_shortcut_starts_the_installed_clock(self) -> None:
        shortcut = read_shortcut(self.shortcut.read_bytes())
        self.assertEqual(shortcut.target, windows_path(self.installed_exe))
        self.assertEqual(shortcut.working_folder, windows_path(self.installed_exe.parent))
        self.assertEqual(shortcut.arguments, "")

    def test_uninstall_entry_for_apps_and_features(self) -> None:
        values = self.reg_values(UNINSTALL_KEY)
        assert values is not None
        folder = windows_path(self.folder)
        uninstaller = f'"{folder}\\uninstall.exe"'
        expected = {
            "DisplayName": ("REG_SZ", "Lumora"),
            "DisplayVersion": ("REG_SZ", project_version()),
            "DisplayIcon": ("REG_SZ", windows_path(self.installed_exe)),
            "Publisher": ("REG_SZ", publisher()),
            "InstallLocation": ("REG_SZ", folder),
            "UninstallString": ("REG_SZ", uninstaller),
            "QuietUninstallString": ("REG_SZ", uninstaller + " /S"),
            "NoModify": ("REG_DWORD", "0x1"),
            "NoRepair": ("REG_DWORD", "0x1"),
        }
        for name, value in expected.items():
            with self.subTest(name):
                self.assertEqual(values.get(name), value)
        # EstimatedSize is in KiB: the installed files' size, rounded up file by file.
        kind, size = values["EstimatedSize"]
        self.assertEqual(kind, "REG_DWORD")
        tree = self.install_tree().values()
        least = sum(p.stat().st_size for p in tree) / 1024
        self.assertGreaterEqual(int(size, 16), least)
        self.assertLessEqual(int(size, 16), least + len(tree) + 1)

    def test_the_installed_clock_shows_the_time(self) -> None:
        wrapper = self.wrapper_for(self.installed_exe, "installed-lumora-under-wine")
        clock = self.start_clock(binary=wrapper, env_extra=WINE_ENV)
        clock.wait_wall_clock()

    def test_the_menu_item_writes_and_removes_the_login_entry(self) -> None:
        # "Запускать при входе в систему" writes the current user's Run value with the
        # installed program's own path, quoted, and takes it away again.
        wrapper = self.wrapper_for(self.installed_exe, "installed-lumora-under-wine")
        clock = self.start_clock(binary=wrapper, env_extra=WINE_ENV)
        clock.wait_wall_clock()
        self.addCleanup(self.wine, "reg", "delete", RUN_KEY, "/v", RUN_VALUE, "/f", check=False)

        def entry() -> Optional[tuple[str, str]]:
            return (self.reg_values(RUN_KEY) or {}).get(RUN_VALUE)

        clock.choose("Настройки", "Запускать при входе в систему")
        expected = ("REG_SZ", f'"{windows_path(self.installed_exe)}"')
        wait_until(lambda: entry() == expected, timeout=30, what=f"the Run value {expected}")
        clock.choose("Настройки", "Запускать при входе в систему")
        wait_until(lambda: entry() is None, timeout=30, what="the Run value to go")

    def test_version_and_icon_of_the_program_its_installer_and_uninstaller(self) -> None:
        version = project_version()
        names = {"ProductName": "Lumora", "ProductVersion": version}
        made_by = {"FileVersion": four_part(version), "CompanyName": publisher()}
        cases = [
            (
                "the installed lumora.exe",
                self.installed_exe,
                names | made_by | {"OriginalFilename": "lumora.exe", "InternalName": "lumora"},
            ),
            ("the installer", INSTALLER, names | made_by | {"OriginalFilename": INSTALLER.name}),
            ("the uninstaller", self.folder / "uninstall.exe", names),
        ]
        icon = ico_images(REPO / "assets" / "lumora.ico")
        for what, path, strings in cases:
            with self.subTest(what):
                found = read_resources(path)
                self.assertEqual(found.file_version, four_part(version))
                self.assertEqual(found.product_version, four_part(version))
                self.assertEqual({k: found.strings.get(k) for k in strings}, strings)
                self.assertTrue(found.strings.get("FileDescription"))
                self.assertIn("GPL-3.0-or-later", found.strings.get("LegalCopyright", ""))
                self.assertLessEqual(icon, found.icons, "not the program's icon")

    def test_silent_uninstall_leaves_the_settings_and_others_login_entries(self) -> None:
        for what, entry_of, entry_removed, users_file in UNINSTALL_CASES:
            with self.subTest(what):
                if not self.installed_exe.is_file():
                    self.install()
                self.uninstall_case(entry_of, entry_removed, users_file)

    def uninstall_case(
        self, entry_of: Optional[Callable[[str], str]], entry_removed: bool, users_file: bool
    ) -> None:
        entry = entry_of(windows_path(self.installed_exe)) if entry_of else None
        if entry is None:
            self.wine("reg", "delete", RUN_KEY, "/v", RUN_VALUE, "/f", check=False)
        else:
            self.wine("reg", "add", RUN_KEY, "/v", RUN_VALUE, "/d", entry, "/f")
            self.addCleanup(self.wine, "reg", "delete", RUN_KEY, "/v", RUN_VALUE, "/f", check=False)
            self.assertEqual((self.reg_values(RUN_KEY) or {}).get(RUN_VALUE), ("REG_SZ", entry))
        settings = appdata_settings()
        text = b"[FORM1]\r\nform1.Left=123\r\n"  # what the clock leaves (setUp removes it)
        settings.write_bytes(text)
        notes = self.folder / "notes.txt"
        notes.unlink(missing_ok=True)
        if users_file:
            notes.write_text("the user's\n")
            self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

        # As "Apps & features" would: its quiet command line, which returns at once (the
        # uninstaller goes on from a copy of itself); the entry goes last.
        values = self.reg_values(UNINSTALL_KEY)
        assert values is not None
        m = re.fullmatch(r'"([^"]+)" (/S)', values["QuietUninstallString"][1])
        assert m, values["QuietUninstallString"]
        self.wine(m.group(1), m.group(2))
        wait_until(
            lambda: self.reg_values(UNINSTALL_KEY) is None,
            timeout=60,
            what="the uninstaller to take its entry away",
        )

        left = sorted(p.relative_to(self.folder) for p in self.folder.rglob("*"))
        self.assertEqual(left, [Path("notes.txt")] if users_file else [])
        self.assertEqual(self.folder.exists(), users_file)
        self.assertFalse(self.shortcut.exists())
        self.assertEqual(settings.read_bytes(), text)
        login = (self.reg_values(RUN_KEY) or {}).get(RUN_VALUE)
        self.assertEqual(login, ("REG_SZ", entry) if entry and not entry_removed else None)


if __name__ == "__main__":
    unittest.main()
