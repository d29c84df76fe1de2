// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controller.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "app/message_box.h"
#include "app/platform.h"
#include "app/swatch_pictures.h"
#include "appearance/colour_window.h"
#include "display/layout.h"
#include "display/window_placement.h"
#include "modes/countdown.h"
#include "modes/stopwatch.h"
#include "settings/params.h"
#include "settings/stored_layout.h"
#include "shell/autostart.h"
#include "shell/controls.h"
#include "shell/form_lifecycle.h"
#include "shell/run_handler.h"
#include "shell/tray.h"

namespace {

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addPixmap(QPixmap::fromImage(
        ProgramPicture(QStringLiteral(":/icon/lumora-%1.png").arg(size), "PNG")));
  return icon;
}

// The screens' rectangles, as Qt has them now.
std::vector<Rect> Screens() {
  std::vector<Rect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    screens.push_back({g.x(), g.y(), g.width(), g.height()});
  }
  return screens;
}

}  // namespace

Controller::Controller(bool resetLayout) : model_(DefaultMainWindow()) {
  mainWindow_ = std::make_unique<MainWindow>(model_);
  services_ = std::make_unique<QtServices>(mainWindow_.get());

  ConnectTimers();
  ConnectWindows();
  ConnectPlatform();

  Run(MainWindowCreated);
  if (resetLayout) Run([this] { ResetLayout(model_); });
  if (const std::optional<std::string> problem = services_->SettingsProblem())
    std::fprintf(stderr, "lumora: %s\n", problem->c_str());
  if (model_.stored.layoutForThisRun) SayDefaultLayoutShown();
  KeepOnAScreen();
  mainWindow_->LetWindowSystemRepaint();
}

Controller::~Controller() {
  delete tray_;  // before the menu it shows goes with the main window
}

void Controller::Start() {
  started_ = true;
  mainWindow_->SyncVisibility(false);
  // The face comes first; the window's icon and the tray icon follow as soon as it is up.
  QTimer::singleShot(0, this, &Controller::ShowTrayIcon);
}

const QIcon& Controller::Icon() {
  if (icon_.isNull()) icon_ = ProgramIcon();
  return icon_;
}

void Controller::ShowTrayIcon() {
  if (tray_ || closed_) return;
  mainWindow_->setWindowIcon(Icon());
  tray_ = new QSystemTrayIcon(Icon(), this);
  tray_->setToolTip(QStringLiteral("Lumora"));
  tray_->setContextMenu(mainWindow_->PopupMenu());
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::Trigger) Run(TrayIconClicked);
    // A right click on the icon. An XEmbed tray's has opened the menu already, and a tray
    // that draws the menu itself never asks; a StatusNotifierItem host that draws none
    // (swaybar) asks the icon for its menu: it opens where the pointer is.
    QMenu* menu = mainWindow_->PopupMenu();
    if (r == QSystemTrayIcon::Context && model_.TrayIconEnabled && !menu->isVisible())
      menu->popup(QCursor::pos());
  });
  tray_->show();
}

const std::array<Controller::CountTimer, 2> Controller::kCountTimers = {{
    {kStopwatchTimer, &MainWindowModel::stopwatchTimer, StopwatchTick, "stopwatch-tick",
     "stopwatch-start"},
    {kCountdownTimer, &MainWindowModel::countdownTimer, CountdownTick, "countdown-tick",
     "countdown-start"},
}};

void Controller::ConnectTimers() {
  for (const CountTimer& count : kCountTimers)
    connect(&timers_[count.timer], &WakeTimer::timeout, this,
            [this, &count] { CountTimerFired(count); });
  connect(&timers_[kClockTimer], &WakeTimer::timeout, this, &Controller::ClockTimerFired);
  connect(&timers_[kDateTimer], &WakeTimer::timeout, this, &Controller::DateTimerFired);
}

void Controller::ConnectWindows() {
  MainWindowModel& m = model_;
  Services& s = *services_;
  connect(mainWindow_.get(), &MainWindow::menuChosen, this,
          [this, &m, &s](const MenuItem* item) { Run([&] { ChooseMenuItem(m, s, *item); }); });
  connect(mainWindow_.get(), &MainWindow::menuOpening, this, [this] { Run(MenuOpening); });
  connect(mainWindow_.get(), &MainWindow::stripClicked, this,
          [this, &m, &s](std::size_t i) { Run([&] { StripClick(m, s, i); }); });
  connect(mainWindow_.get(), &MainWindow::stripEdited, this,
          [this, &m](std::size_t i, const QString& text) {
            Run([&] { StripEdited(m, i, text.toStdString()); }, Changes::AlreadyShown);
          });
  // The model follows the windows' places, so a tick during a drag leaves them where they
  // are. Where the window system keeps places to itself (Wayland), what Qt says is no
  // place, and the stored one stays.
  connect(mainWindow_.get(), &MainWindow::placeChanged, this, [this, &m](QPoint p) {
    if (!WindowPlacesKnown()) return;
    // Moved elsewhere than the program asked for with the left button held: the window
    // manager moves it for the user (as with Alt and a drag).
    const bool byUser = (p.x() != m.Left || p.y() != m.Top) && started_ && LeftButtonHeld();
    Run([&] { MainWindowMoved(m, p.x(), p.y(), byUser); }, Changes::AlreadyShown);
    CheckPlacedWhereSeen();
  });
  // A drag is the user's move: the place shown is the one to keep.
  connect(mainWindow_.get(), &FramelessWindow::moved, this, [this, &m] {
    Run([&] {
      WindowMovedByUser(m);
      MainWindowDragged(m);
    });
  });
  connect(mainWindow_.get(), &MainWindow::closeRequested, this, &Controller::Close);
  connect(mainWindow_.get(), &MainWindow::minimized, this, [this] { Run(MainWindowMinimized); });
}

