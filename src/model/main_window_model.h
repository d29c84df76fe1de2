// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/cell.h"
#include "model/timer_flag.h"

// What kind of control of the strip a StripControl is.
enum class StripKind { Button, SpeedButton, Edit };

// Which controls of the strip come and go together: the three always there in clock
// mode, the stopwatch's buttons, the countdown's boxes and buttons, and "--", which marks
// alarm music that is playing.
enum class StripGroup { Clock, Stopwatch, Countdown, AlarmStop };

// A button or edit box of the control strip along the window's top edge. Its name, kind,
// group and place are fixed when the window is designed; the rest changes as it runs.
struct StripControl {
  const char* name = "";  // the control's designer name, "Button1" ... "SpeedButton3"
  StripKind kind = StripKind::Button;
  StripGroup group = StripGroup::Clock;
  int Left = 0;
  int Top = 0;
  int Width = 17;
  int Height = 17;
  bool Visible = false;
  bool Enabled = true;
  std::string Text;  // caption of a button, contents of an edit box

  friend bool operator==(const StripControl& a, const StripControl& b) {
    return std::string_view(a.name) == b.name && a.kind == b.kind && a.group == b.group &&
           a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height &&
           a.Visible == b.Visible && a.Enabled == b.Enabled && a.Text == b.Text;
  }
};

enum class FormStyle { Normal, StayOnTop };

// The colour settings window as the main window's handlers see it: where it
// stands on the screen and whether it is shown.
struct ColourWindowState {
  int Left = 195;
  int Top = 482;
  bool Visible = false;

  friend bool operator==(const ColourWindowState&, const ColourWindowState&) = default;
};

// Where a cell stands and how large it is, in pixels of the window's client area.
struct CellBox {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  friend bool operator==(const CellBox&, const CellBox&) = default;
};

// The window's layout as the settings file gave it at start: its place and size, every
// cell's place and size, and the scale step. Where this run shows something else for
// itself (a place brought onto a screen, a layout that showed nothing), the close writes
// the file's own back, so a start that had to help out changes nothing in the file.
struct StoredLayout {
  int Left = 0;
  int Top = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  std::int32_t ScaleCounter = 0;
  std::array<CellBox, 204> cells{};  // Image1 to Image204
  bool placeForThisRun = false;      // the place shown is this run's own
  bool layoutForThisRun = false;     // the whole layout shown is this run's own

  friend bool operator==(const StoredLayout&, const StoredLayout&) = default;
};

// The main window as designed: its place on a first start, its client size at the design
// scale, that scale step, and the palette index each colour group starts with (time
// digits, time separators, date digits, date separators).
inline constexpr int kDesignLeft = 311;
inline constexpr int kDesignTop = 153;
inline constexpr int kDesignClientWidth = 811;
inline constexpr int kDesignClientHeight = 334;
inline constexpr std::int32_t kDesignScaleCounter = 22;
inline constexpr std::array<std::int32_t, 4> kDesignColourIndices = {1, 2, 3, 9};

// The main window as plain data: its cells, strip controls, menu ticks, timers
// and the program-wide integers. Handlers change it; the Qt layer draws what it says.
struct MainWindowModel {
  static constexpr int kCellCount = 204;

  // The strip as designed; the faces are laid by LayDefaultFaces.

  // Cell n of the window, Image1 to Image204.
  Cell& Image(int n) {
    if (n < 1 || n > kCellCount) throw std::out_of_range("no such cell");
    return cells[static_cast<std::size_t>(n - 1)];
  }
  const Cell& Image(int n) const { return const_cast<MainWindowModel*>(this)->Image(n); }

  std::array<Cell, kCellCount> cells{};

  // Window position on the screen and client size.
  int Left = kDesignLeft;
  int Top = kDesignTop;
  int ClientWidth = kDesignClientWidth;
  int ClientHeight = kDesignClientHeight;
  FormStyle formStyle = FormStyle::Normal;
  ColourWindowState colourWindow;  // the colour settings window beside this one
  StoredLayout stored;             // the layout the settings file gave, where it is not shown

