#pragma once

#include <QTimer>
#include <array>
#include <functional>
#include <vector>

#include "app/frameless_window.h"
#include "app/qt_services.h"
#include "app/timing_log.h"
#include "display/cell_painter.h"
#include "display/clock_tick.h"
#include "display/faces.h"
#include "model/main_window_model.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class TForm2;

// The main window (TForm1). It forwards: every click, menu choice, timer tick and player
// report becomes a handler call on the model. And it draws: after each handler the cells,
// the control strip, the menu ticks, the timers, the window's size, stacking and shape
// follow the model. It decides nothing itself.
class TForm1 : public FramelessWindow {
  Q_OBJECT

 public:
  TForm1();
  ~TForm1() override;

  const MainWindowModel& model() const { return model_; }
  QMenu* PopupMenu1() const { return popupMenu1_; }
  QAction* MenuItem(const char* name) const;  // "N1" ... "N12"

  // What a handler may change: anything, or (the clock tick) only which cells are lit.
  enum class Changes { Anything, CellVisibility };
  // Runs a handler on the model, shows a failure's text in the error box, then brings
  // both windows up to date with the model. False when the handler failed.
  bool Run(const std::function<void()>& handler, Changes changes = Changes::Anything);

  // The colour settings window, made after this one; shown, hidden and placed from the
  // model's Form2 after each handler.
  void AttachColourWindow(TForm2* form2) { form2_ = form2; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  using Handler = std::function<void()>;
  Handler On(void (*handler)(MainWindowModel&));
  Handler On(void (*handler)(MainWindowModel&, Services&));

  void BuildStrip();
  void BuildMenu();
  void BuildTray();
  // A place read from the settings that is off every screen is brought onto the nearest.
  void KeepOnAScreen();
  void ClockTick();
  void CoolTrayIcon1Click();
  void ShowFromTray();
  void HideToTray();

  // The model to the screen.
  void Sync(Changes changes);
  void SyncParts();  // all but the shape
  void SyncCells();
  bool SyncStrip();  // true when a control changed
  void SyncTimers();
  void SyncWindow();
  void SyncMenu();
  void SyncColourWindow();

  MainWindowModel model_;
  QtServices services_;
  ClockRhythm clockRhythm_;
  CellPainter cellPainter_;
  TimingLog timing_;

  struct StripBinding {
    StripControl MainWindowModel::*control;
    QWidget* widget;
  };
  std::vector<StripBinding> strip_;
  struct TickBinding {
    bool MainWindowModel::*tick;
    QAction* action;
  };
  std::vector<TickBinding> ticks_;
  QMenu* popupMenu1_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  TForm2* form2_ = nullptr;

  struct TimerBinding {
    TimerFlag MainWindowModel::*flag;
    QTimer* timer;
    std::uint32_t startsSeen;
  };
  QTimer timer1_;
  QTimer timer2_;
  QTimer timer3_;
  std::array<TimerBinding, 3> timers_;

  std::array<Cell, kFaceCells> drawnCells_{};  // the faces' cells as last drawn

  friend class TForm2;  // its handlers work on this window's model, as the program's own do
};
