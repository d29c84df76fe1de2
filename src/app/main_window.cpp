#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QWindow>
#include <span>

#include "app/form_lifecycle.h"
#include "app/x11_window_state.h"
#include "appearance/swatch_pictures.h"
#include "display/clock_tick.h"
#include "display/faces.h"
#include "modes/countdown.h"
#include "modes/modes.h"
#include "modes/stopwatch.h"

// Off unless asked for (QT_LOGGING_RULES="lumora.timing.debug=true"): when each frame
// after a clock tick is painted, and when counting starts and ticks, for measuring the
// clock, the stopwatch and the countdown against the wall clock.
Q_LOGGING_CATEGORY(lcTiming, "lumora.timing", QtInfoMsg)

namespace {

constexpr int kFaceCells = 188;  // Image1 to Image188; the rest never show

QFont StripFont(int pixelSize) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  return font;
}

QRect RectOf(const Cell& c) { return QRect(c.Left, c.Top, c.Width, c.Height); }

// The union of many rectangles, joined pairwise: several times faster than adding them
// one by one, which the once-a-second shape update would otherwise spend most time on.
QRegion UnionOf(std::span<const QRect> rects) {
  if (rects.empty()) return {};
  if (rects.size() == 1) return QRegion(rects.front());
  const std::size_t half = rects.size() / 2;
  return UnionOf(rects.first(half)).united(UnionOf(rects.subspan(half)));
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128})
    icon.addFile(QStringLiteral(":/icon/lumora-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace

TForm1::TForm1() : services_(this) {
  setWindowFlag(Qt::FramelessWindowHint);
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

  for (QTimer* t : {&timer1_, &timer2_, &timer3_}) t->setTimerType(Qt::PreciseTimer);
  timer1_.setInterval(1000);
  timer2_.setInterval(1000);
  timer3_.setSingleShot(true);
  connect(&timer3_, &QTimer::timeout, this, &TForm1::ClockTick);
  systemMoveWatch_.setInterval(30);
  connect(&systemMoveWatch_, &QTimer::timeout, this, &TForm1::WatchSystemMove);
  connect(&timer1_, &QTimer::timeout, this, [this] {
    Run([this] { Timer1Timer(model_, services_); });
    LogCount("stopwatch-tick");
  });
  connect(&timer2_, &QTimer::timeout, this, [this] {
    Run([this] { Timer2Timer(model_, services_); });
    LogCount("countdown-tick");
  });

  Run([this] { FormCreate(model_, services_); });
  // The window takes its place from the model once; from then on the model follows the
  // window's place (drags) and the window follows the model's size.
  setGeometry(model_.Left, model_.Top, model_.ClientWidth, model_.ClientHeight);
}

TForm1::~TForm1() = default;

// ---------------------------------------------------------------------------------------
// Building the controls.

void TForm1::BuildStrip() {
  auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(StripFont(11));
    return b;
  };
  auto speedButton = [this](const char* name) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(StripFont(11));
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setFont(StripFont(8));
    e->setMaxLength(2);
    e->setTextMargins(0, 0, 0, 0);
    e->setContextMenuPolicy(Qt::NoContextMenu);  // the window's own menu opens instead
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, QColor(0xA6, 0xCA, 0xF0));
    e->setPalette(pal);
    return e;
  };

  QPushButton* b1 = button("Button1");
  QPushButton* b3 = button("Button3");
  QPushButton* b4 = button("Button4");
  QPushButton* b2 = button("Button2");
  QPushButton* b5 = button("Button5");
  QPushButton* b6 = button("Button6");
  QLineEdit* e1 = edit("Edit1");
  QLineEdit* e2 = edit("Edit2");
  QLineEdit* e3 = edit("Edit3");
  QToolButton* s1 = speedButton("SpeedButton1");
  QToolButton* s2 = speedButton("SpeedButton2");
  QToolButton* s3 = speedButton("SpeedButton3");
  s1->setIcon(QIcon(QStringLiteral(":/music_note.png")));
  s1->setIconSize(QSize(16, 16));

  strip_ = {{&MainWindowModel::Button1, b1},      {&MainWindowModel::Button3, b3},
            {&MainWindowModel::Button4, b4},      {&MainWindowModel::Button2, b2},
            {&MainWindowModel::Button5, b5},      {&MainWindowModel::Button6, b6},
            {&MainWindowModel::Edit1, e1},        {&MainWindowModel::Edit2, e2},
            {&MainWindowModel::Edit3, e3},        {&MainWindowModel::SpeedButton1, s1},
            {&MainWindowModel::SpeedButton2, s2}, {&MainWindowModel::SpeedButton3, s3}};

  for (std::size_t i = 0; i + 1 < 9; ++i) setTabOrder(strip_[i].widget, strip_[i + 1].widget);
  for (const StripBinding& s : strip_) {
    s.widget->installEventFilter(this);
    const StripControl& c = model_.*s.control;
    s.widget->setGeometry(c.Left, c.Top, c.Width, c.Height);
    if (auto* b = qobject_cast<QAbstractButton*>(s.widget)) b->setText(QString::fromStdString(c.Text));
  }
  for (auto [control, e] : {std::pair{&MainWindowModel::Edit1, e1},
                            std::pair{&MainWindowModel::Edit2, e2},
                            std::pair{&MainWindowModel::Edit3, e3}})
    connect(e, &QLineEdit::textEdited, this,
            [this, control](const QString& text) { (model_.*control).Text = text.toStdString(); });

  connect(b1, &QPushButton::clicked, this, &QWidget::close);  // "X"
  connect(b2, &QPushButton::clicked, this, [this] {
    Run([this] { Button2Click(model_); });
    LogCount("stopwatch-start");
  });
  connect(b5, &QPushButton::clicked, this, [this] { Run([this] { Button5Click(model_); }); });
  connect(b6, &QPushButton::clicked, this, [this] { Run([this] { Button6Click(model_); }); });
  connect(s1, &QToolButton::clicked, this,
          [this] { Run([this] { SpeedButton1Click(model_, services_); }); });
  connect(s2, &QToolButton::clicked, this, [this] {
    Run([this] { SpeedButton2Click(model_); });
    // The count is in: the boxes let go of the keyboard, so no text cursor blinks (and
    // wakes the program twice a second) for the whole countdown.
    if (qobject_cast<QLineEdit*>(focusWidget())) focusWidget()->clearFocus();
    LogCount("countdown-start");
  });
  connect(s3, &QToolButton::clicked, this,
          [this] { Run([this] { SpeedButton3Click(model_, services_); }); });
}

