#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/main_window_model.h"
#include "model/services.h"

// The filter of the music file dialog, as caption|pattern;pattern;...
inline constexpr std::string_view kMusicFileFilter =
    "Музыкальные файлы|*.AC3;*.AAC;*.MIDI;*.MP1;*.MP2;*.MP3;*.MP4;*.WAV;*.WMA;";

// A caption|pattern;pattern filter in the "Caption (*.a *.b)" form of Qt's file dialog.
std::string DialogNameFilter(std::string_view filter);

// Reads a countdown box as a whole number: decimal digits after optional blanks and a
// sign. Throws std::runtime_error naming the text when it is anything else.
std::int32_t ReadWholeNumber(const std::string& text);

// The music note pressed: the user picks the alarm music, which is opened, not played.
void SpeedButton1Click(MainWindowModel& m, Services& s);
// ">" pressed: the count is taken from the boxes and counting starts (or goes on in its
// rhythm, restarted from the boxes).
void SpeedButton2Click(MainWindowModel& m);
// The countdown tick: the date redrawn, one second less, at 0 the alarm music.
void Timer2Timer(MainWindowModel& m, Services& s);
// "--" pressed: the alarm music stops and rewinds.
void SpeedButton3Click(MainWindowModel& m, Services& s);
