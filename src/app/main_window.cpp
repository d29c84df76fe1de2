#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "app/colour_settings_window.h"
#include "app/form_lifecycle.h"
#include "appearance/colour_window.h"
#include "appearance/scaling.h"
#include "appearance/swatch_pictures.h"
#include "display/faces.h"
#include "modes/countdown.h"
#include "modes/modes.h"
#include "modes/stopwatch.h"
#include "settings/window_placement.h"

namespace {

QFont StripFont(int pixelSize) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  return font;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icon/lumora-%1.png").arg(size), QSize(size, size));
  return icon;
}

QRect RectOf(const StripControl& c) {
  return QRect(c.Left, c.Top, c.Width, c.Height);
}

constexpr std::size_t kStripControls = 12;  // buttons, speed buttons and edit boxes

}  // namespace

TForm1::TForm1()
    : services_(this),
      cellPainter_(SwatchImage),
      timers_{{{&MainWindowModel::Timer1, &timer1_, 0},
               {&MainWindowModel::Timer2, &timer2_, 0},
               {&MainWindowModel::Timer3, &timer3_, 0}}} {
  setWindowTitle(QStringLiteral("Lumora v3"));
  setWindowIcon(ProgramIcon());
  setAttribute(Qt::WA_OpaquePaintEvent);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](QPoint pos) { popupMenu1_->popup(mapToGlobal(pos)); });

  model_ = DefaultMainWindow();
  BuildStrip();
  BuildMenu();
  BuildTray();

  // Counting ticks keep a 1000 ms rhythm from their start; the clock tick is re-armed
  // after each tick for just after the next wall-clock second.
  for (QTimer* t : {&timer1_, &timer2_, &timer3_}) t->setTimerType(Qt::PreciseTimer);
  timer1_.setInterval(1000);
  timer2_.setInterval(1000);
  timer3_.setSingleShot(true);
  connect(&timer1_, &QTimer::timeout, this, [this] {
    Run([this] { Timer1Timer(model_, services_); });
    timing_.Count("stopwatch-tick", model_.ElapsedSeconds, model_.RemainingSeconds);
  });
  connect(&timer2_, &QTimer::timeout, this, [this] {
    Run([this] { Timer2Timer(model_, services_); });
    timing_.Count("countdown-tick", model_.ElapsedSeconds, model_.RemainingSeconds);
  });
  connect(&timer3_, &QTimer::timeout, this, &TForm1::ClockTick);

  connect(&services_.Music(), &MusicPlayer::opened, this, On(MediaPlayer1Opened));
  connect(&services_.Music(), &MusicPlayer::openFailed, this, [this](const QString& message) {
    Run([&] { MediaPlayer1OpenFailed(model_, message.toStdString()); });
  });

  // A drag of this window ends: the colour settings window follows.
  connect(this, &FramelessWindow::moved, this, On(Form1Dragged));

  Run([this] { FormCreate(model_, services_); });
  KeepOnAScreen();
  LetWindowSystemRepaint();
}

void TForm1::KeepOnAScreen() {
  std::vector<ScreenRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    screens.push_back({g.x(), g.y(), g.width(), g.height()});
  }
  const ScreenPoint place = PlaceOnScreens({model_.Left, model_.Top, width(), height()}, screens);
  if (place.left == model_.Left && place.top == model_.Top) return;
  Run([&] {
    model_.Left = place.left;
    model_.Top = place.top;
  });
}

TForm1::~TForm1() = default;

TForm1::Handler TForm1::On(void (*handler)(MainWindowModel&)) {
  return [this, handler] { Run([this, handler] { handler(model_); }); };
}

TForm1::Handler TForm1::On(void (*handler)(MainWindowModel&, Services&)) {
  return [this, handler] { Run([this, handler] { handler(model_, services_); }); };
}

// ---------------------------------------------------------------------------------------
// The controls, from tables.

