// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <map>

#include "app/swatch_pictures.h"
#include "display/window_shape.h"
#include "shell/controls.h"

namespace {

QFont StripFont(int pixelSize) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  return font;
}

QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

MainWindow::MainWindow(const MainWindowModel& model) : model_(model), cellPainter_(SwatchImage) {
  setWindowTitle(QStringLiteral("Lumora v3"));
  if (!PaintsShape()) setAttribute(Qt::WA_OpaquePaintEvent);  // every cell covers its own
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](QPoint pos) { popupMenu_->popup(mapToGlobal(pos)); });
  strip_.assign(model.Strip().size(), nullptr);
  BuildMenu();
}

MainWindow::~MainWindow() = default;

// ---------------------------------------------------------------------------------------
// The controls, from the model's tables.

QWidget* MainWindow::NewStripBox(std::size_t i) {
  auto* e = new QLineEdit(this);
  e->setFont(StripFont(8));
  e->setMaxLength(2);
  e->setTextMargins(0, 0, 0, 0);
  e->setContextMenuPolicy(Qt::NoContextMenu);  // the window's own menu opens instead
  QPalette pal = e->palette();
  pal.setColor(QPalette::Base, QColor(0xA6, 0xCA, 0xF0));
  e->setPalette(pal);
  connect(e, &QLineEdit::textEdited, this,
          [this, i](const QString& text) { emit stripEdited(i, text); });
  return e;
}

QWidget* MainWindow::NewStripButton(std::size_t i, const StripControl& c) {
  QAbstractButton* b = nullptr;
  if (c.kind == StripKind::Button) {
    b = new QPushButton(this);
  } else {
    auto* t = new QToolButton(this);
    t->setFocusPolicy(Qt::NoFocus);
    b = t;
  }
  b->setFont(StripFont(11));
  b->setText(QString::fromStdString(c.Text));
  connect(b, &QAbstractButton::clicked, this, [this, i, kind = c.kind] {
    emit stripClicked(i);
    // A speed button takes no focus; the boxes let go of the keyboard too, so no text
    // cursor blinks (and wakes the program twice a second) once the count is in.
    if (kind == StripKind::SpeedButton && qobject_cast<QLineEdit*>(focusWidget()))
      focusWidget()->clearFocus();
  });
  if (&c == &model_.musicButton) {
    b->setIcon(
        QIcon(QPixmap::fromImage(ProgramPicture(QStringLiteral(":/music_note.png"), "PNG"))));
    b->setIconSize(QSize(16, 16));
  }
  return b;
}

QWidget* MainWindow::StripWidget(std::size_t i) {
  if (strip_[i]) return strip_[i];
  // Made when it is first shown: the countdown's boxes and buttons, say, cost nothing to a
  // clock that never counts down.
  const StripControl& c = *model_.Strip()[i];
  QWidget* w = c.kind == StripKind::Edit ? NewStripBox(i) : NewStripButton(i, c);
  w->setObjectName(QString::fromLatin1(c.name));
  w->setGeometry(ToQRect(RectOf(c)));
  w->setEnabled(c.Enabled);
  w->setVisible(false);  // until the model shows it
  AddHandle(w);          // press-then-move on any control drags the window
  strip_[i] = w;
  // Keyboard focus goes through the controls made so far in the strip's order.
  QWidget* previous = nullptr;
  for (QWidget* control : strip_) {
    if (!control || control->focusPolicy() == Qt::NoFocus) continue;
    if (previous) setTabOrder(previous, control);
    previous = control;
  }
  return w;
}

void MainWindow::BuildMenu() {
  popupMenu_ = new QMenu(this);
  popupMenu_->setObjectName(QStringLiteral("PopupMenu1"));
  connect(popupMenu_, &QMenu::aboutToShow, this, &MainWindow::menuOpening);
  std::map<std::string_view, QMenu*> menus;
  for (const MenuItem& item : kMenuItems) {
    QMenu* in = item.parent.empty() ? popupMenu_ : menus.at(item.parent);
    QAction* a = nullptr;
    switch (item.kind) {
      case MenuKind::Separator:
        a = in->addSeparator();
        break;
      case MenuKind::Submenu: {
        QMenu* sub = in->addMenu(Text(item.caption));
        connect(sub, &QMenu::aboutToShow, this, &MainWindow::menuOpening);
        menus[item.name] = sub;
        a = sub->menuAction();
        break;
      }
      case MenuKind::Command:
      case MenuKind::Tick:
        a = in->addAction(Text(item.caption));
        connect(a, &QAction::triggered, this, [this, &item] { emit menuChosen(&item); });
        break;
    }
    a->setObjectName(Text(item.name));
    if (item.kind == MenuKind::Tick) {
      // The menu only shows the tick; the model holds it and flips it on a click.
      a->setCheckable(true);
      ticks_.push_back({item.tick, a});
    }
  }
}

