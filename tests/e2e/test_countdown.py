# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end tests of the countdown mode on a real (virtual) X desktop, with
real sound: the program plays to a private sound server's null sink whose
monitor is recorded, so the test hears the alarm it raises. The server is
PulseAudio, or PipeWire (with its PulseAudio server) with LUMORA_E2E_SOUND=pipewire.

Run from this directory:  PYTHONPATH=.. python3 -m unittest -v test_countdown
The program under test is $LUMORA_BIN (default <repo>/build/lumora).
"""

from __future__ import annotations

import math
import threading
import time
import unittest
from pathlib import Path
from typing import Callable

from harness import clock_layout as layout
from harness.clock_app import (
    TIMING_RULES,
    Reading,
    TimingEvent,
    distinct,
    face_seconds,
    widest_gap,
)
from harness.testcase import ClockTestCase
from harness.desktop import Desktop
from harness.waiting import holds_for, wait_until
from harness.sound import SoundServer, from_environment
from harness.tones import make_tone

ZERO = "00:00:00"

# The alarm: a low tone, then a high one, so the recording tells whether the
# music was played from its start.
HEAD_HZ, HEAD_S = 440, 1.0
BODY_HZ, BODY_S = 1320, 4.0
ALARM_S = HEAD_S + BODY_S

# The countdown the alarm test runs: longer than the last seconds of a count in
# which the clock gets its music ready, so that the seconds before them show that
# a running count holds no playback stream until then.
COUNT_S = 7
READY_AHEAD_S = 5

# The countdown stopped (SIGSTOP) in its middle, as a suspend would stop it: it is
# to ring at its true zero all the same.
STALLED_COUNT_S = 8
STALL_S = 4.0


class CountdownSteps(ClockTestCase):
    """The countdown's steps as a user takes them."""

    def enter_countdown(self) -> None:
        self.clock.choose("Таймер")
        self.clock.wait_time_face(ZERO)
        self.clock.wait_strip(
            shown=layout.ALWAYS_SHOWN_CONTROLS + layout.COUNTDOWN_CONTROLS,
            hidden=layout.STOPWATCH_CONTROLS + ("alarm_stop",),
            what="the countdown's strip",
        )

    def start_enabled(self) -> bool:
        return self.clock.strip_enabled(self.clock.read().shot, "countdown_start")

    def wait_box_at_the_zero(
        self, music: Path, before_start: Callable[[], object] = lambda: None
    ) -> str:
        """Count 2 seconds down with `music` chosen (and `before_start` done just
        before ">"); the text of the message box that comes at the zero, which
        is closed again with Return."""
        self.enter_countdown()
        self.clock.choose_music(music)
        wait_until(self.start_enabled, what='">" enabled once music was chosen')
        self.clock.fill_box("seconds", "2")
        before_start()
        before = self.desk.windows.of(self.clock.proc.pid)
        self.clock.click_strip("countdown_start")
        box = self.clock.wait_message_box(before, what="a message box about the music")
        text = self.clock.message_box_text(box)
        self.desk.input.key("Return")
        self.clock.wait_closed(box, what="the message box to close on Return")
        # The countdown has ended as it would have: 00 00 00, and "--" to press.
        self.clock.wait_time_face(ZERO)
        self.assertTrue(self.clock.strip_shown(self.clock.read().shot, "alarm_stop"))
        return text