void TForm1::BuildMenu() {
  popupMenu1_ = new QMenu(this);
  popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
  auto item = [this](QMenu* menu, const char* name, const char* caption, bool checkable) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [this, a] { OnMenuItem(a); });
    return a;
  };
  QAction* n1 = item(popupMenu1_, "N1", "Таймер", true);
  QAction* n2 = item(popupMenu1_, "N2", "Секундомер", true);
  auto* modeGroup = new QActionGroup(this);
  modeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  modeGroup->addAction(n1);
  modeGroup->addAction(n2);
  popupMenu1_->addSeparator()->setObjectName(QStringLiteral("N3"));
  QMenu* n7 = popupMenu1_->addMenu(QStringLiteral("Настройки"));
  n7->menuAction()->setObjectName(QStringLiteral("N7"));
  item(n7, "N4", "Настройки цветов", true);
  item(n7, "N6", "Убрать кнопки", true);
  item(n7, "N5", "Звук", true);
  QMenu* n9 = n7->addMenu(QStringLiteral("Масштаб"));
  n9->menuAction()->setObjectName(QStringLiteral("N9"));
  item(n9, "N10", " +", false);
  item(n9, "N11", " -", false);
  item(n7, "N12", "Поверх всех окон", true);
  item(popupMenu1_, "N8", "Выход", false);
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

