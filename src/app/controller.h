// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QObject>
#include <array>
#include <functional>
#include <memory>

#include "app/colour_settings_window.h"
#include "app/elapsed_clock.h"
#include "app/end_signals.h"
#include "app/main_window.h"
#include "app/qt_services.h"
#include "app/timing_log.h"
#include "display/clock_tick.h"
#include "model/main_window_model.h"
#include "shell/timers.h"

class QSystemTrayIcon;

// The program's one controller: it owns the model, the platform services and the timers,
// runs every handler on the model and then brings both windows up to date. The two windows
// are its views: each tells it what the user did, and draws what the model says.
class Controller : public QObject {
  Q_OBJECT

 public:
  // Makes the main window and runs MainWindowCreated (the colour settings window is made
  // when it is first shown); with
  // `resetLayout` ("--reset-layout") the window starts with the default layout, which the
  // close then writes.
  explicit Controller(bool resetLayout = false);
  ~Controller() override;

  // Shows the main window, and the tray icon once the window is up.
  void Start();

  const MainWindowModel& model() const { return model_; }
  MainWindow& mainWindow() { return *mainWindow_; }
  // The colour settings window, made when it is first wanted.
  ColourSettingsWindow& colourWindow();
  QtServices& services() { return *services_; }

  // What a handler may change: anything; only which cells are lit (the clock tick, the
  // date tick); those and when the count's next tick is due (a count tick; one that ends
  // its count changes anything); or only what the windows show already (where the window
  // system has put a window, the text typed into a box), so that nothing is redrawn or
  // placed anew after it.
  enum class Changes { Anything, CellVisibility, Count, AlreadyShown };
  // Where a handler's failure goes: the error box, or (while the program is being ended
  // by the system, when nobody may be there to read a box) a line on stderr.
  enum class Failures { Shown, Logged };
  // Runs a handler on the model, tells of a failure, then brings both windows up to date
  // with the model. False when the handler failed.
  bool Run(const std::function<void()>& handler, Changes changes = Changes::Anything,
           Failures failures = Failures::Shown);
  bool Run(void (*handler)(MainWindowModel&, Services&));

  // Closes the main window as its "X" does: MainWindowClosing, and when the settings are written,
  // the windows go and the program's event loop ends. When they cannot be written, the
  // box says so and offers to end without saving; until then the window stays open. False
  // when the close failed.
  bool Close();
  // Ends the program as the system asks (SIGTERM, SIGHUP, SIGINT): the same close, but a
  // failed write of the settings goes to stderr and does not keep the program.
  void End();
  // The session is about to end or is saved (a logout): the settings are written now, and
  // a failure goes to stderr; nothing waits for the user.
  void SaveForSession();
  // Another start of the program found this one: the main window comes into view.
  void AnotherStart();

 private:
  // What happens in the model when a timer fires, the user does something in a window, or
  // the platform answers or asks the program to end.
  void ConnectTimers();
  void ConnectWindows();
  void ConnectPlatform();
  void Finish();  // the windows go and the event loop ends
  void ShowTrayIcon();
  const QIcon& Icon();  // the program's icon, read when first wanted
  // The close the user chose after a failed write: the program ends, the file as it is.
  void EndWithoutSaving();
  // The model takes the main window's place from the window system before the settings
  // are written, also in the middle of a drag.
  void TakePlaceFromWindowSystem();
  // The window manager put the window where nothing of it is on any screen, though the
  // place asked for had something on one: its size made it do so.
  void CheckPlacedWhereSeen();
  // One line on stderr when this run shows the default layout in place of the file's.
  void SayDefaultLayoutShown();
  // A place read from the settings that is off every screen is brought onto the nearest.
  void KeepOnAScreen();
  void ClockTimerFired();
  void DateTimerFired();
  // The stopwatch's and the countdown's timers: which platform timer, the model's flag,
  // the tick it runs and its timing lines.
  struct CountTimer {
    PlatformTimer timer;
    TimerFlag MainWindowModel::*flag;
    void (*tick)(MainWindowModel&, Services&);
    const char* ticked;
    const char* started;
  };
  static const std::array<CountTimer, 2> kCountTimers;
  void CountTimerFired(const CountTimer& count);
  void Sync(Changes changes);
  void SyncTimers();
  void SyncMusicCountdown();

  MainWindowModel model_;
  std::unique_ptr<MainWindow> mainWindow_;
  std::unique_ptr<ColourSettingsWindow> colourWindow_;
  std::unique_ptr<QtServices> services_;
  QSystemTrayIcon* tray_ = nullptr;  // shows the main window's popup menu, once shown
  QIcon icon_;
  ClockRhythm clockRhythm_;
  TimerPlan timerPlan_;
  TimingLog timing_;
  std::array<WakeTimer, kPlatformTimers> timers_;                   // by PlatformTimer
  std::array<std::uint32_t, kPlatformTimers> countStartsLogged_{};  // the count timers' starts
  EndSignals endSignals_;
  std::uint32_t broughtToFrontSeen_ = 0;
  bool started_ = false;  // the main window has been shown
  bool closed_ = false;
  bool defaultLayoutSaid_ = false;
};