ColourSettingsWindow& Controller::colourWindow() {
  if (colourWindow_) return *colourWindow_;
  // Made when it is first to be shown: a clock that never shows it pays nothing for it.
  MainWindowModel& m = model_;
  colourWindow_ = std::make_unique<ColourSettingsWindow>(Icon());
  ColourSettingsWindow* w = colourWindow_.get();
  connect(w, &ColourSettingsWindow::placeChanged, this, [this, &m](QPoint p) {
    if (WindowPlacesKnown())
      Run([&] { ColourWindowMoved(m, p.x(), p.y()); }, Changes::AlreadyShown);
  });
  // A drag is the user's move: the place shown is the one to keep.
  connect(w, &FramelessWindow::moved, this, [this, &m] {
    Run([&] {
      WindowMovedByUser(m);
      ColourWindowDragged(m);
    });
  });
  connect(w, &ColourSettingsWindow::swatchClicked, this,
          [this, &m](const ColourSwatch* swatch) { Run([&] { ColourSwatchClick(m, *swatch); }); });
  connect(w, &ColourSettingsWindow::closed, this,
          [this, &m] { Run([&] { ColourWindowClosed(m); }); });
  return *w;
}

void Controller::ConnectPlatform() {
  MainWindowModel& m = model_;
  Services& s = *services_;
  const auto failed = [this](void (*handler)(MainWindowModel&, const std::string&)) {
    return [this, handler](const QString& message) {
      Run([&] { handler(model_, message.toStdString()); });
    };
  };
  connect(services_.get(), &QtServices::closeAsked, this, &Controller::Close);
  connect(services_.get(), &QtServices::openDialogClosed, this,
          [this, &m, &s](const std::optional<std::string>& path) {
            Run([&] { MusicDialogClosed(m, s, path); });
          });
  connect(services_.get(), &QtServices::musicOpened, this, [this] { Run(MusicOpened); });
  connect(services_.get(), &QtServices::musicOpenFailed, this, failed(MusicOpenFailed));
  connect(services_.get(), &QtServices::musicPlayFailed, this, failed(MusicPlayFailed));

  // The system's requests to end: the settings are written first, whatever else happens.
  connect(&endSignals_, &EndSignals::received, this, &Controller::End);
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &Controller::SaveForSession);
  connect(qGuiApp, &QGuiApplication::saveStateRequest, this, &Controller::SaveForSession);
  // Anything else that ends the event loop (a session manager's "die") still saves.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &Controller::SaveForSession);
}

void Controller::KeepOnAScreen() {
  const std::vector<Rect> screens = Screens();
  Run([&] { KeepOnScreens(model_, screens); });
}

// ---------------------------------------------------------------------------------------
// Handlers.

bool Controller::Run(const std::function<void()>& handler, Changes changes, Failures failures) {
  bool done = false;
  if (failures == Failures::Shown) {
    done = RunHandler(*services_, handler);
  } else {
    try {
      handler();
      done = true;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "lumora: %s\n", e.what());
    }
  }
  Sync(done ? changes : Changes::Anything);  // what changed before a failure stands
  return done;
}

bool Controller::Run(void (*handler)(MainWindowModel&, Services&)) {
  return Run([this, handler] { handler(model_, *services_); });
}

bool Controller::Close() {
  if (closed_) return true;
  TakePlaceFromWindowSystem();
  std::optional<std::string> failure;
  Run([&] {
    try {
      MainWindowClosing(model_, *services_);
    } catch (const std::exception& e) {
      failure = e.what();  // the window stays open
    }
  });
  if (!failure) {
    Finish();
    return true;
  }
  MessageBox::CloseFailed(mainWindow_.get(), QString::fromStdString(*failure),
                          [this] { EndWithoutSaving(); });
  return false;
}

void Controller::EndWithoutSaving() {
  if (closed_) return;
  Run([this] { MainWindowClosingWithoutSaving(model_); });
  Finish();
}

void Controller::End() {
  if (closed_) return;
  TakePlaceFromWindowSystem();
  Run([this] { MainWindowClosing(model_, *services_); }, Changes::Anything, Failures::Logged);
  Finish();
}

void Controller::SaveForSession() {
  if (closed_) return;
  TakePlaceFromWindowSystem();
  Run([this] { WriteParams(model_, *services_); }, Changes::Anything, Failures::Logged);
}