class CountdownTest(CountdownSteps):
    """One desktop, sound server and alarm file for all; each test starts (and
    stops) a clock of its own."""

    desk: Desktop
    sound: SoundServer
    music_dir: Path
    alarm: Path

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        cls.sound = cls.desk.session.start(from_environment())

        # A lower-case name: the dialog's filter names the kinds in capitals.
        cls.music_dir = cls.desk.session.workdir / "music"
        cls.music_dir.mkdir()
        cls.alarm = cls.music_dir / "alarm.wav"
        make_tone(cls.alarm, [(HEAD_HZ, HEAD_S), (BODY_HZ, BODY_S)], level=0.7)
        # Something the filter leaves out, next to it.
        (cls.music_dir / "notes.txt").write_text("not music\n")

    def clock_env(self) -> dict[str, str]:
        return TIMING_RULES  # and the sound server's, as every program started after it

    # -- helpers ----------------------------------------------------------

    def choose_alarm_from_list(self) -> None:
        """Go to the music's folder in the dialog and pick alarm.wav from the
        files it lists (by typing the start of its name in the list)."""
        dialog = self.clock.open_file_dialog()
        self.desk.input.type_text(str(self.music_dir))
        self.desk.input.key("Return")  # in the folder now
        self.desk.input.key("shift+Tab")  # from the file name to the list of files
        pid = self.clock.proc.pid
        # The folder is read in the background: try until the list has it.
        deadline = time.monotonic() + 20
        while True:
            self.desk.input.type_text("alarm")
            self.desk.input.key("Return")
            try:
                self.clock.wait_closed(dialog, timeout=2)
                return
            except AssertionError:
                if time.monotonic() > deadline:
                    self.fail(
                        f"the file dialog did not offer {self.alarm.name} in {self.music_dir}"
                    )
                self.assertIn(dialog, self.desk.windows.of(pid))

    def start_count(self, seconds: int) -> TimingEvent:
        """A countdown of `seconds` with the alarm music chosen; its start line."""
        self.enter_countdown()
        self.clock.choose_music(self.alarm)
        wait_until(self.start_enabled, what='">" enabled once music was chosen')
        self.clock.fill_box("seconds", str(seconds))
        self.clock.click_strip("countdown_start")
        start = self.clock.wait_timing_event("countdown-start")
        self.assertEqual(start.fields["remaining"], seconds)
        return start

    def wait_tick(self, remaining: int) -> TimingEvent:
        return self.clock.wait_timing_event(
            "countdown-tick", match=lambda t: t.fields["remaining"] == remaining, interval=0.02
        )

    # -- tests ------------------------------------------------------------

    def test_countdown_rings_the_chosen_music_and_the_stop_button_silences_it(self) -> None:
        rec = self.sound.recording
        assert rec is not None
        self.enter_countdown()
        self.assertTrue(
            self.clock.strip_disabled(self.clock.read().shot, "countdown_start"),
            '">" is not greyed out before any music was chosen',
        )

        # Without music ">" does nothing.
        for box, text in (("hours", "0"), ("minutes", "0"), ("seconds", str(COUNT_S))):
            self.clock.fill_box(box, text)
        self.clock.click_strip("countdown_start")
        self.assertTrue(
            holds_for(lambda: self.clock.read().time_face == ZERO, 1.5),
            "a countdown ran without music",
        )
        self.assertEqual(self.clock.timing_events("countdown-start"), [])

        chosen = time.time()
        self.choose_alarm_from_list()
        wait_until(self.start_enabled, what='">" enabled once music was chosen')
        # The music was tried when chosen; then it holds no playback stream.
        wait_until(
            lambda: not self.sound.playback_streams(),
            what="no playback stream held once the music was chosen",
        )

        # The sound server's playback streams are listed all along, beside the
        # readings of the face (a listing between two screenshots would be too rare
        # on a busy machine).
        streams: list[tuple[float, list[str]]] = []  # when listed, what
        listing = threading.Event()

        def list_streams() -> None:
            while not listing.is_set():
                listed = self.sound.playback_streams()
                streams.append((time.time(), listed))
                listing.wait(0.1)

        lister = threading.Thread(target=list_streams, daemon=True)
        clicked = time.time()
        self.clock.click_strip("countdown_start")
        sent = time.time()
        lister.start()
        # 00 00 00 until the first tick, then the count down to 0 a second apart;
        # "--" comes with the 0 (and not before: it was hidden).
        dashed: list[bool] = []

        def ended(rs: list[Reading]) -> bool:
            dashed.append(self.clock.strip_shown(rs[-1].shot, "alarm_stop"))
            return dashed[-1] and rs[-1].time_face == ZERO

        try:
            readings = self.clock.sample_until(ended, timeout=COUNT_S + 12)
        except AssertionError as exc:
            self.fail(f'{exc}; "--" shown: {any(dashed)}')
        finally:
            listing.set()
            lister.join()
        start = self.clock.wait_timing_event("countdown-start")
        self.assertEqual(
            start.fields["remaining"], COUNT_S, f"the count taken from the boxes 0, 0, {COUNT_S}"
        )
        self.assertGreaterEqual(start.epoch, clicked - 0.05)

        # A running count holds no playback stream before its last seconds.
        ready = self.clock.wait_timing_event(
            "countdown-tick", match=lambda t: t.fields["remaining"] == READY_AHEAD_S
        )
        early_lists = [(when, listed) for when, listed in streams if when < ready.epoch]
        self.assertGreaterEqual(
            len(early_lists), 3, "too few listings of the streams before the last seconds"
        )
        held = [
            f'{when - start.epoch:.2f} s after ">": {listed}'
            for when, listed in early_lists
            if listed
        ]
        self.assertFalse(held, f"playback streams held before the count's last {READY_AHEAD_S} s")

        seen = distinct(readings)
        dash_index = dashed.index(True)
        counted = [i for i, r in enumerate(readings) if r.time_face != ZERO]
        if counted:
            end_index = counted[-1] + 1  # the first reading of the final 00 00 00
            self.assertGreaterEqual(dash_index, end_index, '"--" shown before the count ended')
            remaining = [face_seconds(readings[i].time_face) for i in range(counted[0], end_index)]
            self.assertNotIn(None, remaining, f"unreadable counts among {seen}")
            self.assertEqual(
                remaining, sorted(remaining, reverse=True), f"the count went up: {seen}"
            )
            self.assertLessEqual(max(remaining), COUNT_S - 1, f"the counts read in turn: {seen}")
        else:
            end_index = dash_index
        end = readings[end_index]
        # No count shows before it is due: COUNT_S - N seconds after ">".
        early = [
            f"{r.time_face} {r.after - start.epoch:.2f} s after"
            for r in readings[counted[0] if counted else end_index :]
            if r.after - start.epoch < COUNT_S - (face_seconds(r.time_face) or 0) - 0.1
        ]
        self.assertFalse(early, 'counts shown before they were due after ">"')
        if max(widest_gap(readings), readings[0].before - sent) < 0.8:
            # Sampled densely enough to see every count: none left out, and
            # "--" with the 0.
            counts = [f"00:00:{n:02d}" for n in range(COUNT_S - 1, 0, -1)]
            self.assertEqual(seen, [ZERO, *counts, ZERO], "the counts read in turn")
            self.assertLess(
                end.before - start.epoch, COUNT_S + 1.6, "00:00:00 read long after it was due"
            )
            self.assertLess(
                readings[dash_index].before - end.after, 0.5, '"--" came well after the 0'
            )

        # The alarm is heard about COUNT_S s after ">", and not before: choosing
        # the music opened it without playing it.
        wait_until(lambda: rec.first_sound(since=chosen), timeout=10, what="the alarm on the sink")
        onset = rec.first_sound(since=chosen)
        assert onset is not None
        after_start = f'sound {onset - start.epoch:.2f} s after ">"'
        self.assertGreater(onset - start.epoch, COUNT_S - 0.5, after_start)
        self.assertLess(onset - start.epoch, COUNT_S + 2.0, after_start)
        # On time: with the zero the clock shows (generous for a busy machine; the
        # benchmark holds it to 100 ms).
        zero = self.clock.wait_timing_event(
            "countdown-tick", match=lambda t: t.fields["remaining"] == 0
        )
        self.assertLess(abs(onset - zero.epoch), 0.3, f"sound {onset - zero.epoch:+.3f} s after 0")
        # From the start of the music: its low tone first.
        rec.wait_recorded(onset + HEAD_S + 0.4)
        head = rec.pitch(onset + 0.05, onset + HEAD_S - 0.2)
        self.assertAlmostEqual(
            head, HEAD_HZ, delta=60, msg="the first second heard is not the music's start"
        )
        self.assertGreater(
            rec.sound_seconds(onset, onset + HEAD_S + 0.3), HEAD_S, "the alarm broke off"
        )
        self.assertAlmostEqual(
            rec.pitch(onset + HEAD_S + 0.1, onset + HEAD_S + 0.3), BODY_HZ, delta=150
        )

        # "--" stops the music at once (long before its end) and goes away.
        self.clock.click_strip("alarm_stop")
        stopped = time.time()
        self.clock.wait_strip(shown=(), hidden=("alarm_stop",), what='"--" hidden once pressed')
        rec.wait_recorded(onset + ALARM_S + 1.0)
        last = rec.last_sound(since=onset, until=onset + ALARM_S + 1.0)
        assert last is not None
        played = (
            f'the music went on {last - stopped:.2f} s after "--" '
            f"({last - onset:.2f} s of {ALARM_S:.0f} s played)"
        )
        self.assertLess(last - stopped, 1.5, played)
        self.assertLess(last - onset, ALARM_S - 0.5, played)
        self.assertEqual(
            rec.sound_seconds(stopped + 1.5, onset + ALARM_S + 1.0), 0.0, "sound after the stop"
        )
        self.assertEqual(self.clock.read().time_face, ZERO)
        # Silenced, the alarm lets its playback stream go until the next count.
        wait_until(
            lambda: not self.sound.playback_streams(),
            what='the playback stream to go once "--" silenced the alarm',
        )
        self.assertTrue(
            holds_for(lambda: not self.sound.playback_streams(), 1.0),
            f"a playback stream came back: {self.sound.playback_streams()}",
        )

    def test_a_countdown_stopped_in_its_middle_rings_at_its_true_zero(self) -> None:
        rec = self.sound.recording
        assert rec is not None
        start = self.start_count(STALLED_COUNT_S)
        self.wait_tick(STALLED_COUNT_S - 2)
        _, went_on = self.clock.stall(STALL_S)
        true_zero = start.epoch + STALLED_COUNT_S

        # The first tick after the stall shows what is left of the count, at once.
        after = self.clock.wait_timing_event(
            "countdown-tick", match=lambda t: t.epoch >= went_on - 0.05
        )
        self.assertLess(after.epoch - went_on, 0.5, "no tick at once after the stall")
        left = true_zero - after.epoch
        self.assertEqual(after.fields["remaining"], math.ceil(left), f"{left:.2f} s were left")
        # The zero comes when it was due, and the alarm with it.
        zero = self.wait_tick(0)
        self.assertLess(abs(zero.epoch - true_zero), 0.1, f"0 {zero.epoch - true_zero:+.3f} s late")
        wait_until(lambda: rec.first_sound(since=start.epoch), timeout=10, what="the alarm")
        onset = rec.first_sound(since=start.epoch)
        assert onset is not None
        late = onset - true_zero
        print(f"\nthe alarm after a {STALL_S:.0f} s stop: {late:+.3f} s against the true zero")
        self.assertLess(abs(late), 0.3, f"the alarm {late:+.3f} s against the true zero")

    def test_a_zero_passed_while_stopped_rings_once_when_it_goes_on(self) -> None:
        rec = self.sound.recording
        assert rec is not None
        # Stopped with 6 s left, before the music is made ready for the zero, and
        # for longer than that.
        count_s = READY_AHEAD_S + 2
        start = self.start_count(count_s)
        self.wait_tick(count_s - 1)
        _, went_on = self.clock.stall(count_s + 1.0)

        zero = self.wait_tick(0)
        self.assertLess(zero.epoch - went_on, 0.5, "the zero did not come at once")
        wait_until(lambda: rec.first_sound(since=start.epoch), timeout=10, what="the alarm")
        onset = rec.first_sound(since=start.epoch)
        assert onset is not None
        print(f"\nthe alarm of a zero passed while stopped: {onset - went_on:+.3f} s after SIGCONT")
        self.assertGreater(onset, went_on - 0.05, "the alarm sounded while the clock was stopped")
        self.assertLess(onset - went_on, 1.0, f"the alarm {onset - went_on:.2f} s after going on")
        self.clock.wait_time_face(ZERO)
        self.assertTrue(self.clock.strip_shown(self.clock.read().shot, "alarm_stop"))
        # Once: the music from its start to its end in one piece, and no count after.
        rec.wait_recorded(onset + ALARM_S + 1.0)
        heard = [(s, d) for s, d in rec.bursts() if s >= start.epoch]
        self.assertEqual(len(heard), 1, f"sound heard in pieces: {heard}")
        self.assertAlmostEqual(heard[0][1], ALARM_S, delta=0.5, msg=f"heard {heard}")
        ticks = self.clock.timing_events("countdown-tick")
        self.assertEqual(ticks[-1], zero, "countdown ticks after the zero")

    def test_a_letter_in_a_box_is_refused_with_a_message(self) -> None:
        self.enter_countdown()
        self.clock.choose_music(self.alarm)
        wait_until(self.start_enabled, what='">" enabled once music was chosen')
        self.clock.fill_box("minutes", "a")
        self.clock.fill_box("seconds", "2")

        before = self.desk.windows.of(self.clock.proc.pid)
        self.clock.click_strip("countdown_start")
        box = self.clock.wait_message_box(before, what="a message box about the box's text")
        self.assertEqual(self.desk.windows.name(box), "Lumora v3")
        self.assertEqual(self.clock.message_box_text(box), "«a» не является целым числом")
        self.desk.input.key("Return")
        self.clock.wait_closed(box, what="the message box to close on Return")

        # No count starts: the face stays at 00 00 00 and nothing ticks.
        self.assertTrue(
            holds_for(lambda: self.clock.read().time_face == ZERO, 2.5),
            f"a count ran after the refusal: {self.clock.read().time_face}",
        )
        self.assertEqual(self.clock.timing_events("countdown-tick"), [])
        self.assertTrue(self.clock.strip_hidden(self.clock.read().shot, "alarm_stop"))
        self.assertTrue(self.clock.info().viewable)

    def test_music_deleted_before_the_count_says_so_at_the_zero(self) -> None:
        music = self.music_dir / "gone.wav"
        make_tone(music, [(HEAD_HZ, 1.0)])
        text = self.wait_box_at_the_zero(music, before_start=music.unlink)
        self.assertEqual(text, f"Не удаётся открыть файл «{music}»: файла нет")