void TForm1::Run(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    Sync();  // what the handler changed before it failed stands
    QMessageBox::critical(this, QStringLiteral("Lumora v3"), QString::fromUtf8(e.what()));
  }
  Sync();
}

void TForm1::OnMenuItem(QAction* item) {
  // The item has already flipped its own tick (and the radio pair its partner's).
  model_.N1 = MenuItem("N1")->isChecked();
  model_.N2 = MenuItem("N2")->isChecked();
  model_.N4 = MenuItem("N4")->isChecked();
  model_.N5 = MenuItem("N5")->isChecked();
  model_.N6 = MenuItem("N6")->isChecked();
  model_.N12 = MenuItem("N12")->isChecked();

  const QString name = item->objectName();
  if (name == QLatin1String("N1")) {
    Run([this] { N1Click(model_, services_); });
  } else if (name == QLatin1String("N2")) {
    Run([this] { N2Click(model_, services_); });
  } else if (name == QLatin1String("N6")) {
    Run([this] { N6Click(model_, services_); });
  } else if (name == QLatin1String("N12")) {
    Run([this] { N12Click(model_); });
  } else if (name == QLatin1String("N5")) {
    if (model_.N5) services_.PrepareTickSound();
    Sync();
  } else if (name == QLatin1String("N8")) {
    close();
  } else {
    Sync();
  }
}

void TForm1::ClockTick() {
  const QDateTime now = QDateTime::currentDateTime();
  const long long second = now.toSecsSinceEpoch();
  if (second != lastClockSecond_) {  // never shows one second twice
    lastClockSecond_ = second;
    clockFramePending_ = lcTiming().isDebugEnabled();
    Run([this] { Timer3Timer(model_, services_); });
    if (clockFramePending_ && !paintPending_) {  // only cells went dark: no frame to wait for
      clockFramePending_ = false;
      qCDebug(lcTiming, "clock-frame epoch_ms=%lld second=%lld",
              static_cast<long long>(QDateTime::currentMSecsSinceEpoch()), lastClockSecond_);
    }
  }
  if (model_.Timer3.Enabled()) ArmClockTick();
}

void TForm1::ArmClockTick() { timer3_.start(MsUntilNextClockTick(QTime::currentTime().msec())); }

void TForm1::LogCount(const char* event) const {
  qCDebug(lcTiming, "%s epoch_ms=%lld elapsed=%d remaining=%d", event,
          static_cast<long long>(QDateTime::currentMSecsSinceEpoch()), model_.ElapsedSeconds,
          model_.RemainingSeconds);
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

void TForm1::showEvent(QShowEvent* event) {
  // FormShow: no taskbar entry, and the stacking the window is to have, asked for before
  // the window is mapped (the window manager forgets both when the window is hidden).
  if (!event->spontaneous()) SetWindowStateBeforeMap(this, shownOnTop_);
  QWidget::showEvent(event);
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  model_.Left = x();
  model_.Top = y();
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool closed = false;
  Run([&] {
    FormClose(model_, services_);
    closed = true;
  });
  if (!closed) {
    event->ignore();
    return;
  }
  event->accept();
  QCoreApplication::quit();
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized() &&
      QSystemTrayIcon::isSystemTrayAvailable())
    QTimer::singleShot(0, this, &TForm1::HideToTray);  // minimising hides to the tray
}

// ---------------------------------------------------------------------------------------
// Dragging. A press on a visible cell hands the window to the window manager's move at
// once, which then follows the mouse exactly. A press on a strip control stays a click
// until the mouse moves past the drag distance with the button held; from then on the
// window follows the mouse by hand. By hand, too, where the window manager has no move.

void TForm1::mousePressEvent(QMouseEvent* event) {
  if (!PressDrag(this, event)) QWidget::mousePressEvent(event);
}