void TForm1::BuildStrip() {
  enum class Kind { Button, SpeedButton, Edit };
  struct Row {
    StripControl MainWindowModel::*control;
    const char* name;
    Kind kind;
    Handler handler;
  };
  using M = MainWindowModel;
  // In keyboard focus order; speed buttons take no focus.
  const Row rows[] = {
      {&M::Button1, "Button1", Kind::Button, [this] { close(); }},
      {&M::Button3, "Button3", Kind::Button, On(Button3Click)},
      {&M::Button4, "Button4", Kind::Button, On(Button4Click)},
      {&M::Button2, "Button2", Kind::Button, On(Button2Click)},
      {&M::Button5, "Button5", Kind::Button, On(Button5Click)},
      {&M::Button6, "Button6", Kind::Button, On(Button6Click)},
      {&M::Edit1, "Edit1", Kind::Edit, {}},
      {&M::Edit2, "Edit2", Kind::Edit, {}},
      {&M::Edit3, "Edit3", Kind::Edit, {}},
      {&M::SpeedButton1, "SpeedButton1", Kind::SpeedButton, On(SpeedButton1Click)},
      {&M::SpeedButton2, "SpeedButton2", Kind::SpeedButton,
       [this] {
         On(SpeedButton2Click)();
         // The count is in: the boxes let go of the keyboard, so no text cursor blinks
         // (and wakes the program twice a second) for the whole countdown.
         if (qobject_cast<QLineEdit*>(focusWidget())) focusWidget()->clearFocus();
       }},
      {&M::SpeedButton3, "SpeedButton3", Kind::SpeedButton, On(SpeedButton3Click)},
  };

  QWidget* previous = nullptr;
  for (const Row& row : rows) {
    QWidget* w = nullptr;
    if (row.kind == Kind::Edit) {
      auto* e = new QLineEdit(this);
      e->setFont(StripFont(8));
      e->setMaxLength(2);
      e->setTextMargins(0, 0, 0, 0);
      e->setContextMenuPolicy(Qt::NoContextMenu);  // the window's own menu opens instead
      QPalette pal = e->palette();
      pal.setColor(QPalette::Base, QColor(0xA6, 0xCA, 0xF0));
      e->setPalette(pal);
      connect(e, &QLineEdit::textEdited, this, [this, control = row.control](const QString& t) {
        (model_.*control).Text = t.toStdString();
      });
      w = e;
    } else {
      QAbstractButton* b = nullptr;
      if (row.kind == Kind::Button) {
        b = new QPushButton(this);
      } else {
        auto* t = new QToolButton(this);
        t->setFocusPolicy(Qt::NoFocus);
        b = t;
      }
      b->setFont(StripFont(11));
      b->setText(QString::fromStdString((model_.*row.control).Text));
      if (row.handler) connect(b, &QAbstractButton::clicked, this, row.handler);
      w = b;
    }
    w->setObjectName(QString::fromLatin1(row.name));
    w->setGeometry(RectOf(model_.*row.control));
    AddHandle(w);  // press-then-move on any control drags the window
    if (previous && w->focusPolicy() != Qt::NoFocus) setTabOrder(previous, w);
    if (w->focusPolicy() != Qt::NoFocus) previous = w;
    strip_.push_back({row.control, w});
  }
  auto* note = findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
  note->setIcon(QIcon(QStringLiteral(":/music_note.png")));
  note->setIconSize(QSize(16, 16));
}