  // The control strip, as designed: object name, kind, group, Left, Top, width, height,
  // shown at start, enabled, caption. Keyboard focus goes through them in this order;
  // speed buttons take none.
  using K = StripKind;
  using G = StripGroup;
  // clang-format off
  StripControl closeButton         {"Button1",      K::Button,      G::Clock,     -1,  0, 17, 17, true,  true,  "X"};
  StripControl shrinkButton        {"Button3",      K::Button,      G::Clock,     24,  0, 17, 17, true,  true,  "-"};
  StripControl growButton          {"Button4",      K::Button,      G::Clock,     40,  0, 17, 17, true,  true,  "+"};
  StripControl stopwatchStartButton{"Button2",      K::Button,      G::Stopwatch, 64,  0, 17, 17, false, true,  ">"};
  StripControl stopwatchPauseButton{"Button5",      K::Button,      G::Stopwatch, 80,  0, 17, 17, false, true,  "||"};
  StripControl stopwatchResetButton{"Button6",      K::Button,      G::Stopwatch, 96,  0, 17, 17, false, true,  "-"};
  StripControl hoursBox            {"Edit1",        K::Edit,        G::Countdown, 176, 0, 25, 17, false, true,  ""};
  StripControl minutesBox          {"Edit2",        K::Edit,        G::Countdown, 200, 0, 25, 17, false, true,  ""};
  StripControl secondsBox          {"Edit3",        K::Edit,        G::Countdown, 224, 0, 25, 17, false, true,  ""};
  StripControl musicButton         {"SpeedButton1", K::SpeedButton, G::Countdown, 160, 0, 17, 17, false, true,  ""};
  StripControl countdownStartButton{"SpeedButton2", K::SpeedButton, G::Countdown, 248, 0, 17, 17, false, false, ">"};
  StripControl alarmStopButton     {"SpeedButton3", K::SpeedButton, G::AlarmStop, 264, 0, 17, 17, false, true,  "--"};
  // clang-format on

  // The twelve controls of the strip in the order above.
  static constexpr std::size_t kStripSize = 12;
  std::array<StripControl*, kStripSize> Strip() {
    return {&closeButton,
            &shrinkButton,
            &growButton,
            &stopwatchStartButton,
            &stopwatchPauseButton,
            &stopwatchResetButton,
            &hoursBox,
            &minutesBox,
            &secondsBox,
            &musicButton,
            &countdownStartButton,
            &alarmStopButton};
  }
  std::array<const StripControl*, kStripSize> Strip() const {
    const auto all = const_cast<MainWindowModel*>(this)->Strip();
    std::array<const StripControl*, kStripSize> out{};
    std::copy(all.begin(), all.end(), out.begin());
    return out;
  }

  // Hidden count texts: hours, minutes and seconds last counted.
  std::string countHours;
  std::string countMinutes;
  std::string countSeconds;

  // Ticks of the popup menu's self-ticking items.
  bool countdownMode = false;      // "Таймер": countdown mode
  bool stopwatchMode = false;      // "Секундомер": stopwatch mode
  bool colourWindowShown = false;  // "Настройки цветов": colour settings window shown
  bool tickSound = false;          // "Звук": tick sound
  bool stripHidden = false;        // "Убрать кнопки": strip hidden
  bool stayOnTop = false;          // "Поверх всех окон": always on top
  // "Запускать при входе в систему": the clock starts at login. Not the model's to keep:
  // it shows what the system has, read whenever the menu opens.
  bool startAtLogin = false;

  // The alarm music player's state as the handlers see it.
  bool MusicOpening = false;        // a chosen file is being opened
  bool AlarmWaitsForMusic = false;  // the countdown ended while its music was being opened

  TimerFlag stopwatchTimer;     // stopwatch tick
  TimerFlag countdownTimer;     // countdown tick
  TimerFlag clockTimer{true};   // clock tick
  bool TrayIconEnabled = true;  // false once the window closes: the icon ignores the mouse

  // The main window shown, or hidden with only the tray icon left.
  bool mainWindowShown = true;
  // How often the window was asked to come to the front (restored, raised and focused):
  // the Qt layer does it once for each new value.
  std::uint32_t mainWindowBroughtToFront = 0;

  // Program-wide integers.
  std::int32_t TimeColorIndex = kDesignColourIndices[0];
  std::int32_t TimeDotsColorIndex = kDesignColourIndices[1];
  std::int32_t DateColorIndex = kDesignColourIndices[2];
  std::int32_t DateDotsColorIndex = kDesignColourIndices[3];
  std::int32_t ScaleCounter = kDesignScaleCounter;  // scaling steps taken
  std::int32_t ElapsedSeconds = 0;                  // whole seconds the stopwatch shows
  std::int32_t RemainingSeconds = 0;                // whole seconds the countdown shows left

  // What the two counts are measured from, in milliseconds on the elapsed clock
  // (Services::ElapsedMs, which runs on through a suspend): the counts above are the whole
  // seconds of these, whenever a tick looks.
  std::int64_t stopwatchBankedMs = 0;    // running time of the stopwatch's runs before this one
  std::int64_t stopwatchRunSinceMs = 0;  // when the present run began (while stopwatchTimer runs)
  // When the countdown reaches 0 (while countdownTimer runs). A count below 0 never ends: then it
  // is the moment of the count's first tick, whose rhythm the later ticks keep.
  std::int64_t countdownZeroMs = 0;

  friend bool operator==(const MainWindowModel&, const MainWindowModel&) = default;
};

// A self-ticking menu item is clicked: its tick flips before its handler runs. "Таймер"
// and "Секундомер" untick each other; either may be unticked again, which is clock mode.
void FlipMenuTick(MainWindowModel& m, bool MainWindowModel::*tick);

// Shows or hides every strip control of one group.
void SetStripGroupVisible(MainWindowModel& m, StripGroup group, bool visible);