void TForm1::mouseMoveEvent(QMouseEvent* event) {
  if (!MoveDrag(this, event)) QWidget::mouseMoveEvent(event);
}

void TForm1::mouseReleaseEvent(QMouseEvent* event) {
  if (!ReleaseDrag(this, event)) QWidget::mouseReleaseEvent(event);
}

bool TForm1::PressDrag(QWidget* source, QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  pressSource_ = source;
  pressGlobal_ = event->globalPosition().toPoint();
  pressWindowPos_ = pos();
  dragging_ = false;
  draggingByHand_ = false;
  if (source != this) return false;  // a control still gets its press
  dragging_ = true;
  draggingByHand_ = !windowHandle()->startSystemMove();
  // A click quicker than the window manager could leave its move hanging on the mouse
  // with no button held: watch the button and call the move off once it is up.
  if (!draggingByHand_) systemMoveWatch_.start();
  return true;
}

bool TForm1::MoveDrag(QWidget* source, QMouseEvent* event) {
  if (pressSource_ != source || !(event->buttons() & Qt::LeftButton)) return false;
  const QPoint now = event->globalPosition().toPoint();
  if (!dragging_) {
    if ((now - pressGlobal_).manhattanLength() < QApplication::startDragDistance()) return false;
    dragging_ = true;
    draggingByHand_ = true;
    if (auto* b = qobject_cast<QAbstractButton*>(source)) b->setDown(false);  // no click
  }
  if (draggingByHand_) move(pressWindowPos_ + (now - pressGlobal_));
  return true;
}

bool TForm1::ReleaseDrag(QWidget* source, QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  const bool wasDragging = dragging_ && pressSource_ == source;
  pressSource_ = nullptr;
  dragging_ = false;
  draggingByHand_ = false;
  return wasDragging;  // the end of a drag is no click
}

