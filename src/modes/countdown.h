// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/main_window_model.h"
#include "model/services.h"

// The filter of the music file dialog, as caption|pattern;pattern;...
inline constexpr std::string_view kMusicFileFilter =
    "Музыкальные файлы|*.AC3;*.AAC;*.MIDI;*.MP1;*.MP2;*.MP3;*.MP4;*.WAV;*.WMA;";

// Reads a countdown box as a whole number: decimal digits after optional blanks and a
// sign. Throws std::runtime_error naming the text when it is anything else.
std::int32_t ReadWholeNumber(const std::string& text);

// The music note pressed: the file dialog is shown for the user to pick the alarm music.
void ChooseAlarmMusic(MainWindowModel& m, Services& s);
// The file dialog closed: a chosen file starts to open (not to play), and ">" is enabled
// once it has opened; a cancelled dialog changes nothing.
void MusicDialogClosed(MainWindowModel& m, Services& s, const std::optional<std::string>& path);
// The player has opened the chosen music: ">" can start a countdown, and an alarm that
// came while the music was being opened plays now.
void MusicOpened(MainWindowModel& m, Services& s);
// The player could not open the chosen music: its message is raised; ">" stays as it was.
void MusicOpenFailed(MainWindowModel& m, const std::string& message);
// The alarm music could not be played at the countdown's zero (its file deleted, moved or
// changed since it was chosen): the player's message is raised. The countdown has ended as
// it would have.
void MusicPlayFailed(MainWindowModel& m, const std::string& message);
// ">" pressed: the count is taken from the boxes and counting starts (or goes on in its
// rhythm, restarted from the boxes). The count's zero is fixed on the elapsed clock.
void StartCountdown(MainWindowModel& m, Services& s);
// The countdown tick: the date redrawn, the whole seconds left to the zero shown (with the
// tick sound), and once the zero has come, the alarm music (as soon as it has opened, when
// it is still being opened). A tick that comes late shows what is left at once; one that
// comes early changes nothing.
void CountdownTick(MainWindowModel& m, Services& s);
// "--" pressed: the alarm music stops and rewinds, or does not start when it is still
// being opened.
void StopAlarm(MainWindowModel& m, Services& s);

// When, on the elapsed clock, the running countdown's next tick is due, `nowMs` being now:
// the moment its count next changes, or, for a count below 0, the next second in its rhythm.
std::int64_t CountdownNextTickMs(const MainWindowModel& m, std::int64_t nowMs);
