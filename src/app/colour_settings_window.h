// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

#include "app/frameless_window.h"

struct ColourSwatch;
struct ColourWindowState;

// The colour settings window as a view: four sky-blue headers over four columns of
// the twelve swatches and a close button "Х", the rest see-through. It tells what the user
// does through its signals: a click on a swatch, a drag by a swatch or a header, a close.
// Its place and whether it is shown are the model's (MainWindowModel::colourWindow).
class ColourSettingsWindow : public FramelessWindow {
  Q_OBJECT

 public:
  explicit ColourSettingsWindow(const QIcon& icon);

  // Places and shows or hides the window as the model says.
  void Sync(const ColourWindowState& state);

 signals:
  void swatchClicked(const ColourSwatch* swatch);  // an entry of kColourSwatches
  void placeChanged(QPoint topLeft);
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
};