void Controller::TakePlaceFromWindowSystem() {
  if (!started_ || !WindowPlacesKnown()) return;
  const std::optional<QPoint> now = WindowPlaceNow(mainWindow_.get());
  if (!now || (now->x() == model_.Left && now->y() == model_.Top)) return;
  // Moved without the program being told: the user is dragging it.
  const bool byUser = LeftButtonHeld();
  Run([&] { MainWindowMoved(model_, now->x(), now->y(), byUser); }, Changes::AlreadyShown);
}

void Controller::CheckPlacedWhereSeen() {
  if (!started_ || defaultLayoutSaid_ || model_.stored.layoutForThisRun) return;
  const std::vector<Rect> screens = Screens();
  if (screens.empty() || SeenOnScreens(model_, screens) || LeftButtonHeld()) return;
  Run([this] { ShowDefaultLayoutForThisRun(model_); });
  SayDefaultLayoutShown();
}

void Controller::SayDefaultLayoutShown() {
  defaultLayoutSaid_ = true;
  std::fprintf(stderr,
               "lumora: с размерами из файла настроек часов не было бы видно ни на одном "
               "экране; они показаны в размерах по умолчанию, которые файл не получит, пока "
               "часы не перетащить или не изменить их масштаб (или запустите "
               "lumora --reset-layout).\n");
}

void Controller::AnotherStart() {
  Run([this] { ShowMainWindow(model_); });
}

void Controller::Finish() {
  closed_ = true;
  if (tray_) tray_->hide();
  if (colourWindow_) colourWindow_->hide();
  mainWindow_->hide();
  QCoreApplication::quit();
}

void Controller::ClockTimerFired() {
  const std::optional<LocalDateTime> shownBefore = clockRhythm_.Shown();
  int delay = 1000;
  // The clock tick only lights and darkens cells of the faces.
  Run([&] { delay = clockRhythm_.Fire(model_, *services_); }, Changes::CellVisibility);
  if (clockRhythm_.Shown() != shownBefore) timing_.ClockShown(clockRhythm_.Shown()->epochMs / 1000);
  if (model_.clockTimer.Enabled()) timers_[kClockTimer].StartIn(delay);
}

void Controller::CountTimerFired(const CountTimer& count) {
  // The timer plan arms the timer again for the count's next change once the tick has run.
  timerPlan_.Fired(count.timer);
  Run([&] { count.tick(model_, *services_); }, Changes::Count);
  timing_.Count(count.ticked, model_.ElapsedSeconds, model_.RemainingSeconds);
}

void Controller::DateTimerFired() {
  int delay = 1000;
  // The date tick only lights and darkens cells of the date face.
  Run([&] { delay = DateFaceTick(model_, *services_); }, Changes::CellVisibility);
  if (TimerPlan::DateTickRuns(model_)) timers_[kDateTimer].StartIn(delay);
}

// ---------------------------------------------------------------------------------------
// The model to the screen.

void Controller::Sync(Changes changes) {
  if (changes == Changes::AlreadyShown) return;
  // A count tick that ended its count ("--" shown, the timers changed) changed more.
  if (changes == Changes::Count && !model_.stopwatchTimer.Enabled() &&
      !model_.countdownTimer.Enabled())
    changes = Changes::Anything;
  if (changes == Changes::Anything) {
    mainWindow_->SyncParts();
    if (colourWindow_ || model_.colourWindow.Visible) colourWindow().Sync(model_.colourWindow);
    SyncTimers();
    SyncMusicCountdown();
    const bool toFront = model_.mainWindowBroughtToFront != broughtToFrontSeen_;
    broughtToFrontSeen_ = model_.mainWindowBroughtToFront;
    if (started_ && !closed_) mainWindow_->SyncVisibility(toFront);
  }
  if (changes == Changes::Count) {
    SyncTimers();
    SyncMusicCountdown();
  }
  // Every cell is drawn, lit or not; the shape shows the lit ones, so a clock tick changes
  // the shape and nothing else (the window system draws what comes into sight).
  mainWindow_->SyncShape();
}

void Controller::SyncMusicCountdown() {
  // The alarm's music is made ready for the countdown's end.
  services_->SetMusicCountdown(
      model_.countdownTimer.Enabled() ? std::optional<int>(model_.RemainingSeconds) : std::nullopt);
}

void Controller::SyncTimers() {
  const TimerPlan::Commands commands = timerPlan_.Follow(model_, *services_);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    switch (commands[i].kind) {
      case TimerCommand::Kind::Keep:
        break;
      case TimerCommand::Kind::Stop:
        timers_[i].Stop();
        break;
      case TimerCommand::Kind::Start:
        timers_[i].StartAt(commands[i].atMs);
        break;
    }
  }
  // A count switched on (a new interval, not the restart of a running countdown).
  for (const CountTimer& count : kCountTimers) {
    const TimerFlag& flag = model_.*count.flag;
    if (flag.Starts() == countStartsLogged_[count.timer]) continue;
    countStartsLogged_[count.timer] = flag.Starts();
    if (flag.Enabled())
      timing_.Count(count.started, model_.ElapsedSeconds, model_.RemainingSeconds);
  }
}