QAction* MainWindow::MenuAction(std::string_view name) const {
  return popupMenu_->findChild<QAction*>(Text(name));
}

// ---------------------------------------------------------------------------------------
// What the user does.

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  emit placeChanged(pos());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window closes only once its settings are written: the close is asked for, and
  // the window is hidden when it has gone through.
  event->ignore();
  emit closeRequested();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized())
    QTimer::singleShot(0, this, &MainWindow::minimized);  // once the state change is over
}

// ---------------------------------------------------------------------------------------
// The model to the screen.

void MainWindow::SyncShape() {
  if (PaintsShape()) SyncCells();  // a cell lit or darkened is painted anew
  const WindowShape shape = ShapeOf(model_);
  std::array<QRect, kShapeSlots> rects;
  std::transform(shape.begin(), shape.end(), rects.begin(), ToQRect);
  SetShape(rects);
}

void MainWindow::SyncParts() {
  // Each part touches Qt's objects only where they differ from the model.
  SyncCells();
  if (SyncStrip()) PictureChanged();
  SyncWindow();
  SyncMenu();
}

void MainWindow::SyncVisibility(bool toFront) {
  if (!model_.mainWindowShown) {
    if (isVisible()) hide();
    return;
  }
  if (toFront || !isVisible()) {
    showNormal();
    raise();
    activateWindow();
  }
}

void MainWindow::SyncCells() {
  for (int n = 1; n <= kFaceCells; ++n) {
    const Cell& now = model_.Image(n);
    Cell& shown = drawnCells_[static_cast<std::size_t>(n - 1)];
    if (now.Left == shown.Left && now.Top == shown.Top && now.Width == shown.Width &&
        now.Height == shown.Height && now.picture == shown.picture &&
        (now.Visible == shown.Visible || !PaintsShape()))
      continue;  // drawn as it was (lit or dark alike, where the shape shows the lit ones)
    update(ToQRect(SeenPartOf(shown)));
    update(ToQRect(SeenPartOf(now)));
    PictureChanged();
    shown = now;
  }
}

bool MainWindow::SyncStrip() {
  bool changed = false;
  const auto set = [&changed](bool differs, auto&& apply) {
    if (!differs) return;
    apply();
    changed = true;
  };
  const auto controls = model_.Strip();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const StripControl& c = *controls[i];
    if (!strip_[i] && !c.Visible) continue;  // not shown yet: made when it is
    QWidget* w = StripWidget(i);
    const QRect rect = ToQRect(RectOf(c));
    set(w->geometry() != rect, [&] { w->setGeometry(rect); });
    set(w->isEnabled() != c.Enabled, [&] { w->setEnabled(c.Enabled); });
    if (auto* e = qobject_cast<QLineEdit*>(w))
      set(e->text().toStdString() != c.Text, [&] { e->setText(QString::fromStdString(c.Text)); });
    set(w->isVisibleTo(this) != c.Visible, [&] { w->setVisible(c.Visible); });
  }
  return changed;
}

void MainWindow::SyncWindow() {
  const QSize size(std::clamp(model_.ClientWidth, 1, kLargestWindowSide),
                   std::clamp(model_.ClientHeight, 1, kLargestWindowSide));
  if (this->size() != size) {
    // Its smallest and largest size are its size: a tiling window manager leaves such a
    // window floating at its own size and place, instead of fitting it into a tile.
    setFixedSize(size);
    PictureChanged();
  }
  PlaceAt(QPoint(model_.Left, model_.Top));
  SetStaysOnTop(model_.formStyle == FormStyle::StayOnTop);
}

void MainWindow::SyncMenu() {
  for (const TickBinding& t : ticks_)
    if (t.action->isChecked() != model_.*t.tick) t.action->setChecked(model_.*t.tick);
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (PaintsShape()) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(event->rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  cellPainter_.Paint(p, std::span<const Cell>(model_.cells).first(kFaceCells), event->region(),
                     PaintsShape() ? CellPainter::Cells::Lit : CellPainter::Cells::All);
  timing_.Painted();
}