def sound_cards() -> list[str]:
    """The machine's ALSA playback devices."""
    return sorted(p.name for p in Path("/dev/snd").glob("pcmC*D*p"))


class NoSoundOutputTest(CountdownSteps):
    """A desktop with no sound server, on a machine with no sound card: the
    alarm would play to nothing, and says so when it is to start."""

    @classmethod
    def setUpClass(cls) -> None:
        if sound_cards():
            raise unittest.SkipTest(f"this machine has sound cards: {sound_cards()}")
        super().setUpClass()
        cls.alarm = cls.desk.session.workdir / "alarm.wav"
        make_tone(cls.alarm, [(HEAD_HZ, 1.0)])

    def test_an_alarm_that_cannot_be_heard_says_so(self) -> None:
        self.assertNotIn("PULSE_SERVER", self.desk.session.env)
        text = self.wait_box_at_the_zero(self.alarm)
        self.assertEqual(
            text, f"Не удаётся открыть файл «{self.alarm}»: нет устройства для вывода звука"
        )


class NoSoundModuleTest(CountdownSteps):
    """A clock whose sound module is not where it looks (LUMORA_SOUND_MODULE names a
    file that is not there): it runs on, its tick is silent, and music chosen for the
    alarm is said to be unplayable at once, in the program's words."""

    def module(self) -> Path:
        return self.desk.session.workdir / "no-such-module.so"

    def clock_env(self) -> dict[str, str]:
        return {"LUMORA_SOUND_MODULE": str(self.module())}

    def test_the_tick_is_silent_and_chosen_music_says_why_it_cannot_play(self) -> None:
        self.clock.choose("Настройки", "Звук")
        self.clock.wait_wall_clock()  # ticking on
        music = self.desk.session.workdir / "alarm.wav"
        make_tone(music, [(HEAD_HZ, 1.0)])
        self.enter_countdown()
        before = self.desk.windows.of(self.clock.proc.pid)
        dialog = self.clock.open_file_dialog()
        self.desk.input.type_text(str(music))
        self.desk.input.key("Return")
        self.clock.wait_closed(dialog, what="the file dialog to close on a typed path")
        box = self.clock.wait_message_box(before, what="a message box about the music")
        self.assertEqual(
            self.clock.message_box_text(box),
            f"Не удаётся открыть файл «{music}»: не загружается модуль звука",
        )
        self.desk.input.key("Return")
        self.clock.wait_closed(box, what="the message box to close on Return")
        self.assertFalse(self.start_enabled(), '">" enabled without music')
        self.assertTrue(self.clock.info().viewable)
        said = [line for line in self.clock.other_stderr_lines() if "sound module" in line]
        self.assertEqual(len(said), 1, f"the clock's stderr: {self.clock.other_stderr_lines()}")
        self.assertIn(str(self.module()), said[0])


class BrokenSoundModuleTest(NoSoundModuleTest):
    """The same with a sound module that is no library at all."""

    def module(self) -> Path:
        path = self.desk.session.workdir / "broken-module.so"
        path.write_bytes(b"\x7fELF, but not a library")
        return path


if __name__ == "__main__":
    unittest.main()
