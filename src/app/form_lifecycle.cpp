/*
 * Gives the model its starting colour indexes and counters, then runs click handlers for flags
 * already set; closing clears the tray icon flag.
 */
#include "app/form_lifecycle.h"

#include "appearance/palette.h"
#include "modes/modes.h"

void FormCreate(MainWindowModel& m, Services& s) {
  m.TimeColorIndex = 1;
  m.TimeDotsColorIndex = 2;
  m.DateColorIndex = 3;
  m.DateDotsColorIndex = 9;
  m.ElapsedSeconds = 0;
  m.ScaleCounter = 22;
  if (m.N6) N6Click(m, s);
  if (m.N12) N12Click(m);
  StartupColourStep(m);
}

void FormClose(MainWindowModel& m, Services& /*s*/) {
  m.TrayIconEnabled = false;
}
