// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "app/cell_painter.h"
#include "app/frameless_window.h"
#include "app/timing_log.h"
#include "display/layout.h"
#include "model/main_window_model.h"

class QAction;
class QMenu;
struct MenuItem;

// The main window as a view of the model: its cells, the control strip and the
// popup menu. It tells what the user does through its signals and draws what the model
// says when told to; it changes the model in no way of its own.
class MainWindow : public FramelessWindow {
  Q_OBJECT

 public:
  explicit MainWindow(const MainWindowModel& model);
  ~MainWindow() override;

  QMenu* PopupMenu() const { return popupMenu_; }
  QAction* MenuAction(std::string_view name) const;  // "N1" ... "N13"
  // The widget of the strip control MainWindowModel::Strip()[i], made the first time it
  // is shown or asked for (hidden until the model shows it).
  QWidget* StripWidget(std::size_t i);

  // Brings the cells, the strip, the menu's ticks, the window's size, place and stacking
  // up to date with the model. The shape is apart: SyncShape.
  void SyncParts();
  // Gives the window the shape of its lit cells and shown strip controls.
  void SyncShape();
  // Shows or hides the window as the model says; `toFront` restores it from minimised,
  // raises and focuses it.
  void SyncVisibility(bool toFront);

 signals:
  void menuChosen(const MenuItem* item);
  // The popup menu or one of its submenus is about to open (also as the tray's menu).
  void menuOpening();
  void stripClicked(std::size_t index);  // MainWindowModel::Strip()[index]
  void stripEdited(std::size_t index, const QString& text);
  void placeChanged(QPoint topLeft);  // moved by a drag or by the window manager
  void closeRequested();              // "X" of the window manager, Alt+F4, a close by the system
  void minimized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildMenu();
  QWidget* NewStripBox(std::size_t i);                            // an edit box
  QWidget* NewStripButton(std::size_t i, const StripControl& c);  // a button or speed button
  void SyncCells();
  bool SyncStrip();  // true when a control changed
  void SyncWindow();
  void SyncMenu();

  const MainWindowModel& model_;
  CellPainter cellPainter_;
  TimingLog timing_;
  std::vector<QWidget*> strip_;  // each of MainWindowModel::Strip()'s widget, once made
  struct TickBinding {
    bool MainWindowModel::*tick;
    QAction* action;
  };
  std::vector<TickBinding> ticks_;
  QMenu* popupMenu_ = nullptr;
  std::array<Cell, kFaceCells> drawnCells_{};  // the faces' cells as last drawn
};