void TForm1::BuildMenu() {
  enum class Kind { Command, Tick, Separator, Submenu };
  struct Row {
    const char* name;
    const char* caption;
    const char* parent;  // the submenu it is in; none for the menu itself
    Kind kind;
    bool MainWindowModel::*tick;
    Handler handler;
  };
  using M = MainWindowModel;
  const Row rows[] = {
      {"N1", "Таймер", nullptr, Kind::Tick, &M::N1, On(N1Click)},
      {"N2", "Секундомер", nullptr, Kind::Tick, &M::N2, On(N2Click)},
      {"N3", "-", nullptr, Kind::Separator, nullptr, {}},
      {"N7", "Настройки", nullptr, Kind::Submenu, nullptr, {}},
      {"N4", "Настройки цветов", "N7", Kind::Tick, &M::N4, On(N4Click)},
      {"N6", "Убрать кнопки", "N7", Kind::Tick, &M::N6, On(N6Click)},
      {"N5", "Звук", "N7", Kind::Tick, &M::N5,
       [this] {
         if (model_.N5) services_.PrepareTickSound();
       }},
      {"N9", "Масштаб", "N7", Kind::Submenu, nullptr, {}},
      {"N10", " +", "N9", Kind::Command, nullptr, On(N10Click)},
      {"N11", " -", "N9", Kind::Command, nullptr, On(N11Click)},
      {"N12", "Поверх всех окон", "N7", Kind::Tick, &M::N12, On(N12Click)},
      {"N8", "Выход", nullptr, Kind::Command, nullptr, [this] { close(); }},
  };

  popupMenu1_ = new QMenu(this);
  popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
  std::map<std::string, QMenu*> menus;
  for (const Row& row : rows) {
    QMenu* in = row.parent ? menus.at(row.parent) : popupMenu1_;
    const QString caption = QString::fromUtf8(row.caption);
    QAction* a = nullptr;
    switch (row.kind) {
      case Kind::Separator:
        a = in->addSeparator();
        break;
      case Kind::Submenu: {
        QMenu* sub = in->addMenu(caption);
        menus[row.name] = sub;
        a = sub->menuAction();
        break;
      }
      case Kind::Command:
      case Kind::Tick:
        a = in->addAction(caption);
        break;
    }
    a->setObjectName(QString::fromLatin1(row.name));
    if (row.kind == Kind::Tick) {
      // The menu only shows the tick; the model holds it and flips it on a click.
      a->setCheckable(true);
      ticks_.push_back({row.tick, a});
      connect(a, &QAction::triggered, this, [this, tick = row.tick, handler = row.handler] {
        FlipMenuTick(model_, tick);
        if (handler)
          handler();
        else
          Sync(Changes::Anything);
      });
    } else if (row.handler) {
      connect(a, &QAction::triggered, this, row.handler);
    }
  }
}

QAction* TForm1::MenuItem(const char* name) const {
  return popupMenu1_->findChild<QAction*>(QString::fromLatin1(name));
}

void TForm1::BuildTray() {
  tray_ = new QSystemTrayIcon(windowIcon(), this);
  tray_->setToolTip(QStringLiteral("Lumora"));
  tray_->setContextMenu(popupMenu1_);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::Trigger && model_.TrayIconEnabled) CoolTrayIcon1Click();
  });
  tray_->show();
}

// ---------------------------------------------------------------------------------------
// Events into handlers.

bool TForm1::Run(const std::function<void()>& handler, Changes changes) {
  std::string failure;
  try {
    handler();
  } catch (const std::exception& e) {
    failure = e.what();
    if (failure.empty()) failure = "?";
  }
  Sync(failure.empty() ? changes : Changes::Anything);  // what changed before a failure stands
  if (!failure.empty()) services_.ShowMessage(failure);
  return failure.empty();
}

void TForm1::ClockTick() {
  const std::optional<LocalDateTime> shownBefore = clockRhythm_.Shown();
  int delay = 1000;
  // The clock tick only lights and darkens cells of the faces.
  Run([&] { delay = clockRhythm_.Fire(model_, services_); }, Changes::CellVisibility);
  if (clockRhythm_.Shown() != shownBefore) timing_.ClockShown(clockRhythm_.Shown()->epochMs / 1000);
  if (model_.Timer3.Enabled()) timer3_.start(delay);
}

void TForm1::CoolTrayIcon1Click() {
  if (isVisible())
    HideToTray();
  else
    ShowFromTray();
}

void TForm1::ShowFromTray() {
  showNormal();
  raise();
  activateWindow();
}

void TForm1::HideToTray() {
  // Without a tray to bring it back from, the window stays: it has no taskbar entry.
  if (QSystemTrayIcon::isSystemTrayAvailable()) hide();
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The model follows the window's place, so a tick during a drag leaves it where it is.
  model_.Left = x();
  model_.Top = y();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!Run([this] { FormClose(model_, services_); })) {
    event->ignore();  // the settings could not be written: the window stays open
    return;
  }
  event->accept();
  QCoreApplication::quit();
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  // Minimising hides the window to the tray. Without a tray it is undone at once: the
  // window has no taskbar entry, so nothing could bring it back.
  if (QSystemTrayIcon::isSystemTrayAvailable())
    QTimer::singleShot(0, this, &TForm1::HideToTray);
  else
    QTimer::singleShot(0, this, &TForm1::showNormal);
}

// ---------------------------------------------------------------------------------------
// The model to the screen.

