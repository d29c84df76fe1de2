#pragma once

#include <QWidget>

#include "app/frameless_window.h"

class TForm1;

// The colour settings window (TForm2): four sky-blue headers over four columns of the
// twelve swatches and a close button "Х", the rest see-through. A click on a swatch sets
// its column's colour group on the main window; a drag by a swatch or a header moves it,
// and the main window follows. Its place and whether it is shown are the main window's
// model (Form2); the main window shows, hides and places it after each handler.
class TForm2 : public FramelessWindow {
  Q_OBJECT

 public:
  explicit TForm2(TForm1& form1);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  TForm1& form1_;
};
