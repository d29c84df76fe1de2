# SPDX-License-Identifier: GPL-3.0-or-later
"""Lumora installed into a temporary prefix with `cmake --install`.

Checks that the tree holds the program, the desktop entry, the icon theme's icons at
every size (read from the PNG headers), the AppStream entry and the manual pages, that
desktop-file-validate and appstreamcli accept the entries without a single remark, that
man finds and renders both pages without a warning and that they describe the options
the installed program's --help names, and that the installed clock maps no media library
until sound is wanted, then loads the sound module from where it was installed. The build
directory, component id, version and the module's place come from CTest's environment.
"""
import configparser
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from harness.testcase import DesktopTestCase
from harness.waiting import wait_until

BUILD_DIR = os.environ["LUMORA_BUILD_DIR"]
APP_ID = os.environ["LUMORA_APP_ID"]
VERSION = os.environ["LUMORA_VERSION"]
CMAKE = os.environ.get("LUMORA_CMAKE", "cmake")
SOUND_MODULE = os.environ["LUMORA_SOUND_INSTALLED"]  # in the prefix
# The sound module's libraries: Qt Multimedia, GStreamer, PulseAudio's client.
MEDIA_LIBRARY = re.compile(r"^(libQt6Multimedia|libgst|libpulse)")
ICON_SIZES = (16, 32, 48, 64, 128, 256)
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
MAN_PAGES = {"en": "share/man/man1/lumora.1", "ru": "share/man/ru/man1/lumora.1"}
SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def run(argv, env=None):
    """Run a command; returns (exit status, stdout and stderr together)."""
    proc = subprocess.run(
        argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env
    )
    return proc.returncode, proc.stdout


def env_with(**values):
    env = {
        k: v
        for k, v in os.environ.items()
        if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "MANPATH")
        and not k.startswith("LC_")
    }
    env.update(values)
    return env


def install(prefix):
    """`cmake --install` of the build into `prefix`; AssertionError with its output on failure."""
    status, out = run([CMAKE, "--install", BUILD_DIR, "--prefix", prefix])
    if status != 0:
        raise AssertionError("cmake --install failed:\n" + out)


def mapped_files(pid):
    """The files mapped into a process."""
    with open("/proc/%d/maps" % pid, encoding="utf-8") as f:
        return {line.split(None, 5)[5].strip() for line in f if len(line.split(None, 5)) == 6}


