#pragma once

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "app/qt_services.h"
#include "model/main_window_model.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

// The main window (TForm1): a frameless window shaped to its visible cells and strip
// controls, so everything else is see-through and lets clicks through. It turns input
// and timer ticks into handler calls on the model and then draws what the model says.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  TForm1();
  ~TForm1() override;

  const MainWindowModel& model() const { return model_; }
  QMenu* PopupMenu1() const { return popupMenu1_; }
  QAction* MenuItem(const char* name) const;  // "N1" ... "N12"

  // Runs a handler on the model, shows a failure's text in a message box, then brings
  // every widget, timer and the window's shape up to date with the model.
  void Run(const std::function<void()>& handler);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct StripBinding {
    StripControl MainWindowModel::*control;
    QWidget* widget;
  };

  void BuildStrip();
  void BuildMenu();
  void BuildTray();
  void OnMenuItem(QAction* item);
  void ClockTick();
  void ArmClockTick();  // the next clock tick just after the next wall-clock second
  void LogCount(const char* event) const;  // for the benchmark, when asked for
  void CoolTrayIcon1Click();
  void ShowFromTray();
  void HideToTray();

  // Bringing the Qt side up to date with the model.
  void Sync();
  void SyncCells();
  void SyncStrip();
  void SyncTimers();
  void SyncWindow();
  void SyncMenu();
  QRegion VisibleShape() const;
  const QPixmap& PixmapFor(const Cell& cell);

  // Dragging the window by a cell or a strip control.
  // Mouse events of the window (its cells) and of the strip controls; true when the
  // event was a drag's and must not reach the control.
  bool PressDrag(QWidget* source, QMouseEvent* event);
  bool MoveDrag(QWidget* source, QMouseEvent* event);
  bool ReleaseDrag(QWidget* source, QMouseEvent* event);
  void WatchSystemMove();

  MainWindowModel model_;
  QtServices services_;

  std::vector<StripBinding> strip_;
  QMenu* popupMenu1_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;

  QTimer timer1_;
  QTimer timer2_;
  QTimer timer3_;
  std::array<std::uint32_t, 3> timerStartsSeen_{};
  long long lastClockSecond_ = -1;
  bool shownOnTop_ = false;  // the stacking the window was last given  // epoch second the clock tick last showed

  std::array<Cell, MainWindowModel::kCellCount> shownCells_{};
  QRegion shape_;
  QHash<quint64, QPixmap> pixmaps_;  // scaled swatch pictures by swatch and size

  // Drag state: where the left button went down, and whether the window follows the
  // mouse by hand because the window manager offers no move of its own.
  QPointer<QWidget> pressSource_;
  QPoint pressGlobal_;
  QPoint pressWindowPos_;
  bool dragging_ = false;
  bool draggingByHand_ = false;
  QTimer systemMoveWatch_;  // runs while the window manager moves the window

  bool firstFrameLogged_ = false;
  bool clockFramePending_ = false;  // a clock tick's frame is yet to be logged
  bool paintPending_ = false;       // cells were lit and wait for the next paint
};
