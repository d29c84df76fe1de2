// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls.h"

#include <stdexcept>

#include "appearance/colour_window.h"
#include "appearance/scaling.h"
#include "modes/countdown.h"
#include "modes/modes.h"
#include "modes/stopwatch.h"
#include "shell/form_lifecycle.h"

namespace {

using M = MainWindowModel;

// Handlers that need no platform, in the one shape of a handler.
template <void (*handler)(M&)>
void Plain(M& m, Services&) {
  // The handler is a template argument, so each use is a function of its own whose address fits
  // Handler; the services are dropped.
  handler(m);
}

struct StripHandler {
  StripControl M::*control;
  Handler click;
};

// The strip's buttons and what a click runs; the edit boxes take text, not clicks.
constexpr StripHandler kStripHandlers[] = {
    {&M::Button1, Button1Click},           {&M::Button3, Plain<Button3Click>},
    {&M::Button4, Plain<Button4Click>},    {&M::Button2, Button2Click},
    {&M::Button5, Button5Click},           {&M::Button6, Button6Click},
    {&M::SpeedButton1, SpeedButton1Click}, {&M::SpeedButton2, SpeedButton2Click},
    {&M::SpeedButton3, SpeedButton3Click},
};

// Finds the handler by address: the index picks a pointer from m.Strip(), and each row's member
// pointer is applied to the same m. With strip[index] at m.Button3, the second row matches. The
// order of kStripHandlers therefore need not follow the strip's.
Handler ClickOf(const M& m, std::size_t index) {
  const auto strip = m.Strip();
  // A bad index throws, through StripClick and Clickable too, while a control without a row gives
  // nullptr.
  if (index >= strip.size()) throw std::out_of_range("no such strip control");
  for (const StripHandler& h : kStripHandlers)
    if (&(m.*h.control) == strip[index]) return h.click;
  return nullptr;
}

}  // namespace

// The parent's name, not the position, tells where an item belongs: N12 comes after N9's items N10
// and N11 but stands in N7.
const std::array<MenuItem, 12> kMenuItems = {{
    {"N1", "Таймер", "", MenuKind::Tick, &M::N1, N1Click},
    {"N2", "Секундомер", "", MenuKind::Tick, &M::N2, N2Click},
    {"N3", "-", "", MenuKind::Separator, nullptr, nullptr},
    {"N7", "Настройки", "", MenuKind::Submenu, nullptr, nullptr},
    {"N4", "Настройки цветов", "N7", MenuKind::Tick, &M::N4, Plain<N4Click>},
    {"N6", "Убрать кнопки", "N7", MenuKind::Tick, &M::N6, N6Click},
    {"N5", "Звук", "N7", MenuKind::Tick, &M::N5, N5Click},
    {"N9", "Масштаб", "N7", MenuKind::Submenu, nullptr, nullptr},
    {"N10", " +", "N9", MenuKind::Command, nullptr, Plain<N10Click>},
    {"N11", " -", "N9", MenuKind::Command, nullptr, Plain<N11Click>},
    {"N12", "Поверх всех окон", "N7", MenuKind::Tick, &M::N12, Plain<N12Click>},
    {"N8", "Выход", "", MenuKind::Command, nullptr, N8Click},
}};

void ChooseMenuItem(M& m, Services& s, const MenuItem& item) {
  // The flip comes first because the handler then runs with the new tick in place. Separators and
  // submenus have neither pointer, so choosing one does nothing.
  if (item.tick) FlipMenuTick(m, item.tick);
  if (item.click) item.click(m, s);
}

void StripClick(M& m, Services& s, std::size_t index) {
  if (const Handler click = ClickOf(m, index)) click(m, s);
}

bool Clickable(const M& m, std::size_t index) {
  return ClickOf(m, index) != nullptr;
}