void TForm1::Sync(Changes changes) {
  if (changes == Changes::Anything) SyncParts();
  // Every cell is drawn, lit or not; the shape shows the lit ones, so a clock tick changes
  // the shape and nothing else (the window system draws what comes into sight).
  std::array<QRect, kFaceCells + kStripControls> shape;  // a slot for every cell and control
  for (int n = 1; n <= kFaceCells; ++n)
    if (const Cell& c = model_.Image(n); c.Visible) shape[n - 1] = SeenPartOf(c);
  for (std::size_t i = 0; i < strip_.size(); ++i)
    if (const StripControl& c = model_.*strip_[i].control; c.Visible)
      shape[kFaceCells + i] = RectOf(c);
  SetShape(shape);
}

void TForm1::SyncParts() {
  // Each part touches Qt's objects only where they differ from the model.
  SyncCells();
  if (SyncStrip()) PictureChanged();
  SyncTimers();
  SyncWindow();
  SyncMenu();
  SyncColourWindow();
}

void TForm1::SyncCells() {
  for (int n = 1; n <= kFaceCells; ++n) {
    const Cell& now = model_.Image(n);
    Cell& shown = drawnCells_[static_cast<std::size_t>(n - 1)];
    if (now.Left == shown.Left && now.Top == shown.Top && now.Width == shown.Width &&
        now.Height == shown.Height && now.picture == shown.picture)
      continue;  // lit or dark, it is drawn as it was
    update(SeenPartOf(shown));
    update(SeenPartOf(now));
    PictureChanged();
    shown = now;
  }
}

bool TForm1::SyncStrip() {
  bool changed = false;
  const auto set = [&changed](bool differs, auto&& apply) {
    if (!differs) return;
    apply();
    changed = true;
  };
  for (const StripBinding& s : strip_) {
    const StripControl& c = model_.*s.control;
    QWidget* w = s.widget;
    set(w->geometry() != RectOf(c), [&] { w->setGeometry(RectOf(c)); });
    set(w->isEnabled() != c.Enabled, [&] { w->setEnabled(c.Enabled); });
    if (auto* e = qobject_cast<QLineEdit*>(w))
      set(e->text().toStdString() != c.Text, [&] { e->setText(QString::fromStdString(c.Text)); });
    set(w->isVisibleTo(this) != c.Visible, [&] { w->setVisible(c.Visible); });
  }
  return changed;
}

void TForm1::SyncTimers() {
  for (TimerBinding& t : timers_) {
    const TimerFlag& flag = model_.*t.flag;
    if (!flag.Enabled()) {
      t.timer->stop();
    } else if (flag.Starts() != t.startsSeen) {  // switched on: a fresh interval
      if (t.timer == &timer3_) {
        timer3_.start(ClockRhythm::FirstDelay(services_));
      } else {
        t.timer->start();
        timing_.Count(t.timer == &timer1_ ? "stopwatch-start" : "countdown-start",
                      model_.ElapsedSeconds, model_.RemainingSeconds);
      }
    }
    t.startsSeen = flag.Starts();
  }
}

void TForm1::SyncWindow() {
  const QSize size(std::clamp(model_.ClientWidth, 1, kLargestWindowSide),
                   std::clamp(model_.ClientHeight, 1, kLargestWindowSide));
  if (this->size() != size) {
    resize(size);
    PictureChanged();
  }
  if (pos() != QPoint(model_.Left, model_.Top)) move(model_.Left, model_.Top);
  SetStaysOnTop(model_.formStyle == FormStyle::StayOnTop);
}

void TForm1::SyncMenu() {
  for (const TickBinding& t : ticks_)
    if (t.action->isChecked() != model_.*t.tick) t.action->setChecked(model_.*t.tick);
}

void TForm1::SyncColourWindow() {
  if (!form2_) return;
  const ColourWindowState& f = model_.Form2;
  if (form2_->pos() != QPoint(f.Left, f.Top)) form2_->move(f.Left, f.Top);
  if (form2_->isVisible() != f.Visible) form2_->setVisible(f.Visible);
}

void TForm1::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  cellPainter_.Paint(p, std::span<const Cell>(model_.cells).first(kFaceCells), event->region());
  timing_.Painted();
}
