#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "model/cell.h"
#include "model/timer_flag.h"

// A button or edit box of the control strip along the window's top edge.
struct StripControl {
  int Left = 0;
  int Top = 0;
  int Width = 17;
  int Height = 17;
  bool Visible = false;
  bool Enabled = true;
  std::string Text;  // caption of a button, contents of an edit box

  friend bool operator==(const StripControl&, const StripControl&) = default;
};

enum class FormStyle { Normal, StayOnTop };

// The colour settings window (TForm2) as the main window's handlers see it: where it
// stands on the screen and whether it is shown.
struct ColourWindowState {
  int Left = 195;
  int Top = 482;
  bool Visible = false;

  friend bool operator==(const ColourWindowState&, const ColourWindowState&) = default;
};

// The main window (TForm1) as plain data: its cells, strip controls, menu ticks, timers
// and the program-wide integers. Handlers change it; the Qt layer draws what it says.
struct MainWindowModel {
  static constexpr int kCellCount = 204;

  MainWindowModel();  // the strip as designed; the faces are laid by LayDefaultFaces

  // Cell n of the window, Image1 to Image204.
  Cell& Image(int n) {
    if (n < 1 || n > kCellCount) throw std::out_of_range("no such cell");
    return cells[static_cast<std::size_t>(n - 1)];
  }
  const Cell& Image(int n) const { return const_cast<MainWindowModel*>(this)->Image(n); }

  std::array<Cell, kCellCount> cells{};

  // Window position on the screen and client size.
  int Left = 311;
  int Top = 153;
  int ClientWidth = 811;
  int ClientHeight = 334;
  FormStyle formStyle = FormStyle::Normal;
  ColourWindowState Form2;  // the colour settings window beside this one

  // The control strip, in keyboard focus order first, then the speed buttons.
  StripControl Button1;       // "X": close
  StripControl Button3;       // "-": shrink the display
  StripControl Button4;       // "+": grow the display
  StripControl Button2;       // ">": start the stopwatch
  StripControl Button5;       // "||": pause the stopwatch
  StripControl Button6;       // "-": reset the stopwatch
  StripControl Edit1;         // countdown hours
  StripControl Edit2;         // countdown minutes
  StripControl Edit3;         // countdown seconds
  StripControl SpeedButton1;  // music note: choose the alarm music
  StripControl SpeedButton2;  // ">": start the countdown
  StripControl SpeedButton3;  // "--": stop the alarm music

  // Hidden count texts: hours, minutes and seconds last counted.
  std::string Label1;
  std::string Label2;
  std::string Label3;

  // Ticks of the popup menu's self-ticking items.
  bool N1 = false;   // "Таймер": countdown mode
  bool N2 = false;   // "Секундомер": stopwatch mode
  bool N4 = false;   // "Настройки цветов": colour settings window shown
  bool N5 = false;   // "Звук": tick sound
  bool N6 = false;   // "Убрать кнопки": strip hidden
  bool N12 = false;  // "Поверх всех окон": always on top

  // The alarm music player's state as the handlers see it.
  bool MusicOpening = false;        // a chosen file is being opened
  bool AlarmWaitsForMusic = false;  // the countdown ended while its music was being opened

  TimerFlag Timer1;             // stopwatch tick
  TimerFlag Timer2;             // countdown tick
  TimerFlag Timer3{true};       // clock tick
  bool TrayIconEnabled = true;  // false once the window closes: the icon ignores the mouse

  // Program-wide integers.
  std::int32_t TimeColorIndex = 1;
  std::int32_t TimeDotsColorIndex = 2;
  std::int32_t DateColorIndex = 3;
  std::int32_t DateDotsColorIndex = 9;
  std::int32_t ScaleCounter = 22;     // scaling steps taken; 22 is the default size
  std::int32_t ElapsedSeconds = 0;    // seconds counted by the stopwatch
  std::int32_t RemainingSeconds = 0;  // seconds left of the countdown

  friend bool operator==(const MainWindowModel&, const MainWindowModel&) = default;
};

// A self-ticking menu item is clicked: its tick flips before its handler runs. "Таймер"
// and "Секундомер" untick each other; either may be unticked again, which is clock mode.
void FlipMenuTick(MainWindowModel& m, bool MainWindowModel::*tick);
