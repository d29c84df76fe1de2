// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls.h"

#include <stdexcept>

#include "appearance/colour_window.h"
#include "appearance/scaling.h"
#include "modes/countdown.h"
#include "modes/modes.h"
#include "modes/stopwatch.h"
#include "shell/autostart.h"
#include "shell/form_lifecycle.h"

namespace {

using M = MainWindowModel;

// Handlers that need no platform, in the one shape of a handler.
template <void (*handler)(M&)>
void Plain(M& m, Services&) {
  // The handler is a template argument, not a captured value, so each Plain<...> is an ordinary
  // function whose address fits Handler and can stand in a constant table.
  handler(m);
}

struct StripHandler {
  // A pointer to member, not to a control, so that one constant table serves whichever model is
  // passed in.
  StripControl M::*control;
  Handler click;
};

// The strip's buttons and what a click runs; the edit boxes take text, not clicks.
constexpr StripHandler kStripHandlers[] = {
    {&M::closeButton, AskToClose},
    {&M::shrinkButton, Plain<ShrinkDisplay>},
    {&M::growButton, Plain<GrowDisplay>},
    {&M::stopwatchStartButton, StartStopwatch},
    {&M::stopwatchPauseButton, PauseStopwatch},
    {&M::stopwatchResetButton, ResetStopwatch},
    {&M::musicButton, ChooseAlarmMusic},
    {&M::countdownStartButton, StartCountdown},
    {&M::alarmStopButton, StopAlarm},
};

Handler ClickOf(const M& m, std::size_t index) {
  const auto strip = m.Strip();
  if (index >= strip.size()) throw std::out_of_range("no such strip control");
  // Controls are matched by address, not by position, so the table's order need not follow the
  // strip's.
  for (const StripHandler& h : kStripHandlers)
    if (&(m.*h.control) == strip[index]) return h.click;
  // A control without a row, such as an edit box, ends here; StripClick takes the null as nothing
  // to run.
  return nullptr;
}

}  // namespace

// Submenus are tied to their items by name: the parent column repeats the name of an earlier row,
// as N10 does with N9, which itself stands in N7. Rows follow the order shown, not the numbers.
const std::array<MenuItem, 13> kMenuItems = {{
    {"N1", "Таймер", "", MenuKind::Tick, &M::countdownMode, ToggleCountdownMode},
    {"N2", "Секундомер", "", MenuKind::Tick, &M::stopwatchMode, ToggleStopwatchMode},
    {"N3", "-", "", MenuKind::Separator, nullptr, nullptr},
    {"N7", "Настройки", "", MenuKind::Submenu, nullptr, nullptr},
    {"N4", "Настройки цветов", "N7", MenuKind::Tick, &M::colourWindowShown,
     Plain<ToggleColourWindow>},
    {"N6", "Убрать кнопки", "N7", MenuKind::Tick, &M::stripHidden, ApplyStripHidden},
    {"N5", "Звук", "N7", MenuKind::Tick, &M::tickSound, ToggleTickSound},
    {"N9", "Масштаб", "N7", MenuKind::Submenu, nullptr, nullptr},
    {"N10", " +", "N9", MenuKind::Command, nullptr, Plain<GrowDisplay>},
    {"N11", " -", "N9", MenuKind::Command, nullptr, Plain<ShrinkDisplay>},
    {"N12", "Поверх всех окон", "N7", MenuKind::Tick, &M::stayOnTop, Plain<ApplyStayOnTop>},
    {"N13", "Запускать при входе в систему", "N7", MenuKind::Tick, &M::startAtLogin,
     ApplyStartAtLogin},
    {"N8", "Выход", "", MenuKind::Command, nullptr, AskToClose},
}};

void ChooseMenuItem(M& m, Services& s, const MenuItem& item) {
  // The flip must come first: handlers such as ApplyStartAtLogin read the tick as the state
  // wanted. Separators and submenus have neither tick nor handler, so choosing one does nothing.
  if (item.tick) FlipMenuTick(m, item.tick);
  if (item.click) item.click(m, s);
}

void StripClick(M& m, Services& s, std::size_t index) {
  if (const Handler click = ClickOf(m, index)) click(m, s);
}
