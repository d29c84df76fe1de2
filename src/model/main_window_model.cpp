#include "model/main_window_model.h"

namespace {

StripControl Control(int left, int width, const char* text, bool visible, bool enabled = true) {
  StripControl c;
  c.Left = left;
  c.Width = width;
  c.Text = text;
  c.Visible = visible;
  c.Enabled = enabled;
  return c;
}

}  // namespace

MainWindowModel::MainWindowModel()
    : Button1(Control(-1, 17, "X", true)),
      Button3(Control(24, 17, "-", true)),
      Button4(Control(40, 17, "+", true)),
      Button2(Control(64, 17, ">", false)),
      Button5(Control(80, 17, "||", false)),
      Button6(Control(96, 17, "-", false)),
      Edit1(Control(176, 25, "", false)),
      Edit2(Control(200, 25, "", false)),
      Edit3(Control(224, 25, "", false)),
      SpeedButton1(Control(160, 17, "", false)),
      SpeedButton2(Control(248, 17, ">", false, false)),
      SpeedButton3(Control(264, 17, "--", false)) {}

void FlipMenuTick(MainWindowModel& m, bool MainWindowModel::*tick) {
  m.*tick = !(m.*tick);
  if (!(m.*tick)) return;
  if (tick == &MainWindowModel::N1) m.N2 = false;
  if (tick == &MainWindowModel::N2) m.N1 = false;
}
