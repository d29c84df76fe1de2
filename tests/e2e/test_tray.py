# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the clock's tray icon on both kinds of system tray that
desktops have, and of the clock on a desktop with none.

The same tests run on an XEmbed tray (trayer: the icon is a window of the
clock's, which opens the icon's menu itself) and on a StatusNotifierItem host
(xfce4-panel's status tray, as XFCE, KDE, LXQt and GNOME show icons: the clock
registers an item on the session bus, and the host draws the icon and the
menu, which it reads from the clock over D-Bus). Without any tray the clock has
no icon to come back from, so it is never hidden or minimised away.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_tray
The program under test is $LUMORA_BIN (default <repo>/build/lumora).
"""

from __future__ import annotations

import unittest
from typing import Mapping, Optional

from harness import clock_layout as layout
from harness.bus import SessionBus
from harness.clock_app import TITLE
from harness.desktop import Desktop
from harness.testcase import ClockTestCase, DesktopTestCase
from harness.tray import WATCHER, MenuAskingHost, Trayer, TrayHost, XfcePanel
from harness.waiting import holds_for, wait_until

SKIP_TASKBAR = "_NET_WM_STATE_SKIP_TASKBAR"
SKIP_PAGER = "_NET_WM_STATE_SKIP_PAGER"
ABOVE = "_NET_WM_STATE_ABOVE"


class TrayTests:
    """The tests of the icon, for a tray host of kind `host`, on a desktop with
    a session bus (as desktops have: an XEmbed tray's clock finds no watcher
    on it); each test has a clock of its own."""

    host: type[TrayHost]
    desk: Desktop
    tray: TrayHost | bool

    @classmethod
    def setUpClass(cls) -> None:
        cls.tray = cls.host()
        super().setUpClass()  # type: ignore[misc]
        SessionBus.of(cls.desk.session)

    def test_the_icon_is_the_clocks(self: ClockTestCase) -> None:
        pid = self.clock.proc.pid
        tray = self.desk.tray
        assert tray is not None
        # XEmbed: an icon window of the clock's process embedded in the panel;
        # StatusNotifierItem: an item registered with the watcher whose bus
        # connection is the clock process's, drawn on the host's panel.
        wait_until(
            lambda: tray.icon_pids() == [pid],
            what=f"one {tray.protocol} icon, the clock's (pid {pid}): {tray.icon_pids()}",
        )
        x, y = tray.icon_position(pid)
        self.assertFalse(
            layout.inside((x, y), self.clock.geometry()), "the icon is on the clock's face"
        )

    def test_left_clicks_hide_and_show_the_clock(self: ClockTestCase) -> None:
        assert self.desk.tray is not None
        icon = self.desk.tray.icon_position(self.clock.proc.pid)
        before = self.clock.geometry()
        # Hidden and shown again it keeps its place, stays off the taskbar and
        # keeps its stacking, also when it is kept on top.
        for above in (False, True):
            with self.subTest(above=above):
                if above:
                    self.clock.choose("Настройки", "Поверх всех окон")
                    self.clock.wait_state(ABOVE, True)

                self.desk.input.click(*icon)
                wait_until(
                    lambda: not self.clock.info().viewable, what="window hidden after a tray click"
                )
                self.assertIsNone(self.clock.proc.poll(), "the program ended instead of hiding")

                self.desk.input.click(*icon)
                wait_until(
                    lambda: self.clock.info().viewable,
                    what="window shown after a second tray click",
                )
                self.desk.input.park_pointer()
                wait_until(self.clock.dots_painted, what="clock face painted again")
                self.assertEqual(self.clock.geometry(), before)
                self.clock.wait_state(SKIP_TASKBAR, True)
                self.clock.wait_state(SKIP_PAGER, True)
                self.clock.wait_state(ABOVE, above)

    def test_the_icons_menu_works(self: ClockTestCase) -> None:
        tray = self.desk.tray
        assert tray is not None
        pid = self.clock.proc.pid
        icon = tray.icon_position(pid)

        def choose(*captions: str) -> None:
            # A right click on the icon; the menu is walked by keyboard.
            self.clock.choose_in(
                lambda: self.desk.input.click(*icon, button=3),
                lambda: tray.menu_windows(pid),
                *captions,
            )

        # An item, one in a submenu, and the one that ends the clock.
        choose("Таймер")
        self.clock.wait_time_face("00:00:00")
        choose("Настройки", "Поверх всех окон")
        self.clock.wait_state(ABOVE, True)
        choose("Выход")
        self.assertEqual(self.clock.wait_exit(), 0, self.desk.session.output_of(self.clock.proc))
        self.assertTrue(self.clock.settings_file.is_file(), "no settings written at the close")
        wait_until(lambda: pid not in tray.icon_pids(), what="the icon to leave the tray")


class XEmbedTrayTest(TrayTests, ClockTestCase):
    host = Trayer


class StatusNotifierTrayTest(TrayTests, ClockTestCase):
    host = XfcePanel


class MenuAskingTrayTest(ClockTestCase):
    """A StatusNotifierItem host that draws no menu of its own and asks the
    icon for it (the item's ContextMenu method, as swaybar does on a right
    click); a left click reaches the icon as Activate."""

    # Where the pointer is left by the click on a bar's icon: below the clock.
    CLICK = (700, 600)

    @classmethod
    def setUpClass(cls) -> None:
        cls.tray = MenuAskingHost()
        super().setUpClass()

    def test_asked_for_its_menu_the_icon_opens_it_at_the_pointer(self) -> None:
        host = self.desk.tray
        assert isinstance(host, MenuAskingHost)
        pid = self.clock.proc.pid
        self.assertFalse(layout.inside(self.CLICK, self.clock.geometry()))
        self.desk.input.mouse_move(*self.CLICK)
        menus = lambda: host.menu_windows(pid)  # noqa: E731

        host.context_menu(pid, self.CLICK)
        menu = wait_until(lambda: next(iter(menus()), None), what="the menu to open on ContextMenu")
        x, y, _, _ = self.desk.windows.geometry(menu)
        self.assertLessEqual(abs(x - self.CLICK[0]) + abs(y - self.CLICK[1]), 4, (x, y))
        # Asked again while it is open: still the one menu.
        host.context_menu(pid, self.CLICK)
        self.assertTrue(holds_for(lambda: menus() == {menu}, 0.5), menus())
        self.desk.input.key("Escape")
        wait_until(lambda: not menus(), what="the menu to close on Escape")

        def choose(*captions: str) -> None:
            self.clock.choose_in(lambda: host.context_menu(pid, self.CLICK), menus, *captions)

        choose("Настройки", "Поверх всех окон")
        self.clock.wait_state(ABOVE, True)
        host.activate(pid, self.CLICK)
        wait_until(lambda: not self.clock.info().viewable, what="the clock hidden on Activate")
        host.activate(pid, self.CLICK)
        wait_until(lambda: self.clock.info().viewable, what="the clock shown on Activate")
        choose("Выход")
        self.assertEqual(self.clock.wait_exit(), 0, self.desk.session.output_of(self.clock.proc))
        self.assertTrue(self.clock.settings_file.is_file(), "no settings written at the close")


class NoTrayTest(DesktopTestCase):
    """A desktop with no XEmbed tray and no StatusNotifierItem watcher: with or
    without a session bus, minimising the clock is undone at once."""

    def test_minimising_without_a_tray_is_undone(self) -> None:
        bus = SessionBus.of(self.desk.session)
        self.assertNotIn(WATCHER, bus.names())
        cases: dict[str, Mapping[str, Optional[str]]] = {
            "no session bus": {"DBUS_SESSION_BUS_ADDRESS": None},
            "a session bus without a tray": {},
        }
        for what, env in cases.items():
            with self.subTest(what):
                clock = self.start_clock(env_extra=env)
                wid = clock.window()
                self.desk.input.xdotool("windowminimize", wid)
                # The window manager iconifies it; the clock maps it again at once.
                wait_until(
                    lambda: self.desk.windows.info(clock.window()).viewable
                    and "_NET_WM_STATE_HIDDEN" not in clock.state(),
                    what="the minimised clock to be shown again",
                )
                self.assertTrue(
                    holds_for(lambda: self.desk.windows.info(clock.window()).viewable, 1.5),
                    f"the {TITLE!r} window did not stay shown",
                )
                clock.stop()


if __name__ == "__main__":
    unittest.main()