def png_size(path):
    """(width, height) from a PNG's IHDR chunk; ValueError when it is not a PNG."""
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("%s is not a PNG file" % path)
    return struct.unpack(">II", head[16:24])


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="lumora-install-")
        cls.prefix = os.path.join(cls.tmp, "usr")
        try:
            install(cls.prefix)
        except AssertionError:
            shutil.rmtree(cls.tmp)
            raise
        cls.desktop = os.path.join(cls.prefix, "share/applications", APP_ID + ".desktop")
        cls.metainfo = os.path.join(cls.prefix, "share/metainfo", APP_ID + ".metainfo.xml")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def installed_files(self):
        found = set()
        for root, _, files in os.walk(self.prefix):
            found.update(os.path.relpath(os.path.join(root, f), self.prefix) for f in files)
        return found

    def test_tree_holds_exactly_the_program_and_its_desktop_files(self):
        expected = {
            "bin/lumora",
            SOUND_MODULE,
            "share/applications/%s.desktop" % APP_ID,
            "share/metainfo/%s.metainfo.xml" % APP_ID,
        }
        expected |= {"share/icons/hicolor/%dx%d/apps/lumora.png" % (n, n) for n in ICON_SIZES}
        expected |= set(MAN_PAGES.values())
        self.assertEqual(self.installed_files(), expected)  # nothing of the tests either

    def test_program_is_an_executable(self):
        path = os.path.join(self.prefix, "bin/lumora")
        self.assertTrue(os.access(path, os.X_OK), path)
        with open(path, "rb") as f:
            self.assertEqual(f.read(4), b"\x7fELF")

    def test_icons_have_the_size_their_folder_names(self):
        for n in ICON_SIZES:
            with self.subTest(size=n):
                path = os.path.join(
                    self.prefix, "share/icons/hicolor/%dx%d/apps/lumora.png" % (n, n)
                )
                self.assertEqual(png_size(path), (n, n))

    def test_desktop_entry(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str  # keys are case-sensitive
        entry.read(self.desktop, encoding="utf-8")
        keys = entry["Desktop Entry"]
        for key, value in [
            ("Type", "Application"),
            ("Name", "Lumora"),
            ("Exec", "lumora"),
            ("Icon", "lumora"),
            ("Terminal", "false"),
        ]:
            with self.subTest(key=key):
                self.assertEqual(keys.get(key), value)
        self.assertEqual(keys.get("Categories", "").split(";"), ["Utility", "Clock", ""])
        self.assertTrue(keys.get("Comment"))
        self.assertTrue(keys.get("Comment[ru]"))
        self.assertTrue(keys.get("Name[ru]") or keys.get("GenericName[ru]"))

    def test_desktop_entry_passes_desktop_file_validate(self):
        status, out = run(["desktop-file-validate", self.desktop])
        self.assertEqual((status, out.strip()), (0, ""), out)

    def test_appstream_entry(self):
        root = ET.parse(self.metainfo).getroot()
        self.assertEqual(root.get("type"), "desktop-application")
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.findtext("launchable[@type='desktop-id']"), APP_ID + ".desktop")
        self.assertEqual(root.findtext("name"), "Lumora")
        for tag in ("metadata_license", "project_license", "summary"):
            with self.subTest(tag=tag):
                self.assertTrue((root.findtext(tag) or "").strip())
        # English and Russian texts in the summary and in every paragraph of the description
        self.assertEqual({e.get(XML_LANG) for e in root.findall("summary")}, {None, "ru"})
        paragraphs = root.findall("description/p")
        self.assertEqual(
            sum(p.get(XML_LANG) == "ru" for p in paragraphs),
            sum(p.get(XML_LANG) is None for p in paragraphs),
        )
        self.assertIsNotNone(root.find("content_rating"))
        # The newest release is this version: a new version needs its own release entry.
        releases = root.findall("releases/release")
        self.assertTrue(releases)
        self.assertEqual(releases[0].get("version"), VERSION)
        for url in [
            root.findtext("url[@type='homepage']"),
            root.findtext("screenshots/screenshot/image"),
        ]:
            with self.subTest(url=url):
                self.assertTrue((url or "").startswith("https://"), url)

    def test_appstream_entry_passes_appstreamcli(self):
        for argv in (
            ["appstreamcli", "validate", "--no-net", "--strict", self.metainfo],
            ["appstreamcli", "validate-tree", "--no-net", "--strict", self.prefix],
        ):
            with self.subTest(command=argv[1]):
                status, out = run(argv)
                self.assertEqual(status, 0, out)

    # -- the manual pages

    def man(self, *args, lang="C.UTF-8"):
        """man run in locale `lang` with this tree's pages first; (status, stdout, stderr)."""
        proc = subprocess.run(
            ["man", *args],
            capture_output=True,
            text=True,
            env=env_with(
                LANG=lang,
                LANGUAGE="",
                MANPATH=os.path.join(self.prefix, "share/man") + ":",
                MANWIDTH="80",
                MAN_KEEP_FORMATTING="",
                MANPAGER="cat",
                PAGER="cat",
            ),
        )
        return proc.returncode, proc.stdout, proc.stderr

    def rendered(self, lang):
        status, out, err = self.man(
            "--warnings", "-E", "UTF-8", "-l", os.path.join(self.prefix, MAN_PAGES[lang])
        )
        self.assertEqual((status, err), (0, ""), "man --warnings on the %s page" % lang)
        # plain text: no overstriking, and the dashes of the options as typed
        text = re.sub(".\b", "", out)
        return text.replace("\u2010", "-").replace("\u2212", "-")

    def test_man_finds_the_page_of_the_users_language(self):
        for lang, locale in (("en", "C.UTF-8"), ("ru", "ru_RU.UTF-8")):
            with self.subTest(lang=lang):
                status, out, err = self.man("-w", "lumora", lang=locale)
                self.assertEqual(
                    (status, out.strip()), (0, os.path.join(self.prefix, MAN_PAGES[lang])), err
                )

    def test_man_pages_render_without_warnings_and_name_this_version(self):
        for lang in MAN_PAGES:
            with self.subTest(lang=lang):
                text = self.rendered(lang)
                self.assertIn("lumora " + VERSION, text)
                for word in ("lumora_v3.ini", "XDG_CONFIG_HOME", "QT_QPA_PLATFORM"):
                    self.assertIn(word, text)

    def test_man_pages_describe_the_options_of_help(self):
        status, out = run(
            [os.path.join(self.prefix, "bin/lumora"), "--help"], env=env_with(LANG="C.UTF-8")
        )
        self.assertEqual(status, 0, out)
        # "  -h, --help  ..." lines: every spelling of every option
        options = set(re.findall(r"(?m)^\s+((?:-\w, )?--[\w-]+)", out))
        self.assertTrue(options, out)
        for lang in MAN_PAGES:
            text = self.rendered(lang)
            # the options section: from its heading to the next heading
            section = re.search(r"(?ms)^(?:OPTIONS|ПАРАМЕТРЫ)\n(.*?)^\S", text)
            self.assertIsNotNone(section, text)
            described = set(re.findall(r"(?m)^\s+((?:-\w, )?--[\w-]+)", section.group(1)))
            with self.subTest(lang=lang):
                self.assertEqual(described, options)


class InstalledClockSound(DesktopTestCase):
    """The installed clock on the tests' desktop (Xvfb, openbox)."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.prefix = cls.desk.session.workdir / "usr"
        install(str(cls.prefix))

    def test_an_idle_clock_maps_no_media_library_until_its_tick_loads_the_installed_module(self):
        clock = self.start_clock(binary=self.prefix / "bin" / "lumora")
        clock.wait_wall_clock()
        media = {Path(f).name for f in mapped_files(clock.proc.pid) if "/" in f}
        self.assertEqual(sorted(n for n in media if MEDIA_LIBRARY.match(n)), [])
        # "Звук" wants the sound: the module comes from the installed tree, not the build's.
        clock.choose("Настройки", "Звук")
        module = os.path.realpath(self.prefix / SOUND_MODULE)

        def loaded():
            files = mapped_files(clock.proc.pid)
            return files if module in files else None

        files = wait_until(loaded, what="the installed sound module to be loaded")
        self.assertTrue(any(MEDIA_LIBRARY.match(Path(f).name) for f in files))
        self.assertFalse(any(f.startswith(BUILD_DIR + "/") for f in files), "the build's module")
        said = [line for line in clock.other_stderr_lines() if "sound module" in line]
        self.assertEqual(said, [])


class DebianVersion(unittest.TestCase):
    def test_the_debian_changelog_names_this_version(self):
        with open(os.path.join(SOURCE_DIR, "debian", "changelog"), encoding="utf-8") as f:
            head = f.readline()
        m = re.match(r"^lumora \((?:\d+:)?([^)]+)-[^-)]+\) ", head)
        self.assertIsNotNone(m, head)
        self.assertEqual(m.group(1), VERSION, "a new version needs a debian/changelog entry")


if __name__ == "__main__":
    unittest.main()