void TForm1::WatchSystemMove() {
  if (LeftButtonHeld()) return;
  systemMoveWatch_.stop();
  CancelSystemMove(this);  // ignored when the move has already ended with the release
  pressSource_ = nullptr;
  dragging_ = false;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  if (w && w->parentWidget() == this) {
    auto* me = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (PressDrag(w, me)) return true;
        break;
      case QEvent::MouseMove:
        if (MoveDrag(w, me)) return true;
        break;
      case QEvent::MouseButtonRelease:
        if (ReleaseDrag(w, me)) return true;
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Model to screen.

void TForm1::Sync() {
  SyncCells();
  SyncStrip();
  SyncTimers();
  SyncWindow();
  SyncMenu();
  const QRegion shape = VisibleShape();
  if (shape != shape_) {
    shape_ = shape;
    setMask(shape_);
    // Qt sends a new shape with the next frame; a digit that only darkens cells has
    // none, so the shape goes out now.
    FlushWindowSystem();
  }
}

void TForm1::SyncCells() {
  for (int i = 0; i < kFaceCells; ++i) {
    const Cell& now = model_.cells[static_cast<std::size_t>(i)];
    Cell& shown = shownCells_[static_cast<std::size_t>(i)];
    if (now == shown) continue;
    if (now.Visible) {  // a cell that goes dark is cut out of the shape instead
      update(RectOf(now));
      paintPending_ = true;
    }
    shown = now;
  }
}

void TForm1::SyncStrip() {
  for (const StripBinding& s : strip_) {
    const StripControl& c = model_.*s.control;
    const QRect r(c.Left, c.Top, c.Width, c.Height);
    if (s.widget->geometry() != r) s.widget->setGeometry(r);
    if (s.widget->isEnabled() != c.Enabled) s.widget->setEnabled(c.Enabled);
    if (auto* e = qobject_cast<QLineEdit*>(s.widget); e && e->text().toStdString() != c.Text)
      e->setText(QString::fromStdString(c.Text));
    if (s.widget->isVisibleTo(this) != c.Visible) s.widget->setVisible(c.Visible);
  }
}

void TForm1::SyncTimers() {
  const std::array<std::pair<const TimerFlag*, QTimer*>, 3> timers = {
      {{&model_.Timer1, &timer1_}, {&model_.Timer2, &timer2_}, {&model_.Timer3, &timer3_}}};
  for (std::size_t i = 0; i < timers.size(); ++i) {
    const auto [flag, timer] = timers[i];
    if (!flag->Enabled()) {
      timer->stop();
    } else if (flag->Starts() != timerStartsSeen_[i]) {  // switched on: a fresh interval
      if (timer == &timer3_)
        ArmClockTick();
      else
        timer->start();
    }
    timerStartsSeen_[i] = flag->Starts();
  }
}

void TForm1::SyncWindow() {
  const QRect wanted(model_.Left, model_.Top, model_.ClientWidth, model_.ClientHeight);
  if (size() != wanted.size()) resize(wanted.size());
  const bool onTop = model_.formStyle == FormStyle::StayOnTop;
  if (onTop == shownOnTop_) return;
  shownOnTop_ = onTop;
  // On X11 the state goes straight to the window manager: changing Qt's own flag would
  // make Qt replace the X window at its next show, and the new one would have a taskbar
  // entry. Elsewhere the window's own flag does it in place.
  if (!SetStaysOnTop(this, onTop) && windowHandle())
    windowHandle()->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void TForm1::SyncMenu() {
  const std::pair<const char*, bool> ticks[] = {{"N1", model_.N1}, {"N2", model_.N2},
                                                {"N4", model_.N4}, {"N5", model_.N5},
                                                {"N6", model_.N6}, {"N12", model_.N12}};
  for (const auto& [name, ticked] : ticks)
    if (QAction* a = MenuItem(name); a->isChecked() != ticked) a->setChecked(ticked);
}

QRegion TForm1::VisibleShape() const {
  std::vector<QRect> rects;
  rects.reserve(kFaceCells + strip_.size());
  for (int i = 0; i < kFaceCells; ++i) {
    const Cell& c = model_.cells[static_cast<std::size_t>(i)];
    if (c.Visible) rects.push_back(RectOf(c));
  }
  for (const StripBinding& s : strip_) {
    const StripControl& c = model_.*s.control;
    if (c.Visible) rects.emplace_back(c.Left, c.Top, c.Width, c.Height);
  }
  return UnionOf(rects) & rect();
}

const QPixmap& TForm1::PixmapFor(const Cell& cell) {
  const quint64 key = (quint64(quint32(cell.picture.swatch)) << 32) |
                      (quint64(quint16(cell.Width)) << 16) | quint16(cell.Height);
  auto it = pixmaps_.find(key);
  if (it == pixmaps_.end())
    it = pixmaps_.insert(key, QPixmap::fromImage(SwatchImage(cell.picture.swatch)
                                                     .scaled(cell.Width, cell.Height,
                                                             Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation)));
  return *it;
}

void TForm1::paintEvent(QPaintEvent* event) {
  paintPending_ = false;
  QPainter p(this);
  const QRegion& dirty = event->region();
  for (int i = 0; i < kFaceCells; ++i) {
    const Cell& c = model_.cells[static_cast<std::size_t>(i)];
    if (c.Visible && dirty.intersects(RectOf(c))) p.drawPixmap(c.Left, c.Top, PixmapFor(c));
  }
  if (lcTiming().isDebugEnabled()) {
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (!firstFrameLogged_) {
      firstFrameLogged_ = true;
      qCDebug(lcTiming, "first-frame epoch_ms=%lld", static_cast<long long>(ms));
    }
    if (clockFramePending_) {
      clockFramePending_ = false;
      qCDebug(lcTiming, "clock-frame epoch_ms=%lld second=%lld", static_cast<long long>(ms),
              lastClockSecond_);
    }
  }
}
